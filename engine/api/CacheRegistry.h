#pragma once
// The engine's caches by handle. Handles count up and are never reused, so a stale handle can only be
// refused, never land on someone else's cache. A freed cache lives on until searches already running
// in it have finished (they hold a shared_ptr).
#include "api/TemplateCache.h"
#include "core/Result.h"

#include <map>
#include <memory>
#include <mutex>

namespace fp {

class CacheRegistry {
public:
    int open();
    Status free(int handle);
    Result<std::shared_ptr<TemplateCache>> find(int handle) const;
    // The most recently opened cache still open, 0 when none.
    int newest() const;

private:
    mutable std::mutex m_mutex;
    std::map<int, std::shared_ptr<TemplateCache>> m_caches;
    int m_lastHandle = 0;
};

} // namespace fp
