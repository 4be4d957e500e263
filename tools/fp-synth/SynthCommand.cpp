/*
 * Reads fp-synth's argument list into a SynthCommand, left to right. Every option except --help
 * and --truth takes the next argument as its value. parseInt, parseDifficulty or parseSize check
 * that the whole value parses and lies in range. The first bad value stops parsing with its
 * message in ParseResult::error. A repeated option overwrites the earlier value. synthUsage and
 * formatExtension supply the help text and file extensions.
 */
#include "SynthCommand.h"

#include <charconv>
#include <limits>

namespace fpsynth {

namespace {

// Inclusive range, and the whole text must parse. "12a", " 12" and "+12" fail. out is left
// unchanged on failure.
bool parseInt(const std::string& text, long long lo, long long hi, long long& out)
{
    long long v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

bool parseDifficulty(const std::string& text, double& out)
{
    double v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    // Written as !(in range) so that a parsed "nan", which fails every comparison, is rejected
    // too.
    if (ec != std::errc() || ptr != end || !(v >= 0.0 && v <= 2.0))
        return false;
    out = v;
    return true;
}

// Splits at the first 'x' or 'X'. "300x400" gives 300 and 400, while "300x" and "x400" fail. w and
// h change only when both sides are good.
bool parseSize(const std::string& text, int& w, int& h)
{
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos)
        return false;
    long long a = 0, b = 0;
    if (!parseInt(text.substr(0, x), 64, 2048, a) || !parseInt(text.substr(x + 1), 64, 2048, b))
        return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

} // namespace

std::string synthUsage()
{
    return "usage: fp-synth --fingers N --impressions M --out DIR [--first-id K] [--size WxH]\n"
           "                [--format png|bmp|pgm] [--difficulty D] [--threads T] [--truth]\n"
           "Writes DIR/<finger>_<impression>.<format>: synthetic fingerprints at 500 dpi, fingers\n"
           "numbered K, K+1, ... (default 101), impressions 1..M. A finger number is its identity:\n"
           "the same number gives the same finger and the same impressions on every run.\n"
           "--difficulty scales how much impressions of one finger differ (placement, skin\n"
           "distortion, dryness, noise): 0 = all alike, 1 = typical sensor use, 2 = hard.\n"
           "--truth also writes DIR/truth/<finger>_<impression>.txt: the impression's true minutiae, one\n"
           "per line as 'x y angle type' (pixels, radians counter-clockwise, ending|bifurcation).\n"
           "Defaults: 10 fingers, 8 impressions, 300x400 pixels, png, difficulty 1, every core.\n";
}

const char* formatExtension(OutputFormat format)
{
    // The fallback covers values outside the enum, since the switch has no default.
    switch (format) {
    case OutputFormat::Png: return "png";
    case OutputFormat::Bmp: return "bmp";
    case OutputFormat::Pgm: return "pgm";
    }
    return "png";
}

ParseResult parseSynthCommand(const std::vector<std::string>& args)
{
    ParseResult r;
    SynthCommand& c = r.command;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Returns at once, ignoring the rest and skipping the --out check, so error stays empty.
        if (a == "-h" || a == "--help") {
            c.help = true;
            return r;
        }
        if (a == "--truth") {
            c.truth = true;
            continue;
        }
        // rfind("--", 0) == 0 tests whether the last argument starts with "--", which picks the
        // message.
        if (i + 1 >= args.size()) {
            r.error = a.rfind("--", 0) == 0 ? "missing value after " + a : "unexpected argument: " + a;
            return r;
        }
        // The next argument is consumed whatever it looks like, so "--out --truth" makes "--truth"
        // the directory.
        const std::string& v = args[++i];
        long long n = 0;
        if (a == "--fingers") {
            if (!parseInt(v, 1, 1000000, n)) {
                r.error = "--fingers wants a number from 1 to 1000000, not '" + v + "'";
                return r;
            }
            c.fingers = static_cast<int>(n);
        } else if (a == "--impressions") {
            if (!parseInt(v, 1, 1000, n)) {
                r.error = "--impressions wants a number from 1 to 1000, not '" + v + "'";
                return r;
            }
            c.impressions = static_cast<int>(n);
        } else if (a == "--first-id") {
            // The upper bound leaves room for up to 1000000 fingers, so K + fingers still fits in
            // uint32.
            if (!parseInt(v, 0, std::numeric_limits<std::uint32_t>::max() - 1000000LL, n)) {
                r.error = "--first-id wants a non-negative number, not '" + v + "'";
                return r;
            }
            c.firstId = static_cast<std::uint32_t>(n);
        } else if (a == "--size") {
            if (!parseSize(v, c.width, c.height)) {
                r.error = "--size wants WxH with each side from 64 to 2048, not '" + v + "'";
                return r;
            }
        } else if (a == "--format") {
            if (v == "png")
                c.format = OutputFormat::Png;
            else if (v == "bmp")
                c.format = OutputFormat::Bmp;
            else if (v == "pgm")
                c.format = OutputFormat::Pgm;
            else {
                r.error = "--format wants png, bmp or pgm, not '" + v + "'";
                return r;
            }
        } else if (a == "--threads") {
            if (!parseInt(v, 0, 256, n)) {
                r.error = "--threads wants a number from 0 (every core) to 256, not '" + v + "'";
                return r;
            }
            c.threads = static_cast<int>(n);
        } else if (a == "--difficulty") {
            if (!parseDifficulty(v, c.difficulty)) {
                r.error = "--difficulty wants a number from 0 to 2, not '" + v + "'";
                return r;
            }
        } else if (a == "--out") {
            // An explicitly empty value is taken here and then rejected by the --out check below.
            c.outDir = v;
        } else {
            // Reached for any unrecognised word, including a bare one followed by another
            // argument: "foo bar" consumes bar and reports foo.
            r.error = "unknown option: " + a;
            return r;
        }
    }
    // The parsed fields are still returned alongside the error.
    if (c.outDir.empty())
        r.error = "--out DIR is required";
    return r;
}

} // namespace fpsynth
