#pragma once
// Identification as both ports do it: the zone cache searched with the probe template, the access
// check of the user it found (from memory while the database cannot answer), and, once the peer has
// its answer, the user shown, counted and the transaction recorded (spooled while the database is away).
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <span>

#include "AccessDirectory.h"
#include "LineThrottle.h"
#include "TerminalContext.h"
#include "core/Result.h"

namespace tavo {

class Identification {
public:
    explicit Identification(TerminalContext context) : m_ctx(context) {}

    // The user whose template in the zone cache matches the probe; 0 for nobody or no open cache.
    fp::Result<int> search(std::span<const std::uint8_t> probe);
    // The access check of a user the search found, at the moment given.
    AccessDecision access(int userId, const QDateTime& moment = QDateTime::currentDateTime());
    // After the reply: the user on the main window, the logs counter, and the transaction record.
    void record(const QString& paddedId, const QString& peerIp, const QString& serverId);

private:
    TerminalContext m_ctx;
    // Lines saying that the database was not there to ask: a few per ten seconds during an outage.
    LineThrottle m_memoryLines{20, std::chrono::seconds(10)};
};

} // namespace tavo
