#pragma once
// One identification as a registered terminal at 127.0.0.2 sends it.
#include <QtGlobal>

#include <cstdint>
#include <vector>

namespace tavo::test {

// The user number of the identity record the server answered with (0: nobody), -1 when no whole
// record came back.
int identifyOnce(quint16 port, const std::vector<std::uint8_t>& request);

} // namespace tavo::test
