#pragma once
// The simulator's exit codes, so scripts can tell a refusal from a broken network.
#include "core/Result.h"

namespace tavo::terminal {

enum ExitCode : int {
    kExitOk = 0,        // the exchange went through and the answer was positive
    kExitNegative = 1,  // the server answered "no": nobody recognised, ID free, enrollment failed
    kExitUsage = 2,     // bad arguments or unreadable input files
    kExitNetwork = 3,   // server unreachable, connection lost, timeout
    kExitProtocol = 4,  // the server answered something the protocol does not allow, or nothing
};

// How a failure of ours maps to an exit code: IoError is the network, CorruptData the protocol,
// anything else the caller's input.
inline int exitCodeFor(const fp::Error& error)
{
    switch (error.code) {
    case fp::ErrorCode::IoError: return kExitNetwork;
    case fp::ErrorCode::CorruptData: return kExitProtocol;
    default: return kExitUsage;
    }
}

} // namespace tavo::terminal
