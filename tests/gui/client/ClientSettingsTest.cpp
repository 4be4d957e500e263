// The "ZENTOR" settings, the first start without them, the one-instance rule and the options.
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "ClientController.h"
#include "ClientSettings.h"
#include "ClientStartup.h"
#include "ClientTexts.h"
#include "RecordingPrompt.h"
#include "SingleInstance.h"
#include "api/FpEngineX.h"

namespace tavo::client::test {
namespace {

// With no settings file in a fresh folder, read() gives the built-in defaults instead of failing.
TEST(ClientSettings, MissingStoreReadsAsTheDefaults)
{
    QTemporaryDir dir;
    const ClientSettings settings(dir.path());
    EXPECT_FALSE(settings.exist());
    const ServerSettings read = settings.read();
    EXPECT_EQ(read.ip, QStringLiteral("192.168.1.201"));
    EXPECT_EQ(read.port, QStringLiteral("4369"));
    EXPECT_EQ(read.dns, QStringLiteral("NULL"));
    EXPECT_EQ(read.type, QStringLiteral("1"));
    // The default type "1" is address mode.
    EXPECT_TRUE(read.addressMode());
}

TEST(ClientSettings, BothModesAreWrittenOwnerOnlyAndReadBack)
{
    QTemporaryDir dir;
    const ClientSettings settings(dir.path());
    ServerSettings address{QStringLiteral("127.0.0.1"), QStringLiteral("4400"), QStringLiteral("NULL"), QStringLiteral("1"),
                           QStringLiteral("127.0.0.3")};
    ASSERT_TRUE(settings.writeAll(address).ok());
    EXPECT_TRUE(settings.exist());
    EXPECT_EQ(settings.read(), address);
    // The mask 0777 drops the file-type bits. What remains must be exactly owner read and write
    // (0600).
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(settings.file()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(settings.file().endsWith(QStringLiteral("/ZENTOR.ini")));

    // The second write uses write() in name mode: type "0" with a name server. bind is set to
    // "NULL" only to show that write() keeps the saved 127.0.0.3.
    ServerSettings name = address;
    name.ip = QStringLiteral("tavo-server.test");
    name.dns = QStringLiteral("127.0.0.53");
    name.type = QStringLiteral("0");
    name.bind = QStringLiteral("NULL"); // write() leaves the station address alone
    ASSERT_TRUE(settings.write(name).ok());
    const ServerSettings read = settings.read();
    EXPECT_EQ(read.ip, name.ip);
    EXPECT_EQ(read.dns, name.dns);
    EXPECT_EQ(read.type, QStringLiteral("0"));
    EXPECT_FALSE(read.addressMode());
    EXPECT_EQ(read.bind, QStringLiteral("127.0.0.3"));
}

// Each case pairs a type text with whether it must mean address mode.
class TypeText : public ::testing::TestWithParam<std::pair<const char*, bool>> {};

// Only the exact text "1" is address mode. "2", an empty text, " 1" with a leading space and
// "NULL" are all name mode.
TEST_P(TypeText, OnlyOneIsAddressMode)
{
    ServerSettings settings;
    settings.type = QString::fromLatin1(GetParam().first);
    EXPECT_EQ(settings.addressMode(), GetParam().second);
}

// The cases are named by position, type0 to type5, because the type texts include an empty one and
// one with a space.
INSTANTIATE_TEST_SUITE_P(ClientSettings, TypeText,
                         ::testing::Values(std::pair{"1", true}, std::pair{"0", false}, std::pair{"2", false},
                                           std::pair{"", false}, std::pair{" 1", false}, std::pair{"NULL", false}),
                         [](const auto& param) { return "type" + std::to_string(param.index); });

// Without saved settings, start() must only ask for settings, not try the default 192.168.1.201.
TEST(ClientStart, FirstStartAsksForTheServerWithoutContactingAnything)
{
    QTemporaryDir dir;
    ClientSettings settings(dir.path());
    RecordingPrompt prompt;
    fp::FpEngineX engine;
    ClientController controller(settings, prompt, engine);
    QSignalSpy wanted(&controller, &ClientController::settingsWanted);
    controller.start();
    // The default address must never be tried: with the loopback guard on, a try would end this program.
    EXPECT_EQ(wanted.count(), 1);
    // An empty shown list means no message was raised, not even a connection error.
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_FALSE(controller.session().controlsEnabled());
    EXPECT_FALSE(controller.verifyCommandEnabled());
    EXPECT_FALSE(controller.registerCommandEnabled());
    // The leading space is part of the status text the session reports.
    EXPECT_EQ(controller.session().connectionText(), QStringLiteral(" Not Connected to TAVO Server."));
}

// Both instances use the same name and folder, so the second must find the first's lock.
TEST(ClientStart, SecondInstanceIsRefusedAndTheFirstKeepsItsLock)
{
    QTemporaryDir dir;
    SingleInstance first(QString::fromLatin1(kInstanceName), dir.path());
    RecordingPrompt prompt;
    ASSERT_TRUE(claimInstance(first, prompt));
    SingleInstance second(QString::fromLatin1(kInstanceName), dir.path());
    EXPECT_FALSE(claimInstance(second, prompt));
    // The refusal shows exactly one warning.
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_EQ(prompt.shown[0].first, PromptKind::Warning);
    EXPECT_EQ(prompt.shown[0].second, QStringLiteral("TAVO Client v1.0.0 is already running."));
    // After the refusal the first instance can still acquire, so the failed claim did not take or
    // break its lock.
    EXPECT_TRUE(first.acquire());
}

TEST(ClientStart, Options)
{
    QTemporaryDir dir;
    const QString program = QStringLiteral("tavoclient");
    // --image-folder needs an existing folder. The option without a value and a folder that does
    // not exist both give an error.
    EXPECT_EQ(parseOptions({program, QStringLiteral("--image-folder"), dir.path()}).imageFolder, dir.path());
    EXPECT_TRUE(parseOptions({program, QStringLiteral("--help")}).help);
    EXPECT_FALSE(parseOptions({program, QStringLiteral("--image-folder")}).error.isEmpty());
    EXPECT_FALSE(parseOptions({program, QStringLiteral("--image-folder"), dir.filePath(QStringLiteral("none"))}).error.isEmpty());
    // --from takes only an address: a host name or a missing value gives an error, just as
    // --server alone does.
    EXPECT_FALSE(parseOptions({program, QStringLiteral("--server")}).error.isEmpty());
    EXPECT_EQ(parseOptions({program, QStringLiteral("--from"), QStringLiteral("127.0.0.3")}).from, QStringLiteral("127.0.0.3"));
    EXPECT_FALSE(parseOptions({program, QStringLiteral("--from"), QStringLiteral("station.test")}).error.isEmpty());
    EXPECT_FALSE(parseOptions({program, QStringLiteral("--from")}).error.isEmpty());

    // The address given for the run is used over the saved one and never saved.
    ClientSettings settings(dir.path());
    ASSERT_TRUE(settings.writeAll({QStringLiteral("127.0.0.1"), QStringLiteral("4369"), QStringLiteral("NULL"),
                                   QStringLiteral("1"), QStringLiteral("127.0.0.9")})
                    .ok());
    fp::FpEngineX engine;
    // applyOptions changes only this settings object in memory.
    applyOptions(parseOptions({program, QStringLiteral("--from"), QStringLiteral("127.0.0.3")}), engine, settings);
    EXPECT_EQ(settings.read().bind, QStringLiteral("127.0.0.3"));
    EXPECT_EQ(ClientSettings(dir.path()).read().bind, QStringLiteral("127.0.0.9"));
}

} // namespace
} // namespace tavo::client::test
