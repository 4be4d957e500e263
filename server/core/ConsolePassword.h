#pragma once
// The administration console's password, kept as a salted, slow hash in SYSSETTING row 9:
// "pbkdf2-sha256$<iterations>$<salt base64>$<key base64>". Comparison runs in constant time.
#include <QString>

#include "core/Result.h"

namespace tavo {

class Storage;

class ConsolePassword {
public:
    static constexpr int kIterations = 120000;

    // A new hash with a fresh random salt.
    static QString hash(const QString& password, int iterations = kIterations);
    // False for a wrong password and for anything that is not one of our hashes.
    static bool verify(const QString& password, const QString& stored);
    static bool isHash(const QString& stored);

    static fp::Status store(Storage& storage, const QString& password);
    // The stored hash text; empty when row 9 is missing or holds no hash.
    static fp::Result<QString> load(Storage& storage);
};

} // namespace tavo
