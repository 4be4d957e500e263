#pragma once
// The engine version of the status bar, asked every second: the library file is read again only when
// it has changed (or come or gone), since reading a whole library each second would stall the window.
#include <QDateTime>
#include <QString>

namespace tavo::client {

class EngineVersionWatch {
public:
    explicit EngineVersionWatch(QString libraryPath) : m_path(std::move(libraryPath)) {}
    // `GetEngineVersion`: the version text, "-" when the file is missing.
    QString GetEngineVersion();

private:
    QString m_path;
    bool m_known = false;
    bool m_existed = false;
    qint64 m_size = -1;
    QDateTime m_modified;
    QString m_version;
};

} // namespace tavo::client
