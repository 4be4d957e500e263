#pragma once
// Asks a terminal for its information on TCP 4370 (the simulator's own check of the service,
// and the pattern the server's terminal window follows).
#include "Endpoint.h"
#include "TerminalInfo.h"
#include "core/Result.h"

namespace tavo::terminal {

fp::Result<protocol::TerminalInfo> askTerminalInfo(const Endpoint& endpoint);

} // namespace tavo::terminal
