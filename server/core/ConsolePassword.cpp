/*
 * Hashes and checks the console password with PBKDF2 over SHA-256 and keeps it in SYSSETTING row
 * 9. A stored hash reads scheme$iterations$salt$key, with the salt and key in base64. parse() is
 * the only reader of that form and backs isHash, verify and load. store() hashes with a fresh
 * random salt, updates or inserts the row, and reads it back through load() to confirm the whole
 * text was kept.
 */
#include "ConsolePassword.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QStringList>

#include "Storage.h"

namespace tavo {
namespace {

constexpr char kScheme[] = "pbkdf2-sha256";
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// A stored text with fewer iterations than this is not taken as a hash.
constexpr int kMinIterations = 1000;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations, kKeyBytes);
}

// ORs together the XOR of every byte pair, so the loop runs over the whole key wherever the first
// difference lies.
bool constantTimeEqual(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

struct Parsed {
    int iterations;
    QByteArray salt;
    QByteArray key;
};

std::optional<Parsed> parse(const QString& stored)
{
    // Base64 never contains '$', so a well-formed hash splits into exactly four parts: scheme,
    // iteration count, salt and key.
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String(kScheme))
        return std::nullopt;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < kMinIterations)
        return std::nullopt;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto key = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The key must be exactly kKeyBytes, which is the length that derive() produces, and the salt
    // must not be empty.
    if (!salt || !key || salt.decoded.isEmpty() || key.decoded.size() != kKeyBytes)
        return std::nullopt;
    return Parsed{iterations, salt.decoded, key.decoded};
}

} // namespace

QString ConsolePassword::hash(const QString& password, int iterations)
{
    QByteArray salt(kSaltBytes, '\0');
    // Fills all 16 salt bytes from the system random generator, so two hashes of the same password
    // differ.
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray key = derive(password, salt, iterations);
    return QString::fromLatin1(kScheme) + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$')
        + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') + QString::fromLatin1(key.toBase64());
}

bool ConsolePassword::isHash(const QString& stored)
{
    return parse(stored).has_value();
}

bool ConsolePassword::verify(const QString& password, const QString& stored)
{
    const auto parsed = parse(stored);
    if (!parsed)
        return false;
    // Derives again with the stored salt and iteration count, then compares the result with the
    // stored key.
    return constantTimeEqual(derive(password, parsed->salt, parsed->iterations), parsed->key);
}

fp::Status ConsolePassword::store(Storage& storage, const QString& password)
{
    const QString hashed = hash(password);
    auto existing = storage.query({QStringLiteral("SELECT SYS_ID FROM SYSSETTING WHERE SYS_ID='9'"), {}});
    if (!existing)
        return existing.error();
    // Updates row 9 if it exists and inserts it otherwise.
    const Statement write = existing->next()
        ? Statement{QStringLiteral("UPDATE SYSSETTING SET SYS_VALUE=? WHERE SYS_ID='9'"), {hashed}}
        : Statement{QStringLiteral("INSERT INTO SYSSETTING(SYS_ID,SYS_VALUE) VALUES (9, ?)"), {hashed}};
    if (!storage.ExecDB(write))
        return fp::makeError(fp::ErrorCode::IoError, "the console password could not be stored");
    // A column too narrow for the hash would keep a cut-off text that no password matches.
    auto stored = load(storage);
    if (!stored)
        return stored.error();
    if (*stored != hashed)
        return fp::makeError(fp::ErrorCode::CorruptData, "SYSSETTING.SYS_VALUE did not keep the whole password hash");
    return fp::Ok{};
}

fp::Result<QString> ConsolePassword::load(Storage& storage)
{
    auto query = storage.query({QStringLiteral("SELECT SYS_VALUE FROM SYSSETTING WHERE SYS_ID='9'"), {}});
    if (!query)
        return query.error();
    if (!query->next())
        return QString();
    const QString value = query->value(0).toString();
    // A value that is not in hash form reads back as an empty string, just like a missing row.
    return isHash(value) ? value : QString();
}

} // namespace tavo
