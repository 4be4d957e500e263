#pragma once
// Terminal information on TCP 4370, a protocol of our own answered by each terminal: the server's
// terminal window asks, the terminal answers and closes.
//
//   asker:    "INFO 1" CR LF
//   terminal: "OK 1" CR LF
//             "serial=<text>" CR LF, "firmware=<text>" CR LF, "model=<text>" CR LF
//             CR LF                      (an empty line ends the answer)
//   any other request line is answered "ERR <reason>" CR LF and the connection is closed.
// Keys may come in any order; unknown keys are skipped so that later versions can add fields.
// Values are printable ASCII of at most 64 bytes; anything else is refused, not shown.
#include "LineDecoder.h"
#include "ParseStatus.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace tavo::protocol {

inline constexpr std::string_view kTerminalInfoRequest = "INFO 1";
inline constexpr std::size_t kMaxTerminalInfoValue = 64;
inline constexpr std::size_t kMaxTerminalInfoLine = 256;
inline constexpr std::size_t kMaxTerminalInfoLines = 32;

struct TerminalInfo {
    std::string serialNumber;
    std::string firmwareVersion;
    std::string productModel;

    bool operator==(const TerminalInfo&) const = default;
};

std::string encodeTerminalInfoRequest();
// Values that break the rules above are cut to 64 bytes and stripped of non-printable bytes.
std::string encodeTerminalInfoReply(const TerminalInfo& info);
std::string encodeTerminalInfoError(std::string_view reason);

// Whether a request line (without its line end) is the one request we answer.
bool isTerminalInfoRequest(std::string_view line);

// The asker's reader of the answer.
class TerminalInfoDecoder {
public:
    ParseResult feed(std::span<const std::uint8_t> input);
    ParseResult feed(std::string_view input);

    const TerminalInfo& info() const { return m_info; }
    ParseStatus status() const { return m_status; }
    // The reason after "ERR" when the terminal refused; Malformed is the status then.
    const std::string& refusal() const { return m_refusal; }

private:
    ParseStatus acceptLine(const std::string& line);

    LineDecoder m_lines{kMaxTerminalInfoLine};
    ParseStatus m_status = ParseStatus::NeedMore;
    bool m_haveStatusLine = false;
    std::size_t m_lineCount = 0;
    TerminalInfo m_info;
    std::string m_refusal;
};

} // namespace tavo::protocol
