/*
 * Runs the terminal executable as a child process while pumping this thread's Qt events, so that
 * the loopback fakes it talks to can answer. It also writes the image files each test uses.
 * SetUpTestSuite creates the single QCoreApplication that the sockets and the event processing
 * need.
 */
#include "SimulatorHarness.h"

#include "image/ImageCodec.h"

#include <QElapsedTimer>
#include <QProcess>

namespace tavo::protocol::test {

RunOutcome runTerminal(const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.start(QStringLiteral(TAVO_TERMINAL_EXE), arguments);
    QElapsedTimer clock;
    clock.start();
    // Waiting in 5 ms steps with event processing in between is what lets the FakeServer slots
    // run. A single blocking wait would stall the exchange until the timeout.
    while (!process.waitForFinished(5)) {
        QCoreApplication::processEvents();
        // On timeout the child is killed and reaped and the test is failed, but the outcome is
        // still returned with whatever output the child wrote.
        if (clock.elapsed() > timeoutMs) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "tavo-terminal did not finish: " << arguments.join(' ').toStdString();
            break;
        }
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

void SimulatorTest::SetUpTestSuite()
{
    // argc and argv are static because QCoreApplication keeps references to them for as long as it
    // lives. It is made only once and never deleted.
    static int argc = 1;
    static char name[] = "terminal_sim_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

void SimulatorTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    // 280 x 360 is a sensor the server's table knows; a gradient makes every byte count.
    fp::Image image(280, 360);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.at(x, y) = static_cast<std::uint8_t>((x * 7 + y * 3) & 0xFF);
    m_pixels = image.pixels;
    ASSERT_TRUE(fp::writePng(image, path("finger.png")).ok());
    fp::Image odd(100, 100);
    ASSERT_TRUE(fp::writePng(odd, path("odd.png")).ok());
}

} // namespace tavo::protocol::test
