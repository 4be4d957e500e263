#pragma once
// The zone loader's cache over one opened cache of the engine object.
#include "TemplateCache.h"

namespace fp {
class FpEngineX;
}

namespace tavo {

class EngineTemplateCache final : public TemplateCache {
public:
    // cacheHandle: CacheHandle, from OpenFPCacheDB at service start.
    EngineTemplateCache(fp::FpEngineX& engine, int cacheHandle) : m_engine(engine), m_handle(cacheHandle) {}

    int handle() const { return m_handle; }

    fp::Status addText(int userId, const QString& text) override;
    fp::Result<QByteArray> decode(const QString& text) override;
    fp::Status addBytes(int userId, const QByteArray& bytes) override;
    fp::Result<int> remove(int userId) override;
    fp::Status count(int& countA, int& countB) override;

private:
    fp::FpEngineX& m_engine;
    int m_handle;
};

} // namespace tavo
