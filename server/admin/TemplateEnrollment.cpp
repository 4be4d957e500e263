/*
 * Runs the external enrollment program and collects the template it hands back through the
 * settings store. start resolves the path with programPath, discards any leftover hand-back
 * through readTemplate, and launches the process without waiting for it to end. QProcess's
 * finished is re-emitted as finished, after which the caller calls readTemplate, which reads and
 * deletes the value. Failures go to the system log through Storage, and start also words them in
 * lastError.
 */
#include "TemplateEnrollment.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "SettingsStore.h"
#include "SysLog.h"

namespace tavo {

namespace {
const QString kRoot = QStringLiteral("SOFTWARE");
const QString kSection = QStringLiteral("TAVO");
const QString kHandBack = QStringLiteral("TEMP_FGR");
const QString kProgramSetting = QStringLiteral("REGISTRATION_PROGRAM");
} // namespace

TemplateEnrollment::TemplateEnrollment(Storage& storage, QString settingsFolder, QObject* parent)
    : QObject(parent), m_storage(storage), m_settingsFolder(std::move(settingsFolder))
{
    // The child's output goes straight to this process's own output, so nothing accumulates unread
    // in QProcess's buffers.
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    // The exit code and exit status are dropped.
    connect(&m_process, &QProcess::finished, this, [this] { emit finished(); });
}

TemplateEnrollment::~TemplateEnrollment()
{
    // The console is closing: the wait ends here.
    if (m_process.state() != QProcess::NotRunning) {
        // Asks politely first, kills after two seconds, then waits once more so QProcess is not
        // destroyed with a running child.
        m_process.terminate();
        if (!m_process.waitForFinished(2000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }
}

QString TemplateEnrollment::programPath() const
{
    SettingsStore store(m_settingsFolder);
    QString configured;
    if (store.RegOpen(kRoot)) {
        configured = store.RegRead(kSection, kProgramSetting, QString());
        store.RegClose();
    }
    // A stored "NULL" counts as unset, like an empty value.
    if (!configured.isEmpty() && configured != QLatin1String("NULL"))
        return configured;
    // The fallback is "registration" in the application's own folder.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/registration");
}

bool TemplateEnrollment::running() const { return m_process.state() != QProcess::NotRunning; }

bool TemplateEnrollment::start()
{
    m_lastError.clear();
    const QString path = programPath();
    const QFileInfo program(path);
    if (!program.isFile() || !program.isExecutable()) {
        // The path that was tried is what gets logged.
        WriteSysLog(m_storage, path);
        m_lastError = QStringLiteral("Launch Enrollment Module Failed!\n\rError : Registration.exe not found.");
        return false;
    }
    // Whatever an earlier run left behind must not pass for this run's template.
    (void)readTemplate();
    // waitForStarted only waits up to five seconds for the launch. The end of the run arrives
    // later through finished.
    m_process.start(path, {});
    if (!m_process.waitForStarted(5000)) {
        WriteSysLog(m_storage, QStringLiteral("Template Enrollment Failed. Error:ProcessError-") + m_process.errorString());
        m_lastError = QStringLiteral("Launch Enrollment Module Failed!\n\rError : ShellExecute failed.");
        return false;
    }
    return true;
}

QString TemplateEnrollment::readTemplate()
{
    SettingsStore store(m_settingsFolder);
    if (auto opened = store.RegOpen(kRoot); !opened) {
        WriteSysLog(m_storage, QStringLiteral("ReadFingerTemplate Failed. Error:IoError-") + QString::fromStdString(opened.error().message));
        // "0" is the no-template value that callers compare against.
        return QStringLiteral("0");
    }
    // The default "0" makes a missing value read as no template.
    const QString text = store.RegRead(kSection, kHandBack, QStringLiteral("0"));
    store.RegClose();
    if (auto removed = store.RegDelete(kSection, kHandBack); !removed) {
        // A value that cannot be removed would come back on the next run: refuse it now.
        WriteSysLog(m_storage, QStringLiteral("ReadFingerTemplate Failed. Error:IoError-") + QString::fromStdString(removed.error().message));
        return QStringLiteral("0");
    }
    // A blank or whitespace-only value also counts as none; otherwise the trimmed text is
    // returned.
    return text.trimmed().isEmpty() ? QStringLiteral("0") : text.trimmed();
}

} // namespace tavo
