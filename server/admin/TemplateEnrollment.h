#pragma once
// The enrollment program and its hand-back: the program is found beside tavoserver (or where the
// TAVO setting "REGISTRATION_PROGRAM" says), started without arguments and without blocking the
// window; when it ends, the template it left in "TEMP_FGR" of the TAVO settings store is read once
// and removed, so that a later run that leaves nothing never picks up a stale template.
#include <QObject>
#include <QProcess>
#include <QString>

namespace tavo {

class SettingsStore;
class Storage;

class TemplateEnrollment : public QObject {
    Q_OBJECT
public:
    // settingsFolder: the TAVO settings store's folder (empty = the user's default).
    TemplateEnrollment(Storage& storage, QString settingsFolder = {}, QObject* parent = nullptr);
    ~TemplateEnrollment() override;

    // Where the program is looked for.
    QString programPath() const;
    // Starts the program; false with the operator's text in lastError() when it cannot run.
    bool start();
    bool running() const;
    // The template text the last run left, "0" when none; the value is removed from the store.
    QString readTemplate();
    QString lastError() const { return m_lastError; }

signals:
    // The program ended (its exit code is not examined).
    void finished();

private:
    Storage& m_storage;
    QString m_settingsFolder;
    QProcess m_process;
    QString m_lastError;
};

} // namespace tavo
