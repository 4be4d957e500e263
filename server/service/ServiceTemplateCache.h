#pragma once
// The zone loader's view of the engine cache across service runs: every start opens a new engine
// cache (a new CacheHandle), while the zone loader, its refresh timer and the console's removals keep
// one object for the program's life. Without an open cache every call fails cleanly.
#include <memory>
#include <mutex>

#include "TemplateCache.h"

namespace fp {
class FpEngineX;
}

namespace tavo {

class EngineTemplateCache;

class ServiceTemplateCache final : public TemplateCache {
public:
    explicit ServiceTemplateCache(fp::FpEngineX& engine);
    ~ServiceTemplateCache() override;

    // 0 = no cache open.
    void setHandle(int cacheHandle);
    int handle() const;

    fp::Status addText(int userId, const QString& text) override;
    fp::Result<QByteArray> decode(const QString& text) override;
    fp::Status addBytes(int userId, const QByteArray& bytes) override;
    fp::Result<int> remove(int userId) override;
    fp::Status count(int& countA, int& countB) override;

private:
    std::shared_ptr<EngineTemplateCache> current() const;

    fp::FpEngineX& m_engine;
    mutable std::mutex m_mutex;
    std::shared_ptr<EngineTemplateCache> m_cache;
};

} // namespace tavo
