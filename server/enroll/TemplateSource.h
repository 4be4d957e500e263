#pragma once
// Where the duplicate check reads stored templates from: the TEMPLATE table, or (benchmarks) a list
// in memory. Rows are keyed by TPL_ID, which only grows.
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "core/Result.h"

namespace tavo {

class Storage;

struct StoredTemplate {
    qint64 tplId = 0;
    QString userId; // padded user number
    QString text;
};

class TemplateSource {
public:
    virtual ~TemplateSource() = default;
    // Every template with TPL_ID above afterId, by TPL_ID.
    virtual fp::Result<std::vector<StoredTemplate>> since(qint64 afterId) = 0;
    // One template as it is stored now; nullopt when it is gone.
    virtual fp::Result<std::optional<StoredTemplate>> byId(qint64 tplId) = 0;
    // The templates of one user.
    virtual fp::Result<std::vector<StoredTemplate>> ofUser(const QString& userId) = 0;
};

class TableTemplateSource final : public TemplateSource {
public:
    explicit TableTemplateSource(Storage& storage) : m_storage(storage) {}
    fp::Result<std::vector<StoredTemplate>> since(qint64 afterId) override;
    fp::Result<std::optional<StoredTemplate>> byId(qint64 tplId) override;
    fp::Result<std::vector<StoredTemplate>> ofUser(const QString& userId) override;

private:
    Storage& m_storage;
};

} // namespace tavo
