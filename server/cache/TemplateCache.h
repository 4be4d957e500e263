#pragma once
// The engine's 1:N cache as the zone loader sees it: one opened cache, templates keyed by the
// numeric user number. EngineTemplateCache puts it over FpEngineX; tests may put it over anything.
#include <QByteArray>
#include <QString>

#include "core/Result.h"

namespace tavo {

class TemplateCache {
public:
    virtual ~TemplateCache() = default;

    // The stored text form, handed over as it is (the engine decodes it).
    virtual fp::Status addText(int userId, const QString& text) = 0;
    // Text form to byte form, and the byte form into the cache.
    virtual fp::Result<QByteArray> decode(const QString& text) = 0;
    virtual fp::Status addBytes(int userId, const QByteArray& bytes) = 0;
    // Removes every template of the user; how many there were.
    virtual fp::Result<int> remove(int userId) = 0;
    // countB = templates held, countA = those of them the engine cannot search with.
    virtual fp::Status count(int& countA, int& countB) = 0;
};

} // namespace tavo
