#pragma once
// Is this finger enrolled already? The check of SYSSETTING 6 before a new or replaced template is
// stored: mode 1 looks among the user's own templates, mode 2 among all stored templates, each with
// one 1:N search at the 1:N threshold of SYSSETTING 3, never one comparison per template. The check
// has an engine instance of its own, so its threshold never disturbs the identification service.
//
// Mode 2 keeps a gallery of all stored templates in an engine cache of its own, keyed by TPL_ID, built
// on first use and brought up to date before every check with the rows added since (TPL_ID only
// grows). A hit is confirmed against the row as it is stored now: a row deleted since, or replaced
// in place, is corrected in the gallery and the search runs again, so a stale entry never counts.
// A stored template the engine cannot read is skipped and written to SYSLOG, never a match.
//
// Threads: checks are serialised by the object's own lock; any thread may call.
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "TemplateSource.h"
#include "core/Result.h"

namespace fp {
class FpEngineX;
}

namespace tavo {

class Storage;

// SYSSETTING 6 ("Register Template Checking"): 1 = the user's own fingers, 2 = all fingers; any
// other value (or none) is 0, off.
int duplicateCheckMode(const QString& settingValue);
fp::Result<int> readDuplicateCheckMode(Storage& storage);

class DuplicateFingerCheck {
public:
    // 0..100 while a check runs (loading the gallery is most of a first check).
    using Progress = std::function<void(int percent)>;

    // storage: SYSSETTING and the SYSLOG lines; source: the stored templates (TEMPLATE when omitted).
    explicit DuplicateFingerCheck(Storage& storage, std::unique_ptr<TemplateSource> source = {});
    ~DuplicateFingerCheck();
    DuplicateFingerCheck(const DuplicateFingerCheck&) = delete;
    DuplicateFingerCheck& operator=(const DuplicateFingerCheck&) = delete;

    // The padded number of the user who has the finger, "0" when nobody (mode 0 always "0").
    // replacedTplId: the template being replaced, left out of the comparison (0 = none).
    // An error when the check could not be made: callers refuse the finger then.
    fp::Result<QString> check(int mode, const QString& userId, const QString& probeText, qint64 replacedTplId = 0,
                              const Progress& progress = {});

    // Templates in the mode-2 gallery (after its last update).
    int galleryCount() const;
    // A fixed 1:N threshold instead of the one SYSSETTING 3 names (benchmarks).
    void setThreshold(int threshold);

private:
    fp::Status syncGallery(const Progress& progress);
    fp::Result<QString> searchGallery(const std::vector<std::uint8_t>& probe, qint64 replacedTplId);
    fp::Result<QString> searchUser(const QString& userId, const std::vector<std::uint8_t>& probe, qint64 replacedTplId);
    bool addToGallery(const StoredTemplate& stored);
    void skipped(const StoredTemplate& stored, const fp::Error& error);

    Storage& m_storage;
    std::unique_ptr<fp::FpEngineX> m_engine;
    std::unique_ptr<TemplateSource> m_source;
    std::optional<int> m_threshold;
    mutable std::mutex m_mutex;
    int m_gallery = 0;          // engine cache handle, 0 until first built
    qint64 m_lastTplId = 0;     // highest TPL_ID read into the gallery
    QHash<qint64, size_t> m_digest; // TPL_ID -> hash of the text in the gallery
};

} // namespace tavo
