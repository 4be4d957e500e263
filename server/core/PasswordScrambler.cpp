/*
 * Turns a password into a text of decimal digits and back. Scrambling derives a key triple from a
 * moment and writes the triple's three numbers as fixed-width decimal fields enciphered with the
 * master triple. It then appends the password's UTF-8 bytes enciphered with the derived triple,
 * and every enciphered byte is shown as three digits. Unscrambling reads the 39-digit header back,
 * checks that each deciphered field is all digits, and deciphers the rest with the recovered
 * triple.
 */
#include "PasswordScrambler.h"

#include <QByteArray>

#include <optional>

namespace tavo {
namespace {

// The numbers that seed the running cipher key and advance it after each byte.
struct KeyTriple {
    quint32 key;
    quint32 multiplier;
    quint32 addend;
};

// Our own master triple; only the header fields are enciphered with it.
constexpr KeyTriple kMaster{0x5A3C, 31337, 17971};

constexpr int kKeyDigits = 9;         // 3 characters, digit-coded
constexpr int kMultiplierDigits = 15; // 5 characters, digit-coded
constexpr int kAddendDigits = 15;
// 9 + 15 + 15 = 39 digits come before the password body.
constexpr int kHeaderDigits = kKeyDigits + kMultiplierDigits + kAddendDigits;

QByteArray encipher(const QByteArray& plain, const KeyTriple& triple)
{
    QByteArray out(plain.size(), '\0');
    quint16 key = static_cast<quint16>(triple.key);
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const auto c = static_cast<quint8>(static_cast<quint8>(plain[i]) ^ (key >> 8));
        out[i] = static_cast<char>(c);
        // The next key depends on the enciphered byte, so decipher can rebuild the same key
        // sequence from the cipher alone. Only the key's high byte is XORed in, and the key is
        // kept to 16 bits.
        key = static_cast<quint16>((c + key) * triple.multiplier + triple.addend);
    }
    return out;
}

QByteArray decipher(const QByteArray& cipher, const KeyTriple& triple)
{
    QByteArray out(cipher.size(), '\0');
    quint16 key = static_cast<quint16>(triple.key);
    for (qsizetype i = 0; i < cipher.size(); ++i) {
        const auto c = static_cast<quint8>(cipher[i]);
        out[i] = static_cast<char>(c ^ (key >> 8));
        // The cipher byte, not the recovered plain byte, feeds the key update, so this loop
        // matches encipher step by step.
        key = static_cast<quint16>((c + key) * triple.multiplier + triple.addend);
    }
    return out;
}

QString digitCode(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size() * 3);
    for (const char b : bytes)
        text += QStringLiteral("%1").arg(static_cast<quint8>(b), 3, 10, QLatin1Char('0'));
    return text;
}

// Empty when the text is not whole groups of three digits each naming a byte.
std::optional<QByteArray> digitDecode(QStringView text)
{
    if (text.size() % 3 != 0)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(text.size() / 3);
    for (qsizetype i = 0; i < text.size(); i += 3) {
        bool ok = false;
        const uint code = text.mid(i, 3).toUInt(&ok);
        // A group such as "300" parses as a number but names no byte.
        if (!ok || code > 255)
            return std::nullopt;
        bytes.append(static_cast<char>(code));
    }
    return bytes;
}

std::optional<quint32> decodeHeaderNumber(QStringView field)
{
    const auto cipher = digitDecode(field);
    if (!cipher)
        return std::nullopt;
    const QByteArray plain = decipher(*cipher, kMaster);
    // The header fields were written as ASCII digits, so any other deciphered byte means the field
    // does not hold a header number.
    for (const char c : plain)
        if (c < '0' || c > '9')
            return std::nullopt;
    bool ok = false;
    const uint value = QString::fromLatin1(plain).toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

fp::Error notScrambled(const char* why)
{
    return fp::makeError(fp::ErrorCode::CorruptData, std::string("not a scrambled password: ") + why);
}

} // namespace

QString ScramblePasswordAt(const QString& plain, const QDateTime& moment)
{
    const QTime time = moment.time();
    const QDate date = moment.date();
    // msec is 0..999. Raising values below 256 by 256 keeps the key in 256..999, which is always
    // three digits, and gives the 16-bit key a nonzero high byte for the first XOR.
    quint32 keyNumber = static_cast<quint32>(time.msec());
    if (keyNumber < 256)
        keyNumber += 256;
    const quint32 secondOfDay = static_cast<quint32>(time.msecsSinceStartOfDay() / 1000);
    // Both values are taken modulo 100000 so they fit the five-digit fields. For example, second
    // 3600 on day 1 gives (25200 + 131 + 1) % 100000 = 25332.
    const quint32 multiplier = (secondOfDay * 7u + static_cast<quint32>(date.dayOfYear()) * 131u + 1u) % 100000u;
    const quint32 addend = (static_cast<quint32>(time.msec()) * 97u + secondOfDay + static_cast<quint32>(date.day())) % 100000u;

    const auto field = [](quint32 value, int width) {
        return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')).toLatin1();
    };
    QString text;
    text += digitCode(encipher(field(keyNumber, 3), kMaster));
    text += digitCode(encipher(field(multiplier, 5), kMaster));
    text += digitCode(encipher(field(addend, 5), kMaster));
    // The body is enciphered with the derived triple, so the same password saved at another
    // millisecond gives a different text.
    text += digitCode(encipher(plain.toUtf8(), KeyTriple{keyNumber, multiplier, addend}));
    return text;
}

QString ScramblePassword(const QString& plain)
{
    return ScramblePasswordAt(plain, QDateTime::currentDateTime());
}

fp::Result<QString> UnscramblePassword(const QString& scrambled)
{
    // A text shorter than 39 digits cannot hold the header. A text of exactly 39 digits decodes to
    // an empty password.
    if (scrambled.size() < kHeaderDigits)
        return notScrambled("too short");
    for (const QChar c : scrambled)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return notScrambled("not all digits");
    const QStringView text(scrambled);
    const auto key = decodeHeaderNumber(text.mid(0, kKeyDigits));
    const auto multiplier = decodeHeaderNumber(text.mid(kKeyDigits, kMultiplierDigits));
    const auto addend = decodeHeaderNumber(text.mid(kKeyDigits + kMultiplierDigits, kAddendDigits));
    if (!key || !multiplier || !addend)
        return notScrambled("damaged header");
    const auto body = digitDecode(text.mid(kHeaderDigits));
    if (!body)
        return notScrambled("damaged body");
    // The body bytes are read back as UTF-8, matching plain.toUtf8() in ScramblePasswordAt.
    return QString::fromUtf8(decipher(*body, KeyTriple{*key, *multiplier, *addend}));
}

} // namespace tavo
