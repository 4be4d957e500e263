/*
 * Carries out identification for terminals and scanner stations over the shared TerminalContext. A
 * request searches the zone cache, then checks the access of the user it found, then records the
 * answered identification. The cache handle comes from the service snapshot on every search, so a
 * restarted cache is picked up at once.
 */
#include "Identification.h"

#include "EventLog.h"
#include "Helpers.h"
#include "ServerObserver.h"
#include "ServiceState.h"
#include "TransactionLog.h"
#include "UserAccess.h"
#include "UserDisplay.h"
#include "api/FpEngineX.h"

namespace tavo {

fp::Result<int> Identification::search(std::span<const std::uint8_t> probe)
{
    const int cache = m_ctx.service.snapshot().cacheHandle;
    // No open cache answers nobody without calling the engine.
    if (cache <= 0)
        return 0;
    // The engine fills in the score, but only the user number is returned.
    int score = 0;
    return m_ctx.engine.SearchFPCacheDB(cache, probe, score);
}

AccessDecision Identification::access(int userId, const QDateTime& moment)
{
    AccessDecision decision = CheckUserAccess(m_ctx.storage, m_ctx.service.directory(), userId, moment);
    // Fallback lines pass through m_memoryLines, so an outage does not write one line per
    // identification.
    if (decision.fromMemory) {
        const QString line = QStringLiteral("User :") + PadUserId(QString::number(userId))
                             + QStringLiteral(" checked from memory (") + (decision.admitted() ? QStringLiteral("admitted") : QStringLiteral("refused"))
                             + QStringLiteral("), the database did not answer: ") + decision.databaseFailure;
        if (const auto passed = m_memoryLines.pass(line))
            (void)m_ctx.log.WriteEventLog(*passed);
    }
    return decision;
}

void Identification::record(const QString& paddedId, const QString& peerIp, const QString& serverId)
{
    // Shown first, then counted, then recorded; the transaction log keeps the record while the
    // database is away.
    ShowIdentifiedUser(m_ctx.storage, m_ctx.log.observer(), paddedId);
    m_ctx.log.observer().counterAdded(Counter::Logs, 1);
    m_ctx.transactions.InsertAttLog(paddedId, peerIp, serverId);
}

} // namespace tavo
