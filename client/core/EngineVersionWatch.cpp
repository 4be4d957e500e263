/*
 * Caches the engine version text and reads the library again only when its existence, size or
 * modification time differs from the last check.
 */
#include "EngineVersionWatch.h"

#include "EngineVersion.h"

#include <QFileInfo>

namespace tavo::client {

QString EngineVersionWatch::GetEngineVersion()
{
    const QFileInfo info(m_path);
    const bool exists = info.exists();
    const qint64 size = exists ? info.size() : -1;
    const QDateTime modified = exists ? info.lastModified() : QDateTime();
    // The first call always reads, because m_known starts false. A missing file is recorded as
    // size -1 with a null time, so the file appearing or disappearing also counts as a change.
    if (!m_known || exists != m_existed || size != m_size || modified != m_modified) {
        m_version = EngineVersion(m_path);
        m_known = true;
        m_existed = exists;
        m_size = size;
        m_modified = modified;
    }
    return m_version;
}

} // namespace tavo::client
