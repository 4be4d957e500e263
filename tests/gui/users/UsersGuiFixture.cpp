#include "UsersGuiFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include "MessageBox.h"
#include "TemplateWindow.h"
#include "SyntheticFinger.h"

namespace tavo::test {

namespace {
// The process id in the file name keeps concurrent test processes apart.
QString standInFile() { return QDir::temp().filePath(QStringLiteral("tavo-standin-%1.txt").arg(QCoreApplication::applicationPid())); }
} // namespace

void standInWillEnroll(const QString& text)
{
    QFile file(standInFile());
    if (text.isEmpty()) {
        file.remove();
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toLatin1());
    // The enrollment program reads this variable to find the file.
    qputenv("TAVO_STANDIN_TEMPLATE", standInFile().toLocal8Bit());
}

void useStandIn(SettingsStore& settings)
{
    ASSERT_TRUE(settings.RegOpen(QStringLiteral("SOFTWARE")).ok());
    ASSERT_TRUE(settings.RegWrite(QStringLiteral("TAVO"), QStringLiteral("REGISTRATION_PROGRAM"), QStringLiteral(TAVO_STANDIN_BIN)).ok());
    settings.RegClose();
    qputenv("TAVO_STANDIN_TEMPLATE", standInFile().toLocal8Bit());
}

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

QString fingerText(fp::FpEngineX& engine, int finger, int impression)
{
    // For example, finger 4, impression 2 uses seed 8004.
    return QString::fromStdString(templateOfImage(engine, syntheticFingerPgm(std::uint32_t(8000 + finger), impression)));
}

void UsersGuiFixture::SetUp()
{
    UsersFixture::SetUp();
    if (!m_storage)
        return;
    // Setting 6 at "0" starts each test with the duplicate check off.
    setSetting(6, QStringLiteral("0"));
    m_log = std::make_unique<EventLog>(QDir::temp().filePath(QStringLiteral("tavo-users-gui-log")), m_observer);
    m_settings = std::make_unique<SettingsStore>();
    useStandIn(*m_settings);
    m_context = std::make_unique<console::ConsoleContext>(*m_storage, *m_settings, *m_log);
    m_context->setServerIdentity(QStringLiteral("1"), QStringLiteral("1"));
    console::MessageBox::takeShown();
}

void UsersGuiFixture::TearDown()
{
    standInWillEnroll({});
    console::TemplateWindow::forgetSharedCheck();
    m_context.reset();
    UsersFixture::TearDown();
}

} // namespace tavo::test
