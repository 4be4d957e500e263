#pragma once
// What a terminal connection reaches: the listener reads and bounds the request, the service
// decides and answers. Implementations are called from many connection threads at once.
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "TerminalMessages.h"

namespace tavo {

class TerminalService {
public:
    virtual ~TerminalService() = default;

    // Whether the peer is a terminal this server serves; a refused peer is closed without a reply.
    virtual bool admits(const QString& peerIp) = 0;
    // The same from memory only, asked before a connection takes a slot: a stranger is turned away
    // without costing a slot, a thread or the database.
    virtual bool listed(const QString& peerIp) { (void)peerIp; return true; }
    // A peer refused, or a request dropped for breaking the bounds: logged where the operator looks.
    virtual void refused(const QString& peerIp, const QString& why) = 0;
    // The whole reply (length prefix included); nothing means close without a reply.
    virtual std::optional<std::vector<std::uint8_t>> handle(const protocol::TerminalRequest& request,
                                                            const QString& peerIp) = 0;
    // After the reply of handle() went out (or could not): work that only records, on the same thread.
    virtual void replied(const QString& peerIp) { (void)peerIp; }
};

} // namespace tavo
