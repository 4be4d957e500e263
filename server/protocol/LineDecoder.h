#pragma once
// Line framing of the text ports: a line ends at LF, and a CR right before the LF is dropped, so
// "x\r\n" and "x\n" read alike. A line longer than the limit is an error: the peer is not a
// station (templates travel as Base64 text of at most about 8 KB, far below the default).
//
//   LineDecoder lines;
//   ParseResult r = lines.feed(bytes);  // Complete: lines.takeLine(); feed the rest after r.consumed
#include "ParseStatus.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tavo::protocol {

inline constexpr std::size_t kMaxLineLength = 64 * 1024;

class LineDecoder {
public:
    explicit LineDecoder(std::size_t maxLineLength = kMaxLineLength) : m_maxLineLength(maxLineLength) {}

    // Consumes up to and including the first LF. After Complete, takeLine() before feeding again.
    ParseResult feed(std::span<const std::uint8_t> input);
    ParseResult feed(std::string_view input);

    // The finished line without its LF (and without the CR before it); starts the next line.
    std::string takeLine();
    // Bytes of an unfinished line, e.g. to tell a peer that closed mid-line.
    std::size_t pendingSize() const { return m_line.size(); }
    ParseStatus status() const { return m_status; }
    void reset();

private:
    std::size_t m_maxLineLength;
    ParseStatus m_status = ParseStatus::NeedMore;
    std::string m_line;
};

// Runs input through `lines` while `status` is NeedMore, handing each finished line to onLine, whose
// answer becomes the new status (NeedMore for more lines). A line error ends the message. This is the
// loop of every line-based message decoder.
template <class OnLine>
ParseResult feedLines(LineDecoder& lines, ParseStatus& status, std::span<const std::uint8_t> input, OnLine&& onLine)
{
    std::size_t used = 0;
    while (status == ParseStatus::NeedMore && used < input.size()) {
        const ParseResult line = lines.feed(input.subspan(used));
        used += line.consumed;
        if (isError(line.status)) {
            status = line.status;
            break;
        }
        if (line.status == ParseStatus::Complete)
            status = onLine(lines.takeLine());
    }
    return {status, used};
}

// The line as written on the wire, ending in CR LF. A CR or LF inside the text would split it
// into two lines and put the peer out of step, so those characters are left out.
std::string encodeLine(std::string_view text);

} // namespace tavo::protocol
