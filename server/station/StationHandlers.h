#pragma once
// The scanner-station exchanges: identify a template, store an enrolled finger, the next free user
// number and the user-number check; the station's device and client rows on connect and its client
// row dropped on disconnect.
#include "Identification.h"
#include "StationService.h"
#include "TerminalContext.h"

#include <cstdint>

namespace tavo {

class StationHandlers final : public StationService {
public:
    // The same context the terminal port uses: both share engine, cache and database.
    explicit StationHandlers(TerminalContext context) : m_ctx(context) {}

    bool connected(const QString& peerIp) override;
    void dropped(const QString& peerIp, const QString& why) override;
    std::optional<std::string> handle(const protocol::StationRequest& request, const QString& peerIp) override;
    // Shows the recognised user and records the transaction of an identification that was answered.
    void replied(const QString& peerIp) override;
    void disconnected(const QString& peerIp) override;

private:
    std::optional<std::string> identify(const protocol::StationRequest& request, const QString& peerIp);
    std::optional<std::string> storeFinger(const protocol::StationRequest& request);
    std::string nextUserId(const QString& peerIp);
    std::string checkUserId(const protocol::StationRequest& request, const QString& peerIp);
    void refuse(const QString& peerIp, const QString& why);

    TerminalContext m_ctx;
    Identification m_identification{m_ctx};
};

} // namespace tavo
