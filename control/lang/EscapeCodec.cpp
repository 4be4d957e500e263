/*
 * Decodes C-style escapes on the value's UTF-8 bytes, so a numeric escape inserts one raw byte and
 * the bytes become characters again only when the whole buffer is read back as UTF-8.
 */
#include "lang/EscapeCodec.h"

namespace zent {
namespace {

// Any byte other than a hex digit gives -1, which ends a \x run.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool decodeEscapes(const QString& text, QString& out)
{
    const QByteArray in = text.toUtf8();
    QByteArray result;
    result.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        // A backslash as the last byte has nothing to escape and is kept.
        if (c != '\\' || i + 1 >= in.size()) {
            result.append(c);
            continue;
        }
        const char e = in[i + 1];
        char simple = 0;
        switch (e) {
        case 'n': simple = '\n'; break;
        case 'r': simple = '\r'; break;
        case 't': simple = '\t'; break;
        case 'a': simple = '\a'; break;
        case 'b': simple = '\b'; break;
        case 'f': simple = '\f'; break;
        case 'v': simple = '\v'; break;
        case '\\': simple = '\\'; break;
        case '"': simple = '"'; break;
        case '\'': simple = '\''; break;
        case '?': simple = '?'; break;
        default: break;
        }
        if (simple) {
            result.append(simple);
            ++i;
            continue;
        }
        if (e == 'x') {
            int value = 0;
            int digits = 0;
            // At most two digits: "\x41" gives 0x41, while "\x4142" gives 0x41 followed by the
            // literal "42".
            while (digits < 2 && i + 2 + digits < in.size() && hexDigit(in[i + 2 + digits]) >= 0) {
                value = value * 16 + hexDigit(in[i + 2 + digits]);
                ++digits;
            }
            if (digits == 0) { // "\x" with nothing to read stays as written
                result.append(c);
                continue;
            }
            result.append(static_cast<char>(value));
            // Skips 'x' and the digits; the loop's ++i skips the backslash.
            i += 1 + digits;
            continue;
        }
        if (e >= '0' && e <= '7') {
            int value = 0;
            int digits = 0;
            // Up to three octal digits: "\101" is 65, and "\777" is 511, which no byte holds, so
            // the whole call fails.
            while (digits < 3 && i + 1 + digits < in.size() && in[i + 1 + digits] >= '0' && in[i + 1 + digits] <= '7') {
                value = value * 8 + (in[i + 1 + digits] - '0');
                ++digits;
            }
            if (value > 255)
                return false;
            result.append(static_cast<char>(value));
            i += digits;
            continue;
        }
        // Any other character: both stay.
        result.append(c);
    }
    // Byte runs that are not valid UTF-8 become replacement characters here rather than an error.
    out = QString::fromUtf8(result);
    return true;
}

} // namespace zent
