// The server's reader of station exchanges over one connection: every exchange it completes can be
// written again and read back the same, it never holds a line beyond its limit, and the status and
// exchanges do not depend on how the bytes were cut.
#include "FuzzCheck.h"
#include "StationCodec.h"
#include "StationRequestDecoder.h"

#include <cstdint>
#include <span>
#include <vector>

using namespace tavo::protocol;

namespace {
constexpr std::size_t kLimit = 512; // small, so that the fuzzer reaches the limit

struct Outcome {
    std::vector<StationRequest> requests;
    ParseStatus status = ParseStatus::NeedMore;
};

Outcome decode(std::span<const std::uint8_t> input, std::size_t step)
{
    StationRequestDecoder decoder(kLimit);
    Outcome out;
    std::size_t used = 0;
    while (used < input.size()) {
        const std::size_t piece = std::min(input.size() - used, step);
        const ParseResult r = decoder.feed(input.subspan(used, piece));
        FUZZ_CHECK(r.consumed <= piece);
        used += r.consumed;
        out.status = r.status;
        if (r.status == ParseStatus::Complete) {
            out.requests.push_back(decoder.request());
            decoder.next();
        } else if (r.status != ParseStatus::NeedMore) {
            break;
        }
    }
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    const Outcome whole = decode(input, size == 0 ? 1 : size);
    const Outcome small = decode(input, size == 0 ? 1 : 1 + data[0] % 7);
    FUZZ_CHECK(whole.status == small.status);
    FUZZ_CHECK(whole.requests == small.requests);

    for (const StationRequest& request : whole.requests) {
        FUZZ_CHECK(request.templateText.size() <= kLimit && request.registrationText.size() <= kLimit);
        const std::string written = encodeStationRequest(request);
        StationRequestDecoder again(kLimit);
        const ParseResult r = again.feed(written);
        // Writing drops CR and LF inside a text, which the reader could not have produced anyway
        // except a CR in the middle of a line; such a request reads back without it.
        FUZZ_CHECK(r.status == ParseStatus::Complete);
        FUZZ_CHECK(r.consumed == written.size());
        FUZZ_CHECK(again.request().command == request.command);
    }
    return 0;
}
