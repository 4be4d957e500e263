// The asker's reader of terminal information and the terminal's request check: bounded and
// cut-independent; whatever it accepts is printable and within the value limit, and writing it
// again reads back the same.
#include "FuzzCheck.h"
#include "TerminalInfo.h"

#include <cstdint>
#include <span>
#include <string_view>

using namespace tavo::protocol;

namespace {
bool clean(const std::string& value)
{
    if (value.size() > kMaxTerminalInfoValue)
        return false;
    for (const char c : value)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    isTerminalInfoRequest(std::string_view(reinterpret_cast<const char*>(data), size));

    TerminalInfoDecoder whole;
    const ParseResult once = whole.feed(input);
    FUZZ_CHECK(once.consumed <= size);

    TerminalInfoDecoder bytewise;
    ParseResult last;
    std::size_t used = 0;
    while (used < size) {
        last = bytewise.feed(input.subspan(used, 1));
        used += last.consumed;
        if (last.status != ParseStatus::NeedMore)
            break;
    }
    if (size > 0) {
        FUZZ_CHECK(last.status == once.status);
        // Where an over-long line is noticed depends on the cuts; it ends the exchange anyway.
        FUZZ_CHECK(isError(once.status) || used == once.consumed);
    }
    if (once.status != ParseStatus::Complete)
        return 0;

    const TerminalInfo& info = whole.info();
    FUZZ_CHECK(info == bytewise.info());
    FUZZ_CHECK(clean(info.serialNumber) && clean(info.firmwareVersion) && clean(info.productModel));
    TerminalInfoDecoder again;
    FUZZ_CHECK(again.feed(encodeTerminalInfoReply(info)).status == ParseStatus::Complete);
    FUZZ_CHECK(again.info() == info);
    return 0;
}
