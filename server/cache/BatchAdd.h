#pragma once
// Templates of a full zone load put into the cache on every core: the engine works out each template's
// search form without holding its cache, so adds from several threads run side by side.
#include <QString>

#include <optional>
#include <vector>

#include "core/Result.h"

namespace tavo {

class TemplateCache;

struct PendingTemplate {
    int userId = 0;
    QString text;
    qint64 templateId = 0;
};

// One entry per template, in order: empty when it was added, else why not.
std::vector<std::optional<fp::Error>> addAll(TemplateCache& cache, const std::vector<PendingTemplate>& batch);

} // namespace tavo
