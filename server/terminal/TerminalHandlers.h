#pragma once
// The requests of the terminal port: identification and 1:1 verification of a raw sensor image,
// one sample of a remote enrollment, the next free user number, the user-number check, the name
// servers and the card check. Each request ends with its event-log line; failures go to the system
// log with the terminal's number.
#include <QDateTime>
#include <QElapsedTimer>

#include "Identification.h"
#include "LineThrottle.h"
#include "TerminalContext.h"
#include "TerminalService.h"

namespace tavo {

class TerminalHandlers final : public TerminalService {
public:
    explicit TerminalHandlers(TerminalContext context) : m_ctx(context) {}

    bool admits(const QString& peerIp) override;
    bool listed(const QString& peerIp) override;
    void refused(const QString& peerIp, const QString& why) override;
    std::optional<std::vector<std::uint8_t>> handle(const protocol::TerminalRequest& request,
                                                    const QString& peerIp) override;
    // Shows the recognised user and records the transaction of an identification that was answered.
    void replied(const QString& peerIp) override;

private:
    struct Recognised {
        int userId = 0; // 0: nobody
        QString userName;
    };
    std::vector<std::uint8_t> verifyTemplate(const protocol::TerminalRequest& request, const QString& peerIp);
    Recognised identify(const protocol::TerminalRequest& request, std::int64_t key);
    Recognised verify(const protocol::TerminalRequest& request, std::int64_t key);
    std::vector<std::uint8_t> registerTemplate(const protocol::TerminalRequest& request, const QString& peerIp);
    std::optional<std::vector<std::uint8_t>> retrieveUserId(const protocol::TerminalRequest& request,
                                                            const QString& peerIp);
    std::vector<std::uint8_t> validateUserId(const protocol::TerminalRequest& request, const QString& peerIp);
    std::vector<std::uint8_t> retrieveDns();

    // The valid user's name when the user may pass now; nullopt when not (invalid, unknown, time zone).
    std::optional<QString> admittedUser(int userId, bool logTimeZone);
    void failed(const QString& what, const QString& value, const protocol::TerminalRequest& request,
                const QString& failure);
    void requestLine(const QString& label, const QString& peerIp, const QElapsedTimer& timer, const QString& tail);

    TerminalContext m_ctx;
    Identification m_identification{m_ctx};
    // Refused peers: at most this many lines per ten seconds.
    LineThrottle m_refusals{20, std::chrono::seconds(10)};
};

} // namespace tavo
