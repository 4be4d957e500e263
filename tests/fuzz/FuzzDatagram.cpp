// Discovery datagrams: a heartbeat is exactly "REQ", whatever else arrives.
#include "Discovery.h"
#include "FuzzCheck.h"

#include <cstdint>
#include <cstring>
#include <span>

using namespace tavo::protocol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    // Only the three bytes "REQ" count as a heartbeat, so "REQ\n" or "REQX" must classify as
    // something else.
    const bool exact = size == 3 && std::memcmp(data, "REQ", 3) == 0;
    FUZZ_CHECK((classifyDatagram(input) == DatagramKind::Heartbeat) == exact);
    // A heartbeat reply is likewise exactly the two bytes "OK", with nothing before or after.
    FUZZ_CHECK(isHeartbeatReply(input) == (size == 2 && std::memcmp(data, "OK", 2) == 0));
    return 0;
}
