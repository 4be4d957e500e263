/*
 * Hands out and tracks template caches by integer handle under one mutex. open builds the cache
 * before taking the lock and numbers it from a counter, so the map's largest key is always the
 * newest open handle. free moves the cache out of the map, and find returns a shared pointer copy
 * that keeps the cache alive for as long as its holder needs it.
 */
#include "api/CacheRegistry.h"

#include <string>

namespace fp {

int CacheRegistry::open() {
    auto cache = std::make_shared<TemplateCache>();
    std::lock_guard lock(m_mutex);
    // Opening 1 and 2, then freeing 2, makes the next open return 3; newest() then gives 3, or 1
    // once 3 is freed too.
    const int handle = ++m_lastHandle;
    m_caches.emplace(handle, std::move(cache));
    return handle;
}

Status CacheRegistry::free(int handle) {
    std::shared_ptr<TemplateCache> released; // destroyed outside the lock: a large cache takes a while
    std::lock_guard lock(m_mutex);
    auto it = m_caches.find(handle);
    if (it == m_caches.end()) {
        return makeError(ErrorCode::NotFound, "no open template cache with handle " + std::to_string(handle));
    }
    released = std::move(it->second);
    m_caches.erase(it);
    return Ok{};
}

Result<std::shared_ptr<TemplateCache>> CacheRegistry::find(int handle) const {
    std::lock_guard lock(m_mutex);
    auto it = m_caches.find(handle);
    if (it == m_caches.end()) {
        return makeError(ErrorCode::NotFound, "no open template cache with handle " + std::to_string(handle));
    }
    return it->second;
}

int CacheRegistry::newest() const {
    std::lock_guard lock(m_mutex);
    return m_caches.empty() ? 0 : m_caches.rbegin()->first;
}

} // namespace fp
