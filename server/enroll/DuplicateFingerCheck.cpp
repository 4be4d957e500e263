/*
 * Tells whether a new fingerprint template matches a stored one, either among the user's own
 * templates (mode 1) or among all stored ones (mode 2). Mode 1 builds a throwaway engine cache per
 * check. Mode 2 keeps one cache, m_gallery, for the object's life, tops it up from the template
 * source and keeps a digest of each added text by TPL_ID, so hits on rows deleted or changed since
 * are corrected before answering. check holds m_mutex throughout, serializing checks and guarding
 * the engine, gallery and digests.
 */
#include "DuplicateFingerCheck.h"

#include <QSqlQuery>

#include "BatchAdd.h"
#include "EngineTemplateCache.h"
#include "FailureText.h"
#include "Helpers.h"
#include "Storage.h"
#include "SysLog.h"
#include "api/FpEngineX.h"
#include "api/OperatingPoints.h"

#include <algorithm>

namespace tavo {

namespace {

constexpr size_t kBatch = 1024;

std::string_view ascii(const QByteArray& bytes) { return {bytes.constData(), size_t(bytes.size())}; }

// A digest that differs for the same TPL_ID shows the row's text changed after it went into the
// gallery.
size_t digestOf(const QString& text) { return qHash(text); }

} // namespace

int duplicateCheckMode(const QString& settingValue)
{
    bool ok = false;
    const int mode = settingValue.trimmed().toInt(&ok);
    // Example: " 2 " gives 2; "3", "" or "x" give 0, which check treats as no checking.
    return ok && (mode == 1 || mode == 2) ? mode : 0;
}

fp::Result<int> readDuplicateCheckMode(Storage& storage)
{
    auto rows = storage.query({QStringLiteral("SELECT SYS_VALUE FROM SYSSETTING WHERE SYS_ID=6"), {}});
    if (!rows)
        return rows.error();
    // A missing SYSSETTING 6 row reads as empty text, so as mode 0.
    return duplicateCheckMode(rows->next() ? rows->value(0).toString() : QString());
}

DuplicateFingerCheck::DuplicateFingerCheck(Storage& storage, std::unique_ptr<TemplateSource> source)
    : m_storage(storage),
      m_source(source ? std::move(source) : std::make_unique<TableTemplateSource>(storage))
{
}

void DuplicateFingerCheck::setThreshold(int threshold)
{
    std::lock_guard lock(m_mutex);
    m_threshold = threshold;
}

DuplicateFingerCheck::~DuplicateFingerCheck()
{
    if (m_engine && m_gallery > 0)
        (void)m_engine->FreeFPCacheDB(m_gallery);
}

int DuplicateFingerCheck::galleryCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_digest.size());
}

void DuplicateFingerCheck::skipped(const StoredTemplate& stored, const fp::Error& error)
{
    WriteSysLog(m_storage, QStringLiteral("Duplicate Check Skipped Template. TPL_ID:") + QString::number(stored.tplId)
                               + QStringLiteral(" ID:") + stored.userId + QStringLiteral(" Error:") + failureText(error));
}

bool DuplicateFingerCheck::addToGallery(const StoredTemplate& stored)
{
    const QByteArray text = stored.text.toLatin1();
    auto added = m_engine->AddRegTemplateStrToFPCacheDB(m_gallery, int(stored.tplId), ascii(text));
    if (!added) {
        skipped(stored, added.error());
        return false;
    }
    m_digest.insert(stored.tplId, digestOf(stored.text));
    return true;
}

fp::Status DuplicateFingerCheck::syncGallery(const Progress& progress)
{
    if (m_gallery <= 0) {
        auto opened = m_engine->OpenFPCacheDB();
        if (!opened)
            return opened.error();
        m_gallery = *opened;
    }
    // Only rows past m_lastTplId are asked for; it advances over every row handled, skipped ones
    // too, so a template that failed to add is not tried again.
    auto rows = m_source->since(m_lastTplId);
    if (!rows)
        return rows.error();
    EngineTemplateCache cache(*m_engine, m_gallery);
    const size_t total = rows->size();
    for (size_t start = 0; start < total; start += kBatch) {
        std::vector<PendingTemplate> batch;
        const size_t end = std::min(total, start + kBatch);
        for (size_t i = start; i < end; ++i) {
            const StoredTemplate& row = (*rows)[i];
            batch.push_back({int(row.tplId), row.text.isEmpty() ? QStringLiteral("0") : row.text, row.tplId});
        }
        const auto outcome = addAll(cache, batch); // on every core
        for (size_t i = start; i < end; ++i) {
            const StoredTemplate& row = (*rows)[i];
            if (outcome[i - start])
                skipped(row, *outcome[i - start]);
            else
                m_digest.insert(row.tplId, digestOf(row.text));
            m_lastTplId = std::max(m_lastTplId, row.tplId);
        }
        // Example: 3000 rows report 30, 61 and 90 after batches ending at 1024, 2048 and 3000, and
        // check reports 100 after; with no rows the loop never runs.
        if (progress)
            progress(int(90 * end / total));
    }
    return fp::Ok{};
}

fp::Result<QString> DuplicateFingerCheck::searchGallery(const std::vector<std::uint8_t>& probe, qint64 replacedTplId)
{
    // The template being replaced leaves the gallery for this search (it goes back as stored now).
    std::optional<StoredTemplate> replaced;
    // Taken out only if the gallery holds it; if the source no longer has it, or the lookup fails,
    // it stays out after the search.
    if (replacedTplId > 0 && m_digest.contains(replacedTplId)) {
        (void)m_engine->DeleteFromFPCacheDB(m_gallery, int(replacedTplId));
        m_digest.remove(replacedTplId);
        auto now = m_source->byId(replacedTplId);
        if (now && *now)
            replaced = **now;
    }
    fp::Result<QString> answer = QStringLiteral("0");
    for (;;) {
        int score = 0;
        auto hit = m_engine->SearchFPCacheDB(m_gallery, probe, score);
        if (!hit) {
            answer = hit.error();
            break;
        }
        // A hit of 0 or less means nothing passed the threshold, and the answer stays "0".
        if (*hit <= 0)
            break;
        auto stored = m_source->byId(*hit);
        if (!stored) {
            answer = stored.error();
            break;
        }
        // A hit counts only if the row still exists and its text hashes to the digest taken when
        // it was added.
        const bool current = *stored && m_digest.value(*hit) == digestOf((*stored)->text);
        if (current) {
            answer = (*stored)->userId;
            break;
        }
        // Deleted or replaced since it was read: correct the gallery and look again.
        (void)m_engine->DeleteFromFPCacheDB(m_gallery, *hit);
        m_digest.remove(*hit);
        // A changed row goes back with its current text, so a later search can hit it as current.
        if (*stored)
            addToGallery(**stored);
    }
    if (replaced)
        addToGallery(*replaced);
    return answer;
}

fp::Result<QString> DuplicateFingerCheck::searchUser(const QString& userId, const std::vector<std::uint8_t>& probe,
                                                     qint64 replacedTplId)
{
    auto rows = m_source->ofUser(userId);
    if (!rows)
        return rows.error();
    // A fresh cache holding only this user's templates, less the one being replaced; it is freed
    // right after the single search, whatever the result.
    auto opened = m_engine->OpenFPCacheDB();
    if (!opened)
        return opened.error();
    for (const StoredTemplate& row : *rows) {
        if (row.tplId == replacedTplId)
            continue;
        const QByteArray text = row.text.toLatin1();
        if (auto added = m_engine->AddRegTemplateStrToFPCacheDB(*opened, int(row.tplId), ascii(text)); !added)
            skipped(row, added.error());
    }
    int score = 0;
    auto hit = m_engine->SearchFPCacheDB(*opened, probe, score);
    (void)m_engine->FreeFPCacheDB(*opened);
    if (!hit)
        return hit.error();
    // Every template in this cache is the user's, so a hit answers with their own id, padded.
    return *hit > 0 ? PadUserId(userId) : QStringLiteral("0");
}

fp::Result<QString> DuplicateFingerCheck::check(int mode, const QString& userId, const QString& probeText,
                                                qint64 replacedTplId, const Progress& progress)
{
    // Modes other than 1 and 2 answer "0" before the lock is taken or an engine made.
    if (mode != 1 && mode != 2)
        return QStringLiteral("0");
    std::lock_guard lock(m_mutex);
    if (!m_engine)
        m_engine = std::make_unique<fp::FpEngineX>(); // made on first use: most programs never check
    const QByteArray text = probeText.toLatin1();
    // A probe the engine cannot read would pass unchecked: that is a failed check, not "no match".
    auto probe = m_engine->DecodeTemplate(ascii(text));
    if (!probe)
        return probe.error();
    int threshold = 0;
    // A threshold given through setThreshold wins over the SYSSETTING 3 level read on each check;
    // a missing row gives level 0.
    if (m_threshold) {
        threshold = *m_threshold;
    } else {
        // The level of SYSSETTING 3, as the service sets it; unreadable means no check.
        auto level = m_storage.query({QStringLiteral("SELECT SYS_VALUE FROM SYSSETTING WHERE SYS_ID=3"), {}});
        if (!level)
            return level.error();
        threshold = fp::OperatingPoints::identificationThreshold(level->next() ? level->value(0).toString().trimmed().toInt() : 0);
    }
    if (auto set = m_engine->SetThreshold(threshold); !set)
        return set.error();
    if (progress)
        progress(0);
    fp::Result<QString> answer = QStringLiteral("0");
    // Mode 1 searches only the user's templates; mode 2 syncs the gallery first, and a failed sync
    // becomes the answer without a search.
    if (mode == 1) {
        answer = searchUser(userId, *probe, replacedTplId);
    } else if (auto synced = syncGallery(progress); !synced) {
        answer = synced.error();
    } else {
        answer = searchGallery(*probe, replacedTplId);
    }
    if (progress)
        progress(100);
    return answer;
}

} // namespace tavo
