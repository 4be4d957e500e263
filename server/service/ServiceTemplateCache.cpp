/*
 * Forwards every TemplateCache call to the engine cache of the current service run, held as a
 * shared pointer that setHandle replaces under a mutex. Each call copies the pointer under the
 * lock and works outside it, so a cache swapped or cleared mid-call keeps serving that call until
 * its copy is dropped. With no cache, every call returns a NotFound error.
 */
#include "ServiceTemplateCache.h"

#include "EngineTemplateCache.h"

namespace tavo {
namespace {

fp::Error noCache()
{
    return fp::makeError(fp::ErrorCode::NotFound, "no template cache is open: the service is stopped");
}

} // namespace

ServiceTemplateCache::ServiceTemplateCache(fp::FpEngineX& engine) : m_engine(engine) {}

ServiceTemplateCache::~ServiceTemplateCache() = default;

void ServiceTemplateCache::setHandle(int cacheHandle)
{
    // Built before the lock is taken; a handle of 0 or below clears the cache.
    auto next = cacheHandle > 0 ? std::make_shared<EngineTemplateCache>(m_engine, cacheHandle) : nullptr;
    std::lock_guard lock(m_mutex);
    m_cache = std::move(next);
}

int ServiceTemplateCache::handle() const
{
    auto cache = current();
    // 0 when no cache is open, the same meaning setHandle gives it.
    return cache ? cache->handle() : 0;
}

std::shared_ptr<EngineTemplateCache> ServiceTemplateCache::current() const
{
    std::lock_guard lock(m_mutex);
    return m_cache;
}

fp::Status ServiceTemplateCache::addText(int userId, const QString& text)
{
    auto cache = current();
    return cache ? cache->addText(userId, text) : fp::Status(noCache());
}

fp::Result<QByteArray> ServiceTemplateCache::decode(const QString& text)
{
    auto cache = current();
    return cache ? cache->decode(text) : fp::Result<QByteArray>(noCache());
}

fp::Status ServiceTemplateCache::addBytes(int userId, const QByteArray& bytes)
{
    auto cache = current();
    return cache ? cache->addBytes(userId, bytes) : fp::Status(noCache());
}

fp::Result<int> ServiceTemplateCache::remove(int userId)
{
    auto cache = current();
    return cache ? cache->remove(userId) : fp::Result<int>(noCache());
}

fp::Status ServiceTemplateCache::count(int& countA, int& countB)
{
    auto cache = current();
    return cache ? cache->count(countA, countB) : fp::Status(noCache());
}

} // namespace tavo
