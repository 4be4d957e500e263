#pragma once
// Appends whole lines to the day files of one folder. Each line is opened, written and closed on its
// own, as the file's readers expect (a file can be moved or deleted between lines), and goes out in
// one write() on a file opened for appending: lines from other threads, and from other processes
// writing the same folder, land before or after it but never inside it.
#include <QDate>
#include <QString>

#include <mutex>

#include "core/Result.h"

namespace tavo {

class DayFile {
public:
    explicit DayFile(QString folder);

    const QString& folder() const { return m_folder; }
    QString pathFor(const QDate& day) const;

    // Creates the folder (with missing parents) and the day's file when needed and appends the line
    // and a line break.
    fp::Status append(const QDate& day, const QString& line);

private:
    QString m_folder;
    std::mutex m_mutex;
};

} // namespace tavo
