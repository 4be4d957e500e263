/*
 * Gives the GUI tests a client that is connected and ready. SetUp builds on the base fixture: it
 * registers the station device, writes client settings that point at the loopback station port,
 * points the client engine at the scanner folder, starts the controller, and waits until the
 * Verify screen is active. press() delivers an image as a new file in the scanner folder, and
 * verifyPress() waits for the one result that press produces. TearDown stops the engine, then
 * destroys the controller, then runs the base teardown.
 */
#include "ClientServerFixture.h"

#include <QFile>
#include <QSignalSpy>

namespace tavo::client::test {

void ClientServerFixture::SetUp()
{
    ProtocolsFixture::SetUp();
    // If the base setup skipped or failed, return here so the client is not built on a half-made
    // server.
    if (IsSkipped() || HasFatalFailure())
        return;
    // The server admits only enabled scanner stations of its own on the station port.
    addDevice(kStationDevice, QStringLiteral("127.0.0.3"), "Y");
    exec(QStringLiteral("UPDATE DEVICE SET DEV_MODEL='ZENT Scanner' WHERE DEV_IP='127.0.0.3'"));
    ASSERT_TRUE(m_config.isValid() && m_scanner.isValid() && m_staging.isValid());
    m_settings = std::make_unique<ClientSettings>(m_config.path());
    // The fields in order are server IP, the station port, no name server ("NULL"), type "1"
    // (address mode), and the station address the client connects from.
    ASSERT_TRUE(m_settings
                    ->writeAll({QStringLiteral("127.0.0.1"), QString::number(stationPort()), QStringLiteral("NULL"),
                                QStringLiteral("1"), QStringLiteral("127.0.0.3")})
                    .ok());
    m_clientEngine.SetImageFolder(m_scanner.path().toStdString());
    m_client = std::make_unique<ClientController>(*m_settings, m_prompt, m_clientEngine);
    // These timings are far shorter than the ones DocsScreens sets, so waits in the tests stay
    // short.
    m_client->setTimings({50, 50, 200, 50, 50});
    m_client->start();
    // The prompt texts are joined so a failed start reports why the client could not connect.
    ASSERT_TRUE(waitFor([&] { return m_client->session().controlsEnabled(); })) << m_prompt.texts().join('|').toStdString();
    ASSERT_EQ(m_client->screen(), ClientController::Screen::Verify);
    ASSERT_TRUE(m_clientEngine.Active()) << m_client->verify().hint().toStdString();
}

void ClientServerFixture::TearDown()
{
    // Stop the engine before destroying the controller that holds it, and finish both before the
    // base fixture tears down the server.
    m_clientEngine.StopEngine();
    m_client.reset();
    ProtocolsFixture::TearDown();
}

void ClientServerFixture::press(const std::vector<std::uint8_t>& image)
{
    // Written beside the folder and moved in, so the scanner never sees half a file.
    const QString name = QStringLiteral("press%1.img").arg(++m_presses, 4, 10, QLatin1Char('0'));
    // m_presses makes each name new: the first press is press0001.img and the twelfth is
    // press0012.img.
    QFile file(m_staging.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(image.data()), qint64(image.size()));
    file.close();
    // If the move fails, the test fails at once instead of waiting for a press that never arrives.
    ASSERT_TRUE(QFile::rename(file.fileName(), m_scanner.filePath(name)));
}

std::pair<QString, QString> ClientServerFixture::verifyPress(const std::vector<std::uint8_t>& image)
{
    // The spy exists before the press, so a result that arrives quickly is still counted.
    QSignalSpy shown(&m_client->verify(), &VerifyModel::resultShown);
    press(image);
    // Exactly one result must appear. On a timeout the prompts are reported and an empty pair is
    // returned.
    if (!waitFor([&] { return shown.count() == 1; })) {
        ADD_FAILURE() << "no verification result; prompts: " << m_prompt.texts().join('|').toStdString();
        return {};
    }
    // The first two arguments of the first signal are the ID and the name.
    return {shown[0][0].toString(), shown[0][1].toString()};
}

} // namespace tavo::client::test
