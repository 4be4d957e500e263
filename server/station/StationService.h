#pragma once
// What a scanner-station connection reaches. The listener frames the lines; the service registers
// the station, answers its exchanges and lets it go. Called from many connection threads at once.
#include <QString>

#include <optional>
#include <string>

#include "StationMessages.h"

namespace tavo {

class StationService {
public:
    virtual ~StationService() = default;

    // A station connected. False refuses it: the connection is closed without a word.
    virtual bool connected(const QString& peerIp) = 0;
    // A connection ended because the peer broke the framing (a line beyond the limit, ...).
    virtual void dropped(const QString& peerIp, const QString& why) = 0;
    // The reply bytes of one exchange ("" answers nothing); nothing ends the connection unanswered.
    virtual std::optional<std::string> handle(const protocol::StationRequest& request, const QString& peerIp) = 0;
    // After the reply of handle() went out: work that only records, on the same thread.
    virtual void replied(const QString& peerIp) { (void)peerIp; }
    virtual void disconnected(const QString& peerIp) = 0;
};

} // namespace tavo
