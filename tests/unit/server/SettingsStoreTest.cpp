/*
 * Tests a file-backed settings store with registry-style calls: RegOpen on a root comes before
 * reads, writes and deletes, each section is its own file in the store's folder, and absent values
 * read as the text 'NULL'. Database settings are saved and loaded through it with the password
 * never in clear, and the connection string is checked whole and masked.
 */
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "DbSettings.h"
#include "SettingsStore.h"

namespace {

using tavo::SettingsStore;

// Returns only the permission bits, or 0 when stat fails, so a missing file never matches 0600 or
// 0700.
mode_t modeOf(const QString& path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 0777;
}

// Each test gets a fresh temporary directory; the store's folder is a subfolder that does not
// exist yet, so the store has to create it.
class SettingsStoreTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    QString folder() const { return m_dir.path() + QStringLiteral("/TAVO"); }
};

TEST_F(SettingsStoreTest, AbsentValuesReadAsNull)
{
    SettingsStore store(folder());
    ASSERT_TRUE(store.RegOpen(QStringLiteral("SOFTWARE")).ok());
    for (const char* name : {"DBServer", "DBName", "DBUserName", "DBPassword"})
        EXPECT_EQ(store.RegRead(QStringLiteral("TAVO"), QString::fromLatin1(name)), QStringLiteral("NULL")) << name;
    // A third argument replaces 'NULL' as the value returned when nothing is stored.
    EXPECT_EQ(store.RegRead(QStringLiteral("TAVO"), QStringLiteral("DBName"), QStringLiteral("x")), QStringLiteral("x"));
}

TEST_F(SettingsStoreTest, WriteReadDeleteAndOwnerOnlyFile)
{
    SettingsStore store(folder());
    ASSERT_TRUE(store.RegOpen(QStringLiteral("SOFTWARE")).ok());
    ASSERT_TRUE(store.RegWrite(QStringLiteral("TAVO"), QStringLiteral("DBServer"), QStringLiteral("db.local")).ok());
    ASSERT_TRUE(store.RegWrite(QStringLiteral("TAVO"), QStringLiteral("DBName"), QStringLiteral("tavo")).ok());
    // A second store reading after close shows the values reached the file rather than staying in
    // memory.
    store.RegClose();

    SettingsStore reader(folder());
    ASSERT_TRUE(reader.RegOpen(QStringLiteral("SOFTWARE")).ok());
    EXPECT_EQ(reader.RegRead(QStringLiteral("TAVO"), QStringLiteral("DBServer")), QStringLiteral("db.local"));
    const QString file = reader.sectionFile(QStringLiteral("TAVO"));
    // The section file is owner read/write only and the folder owner-only, as it can hold database
    // credentials.
    EXPECT_EQ(modeOf(file), mode_t(0600));
    EXPECT_EQ(modeOf(folder()), mode_t(0700));

    ASSERT_TRUE(reader.RegDelete(QStringLiteral("TAVO"), QStringLiteral("DBServer")).ok());
    EXPECT_EQ(reader.RegRead(QStringLiteral("TAVO"), QStringLiteral("DBServer")), QStringLiteral("NULL"));
    EXPECT_EQ(reader.RegRead(QStringLiteral("TAVO"), QStringLiteral("DBName")), QStringLiteral("tavo"));
    // Deleting one value keeps the other value and the file's 0600 mode.
    EXPECT_EQ(modeOf(file), mode_t(0600));
}

TEST_F(SettingsStoreTest, NamesThatCouldLeaveTheFolderAreRefused)
{
    SettingsStore store(folder());
    // Root, section and value names with '..' or '/' are refused, so nothing is written outside
    // the folder; a read of such a name gives 'NULL' instead of an error.
    EXPECT_FALSE(store.RegOpen(QStringLiteral("../x")).ok());
    ASSERT_TRUE(store.RegOpen(QStringLiteral("SOFTWARE")).ok());
    EXPECT_FALSE(store.RegWrite(QStringLiteral("../../evil"), QStringLiteral("a"), QStringLiteral("b")).ok());
    EXPECT_FALSE(store.RegWrite(QStringLiteral("TAVO"), QStringLiteral("a/b"), QStringLiteral("b")).ok());
    EXPECT_EQ(store.RegRead(QStringLiteral("../TAVO"), QStringLiteral("a")), QStringLiteral("NULL"));
}

TEST_F(SettingsStoreTest, DatabaseSettingsRoundTripWithPasswordNeverInClear)
{
    SettingsStore store(folder());
    const tavo::DbSettings saved{QStringLiteral("10.0.0.5"), QStringLiteral("tavo"), QStringLiteral("svc"),
                                 QStringLiteral("Pa55word-unique"), 3307};
    // The port is stored as well; 3307 shows a value other than the usual MySQL port comes back.
    ASSERT_TRUE(tavo::saveDbSettings(store, saved).ok());

    QFile file(store.sectionFile(QStringLiteral("TAVO")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw file bytes must not contain the password, so it is stored in some other form.
    EXPECT_FALSE(file.readAll().contains("Pa55word-unique"));

    const auto loaded = tavo::loadDbSettings(store);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    EXPECT_EQ(loaded->server, saved.server);
    EXPECT_EQ(loaded->name, saved.name);
    EXPECT_EQ(loaded->user, saved.user);
    EXPECT_EQ(loaded->password, saved.password);
    EXPECT_EQ(loaded->port, 3307);
}

TEST_F(SettingsStoreTest, MissingSettingsAreAnErrorNotAnEmptyPassword)
{
    SettingsStore store(folder());
    // A fresh folder has no section file, and loading must report an error so callers cannot
    // connect with blank credentials.
    EXPECT_FALSE(tavo::loadDbSettings(store).ok());
}

TEST(ConnectionString, ExactTextAndMaskedPassword)
{
    const tavo::DbSettings s{QStringLiteral("dbhost"), QStringLiteral("tavo"), QStringLiteral("svc"),
                             QStringLiteral("hunter2"), 3306};
    // The text must match exactly, including field order SERVER, PORT, DATABASE, USER, PASSWORD,
    // OPTION inside the quoted Extended Properties.
    EXPECT_EQ(tavo::ConnectionString(s),
              QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER={MySQL ODBC "
                             "3.51 Driver};SERVER=dbhost;PORT=3306;DATABASE=tavo;USER=svc;PASSWORD=hunter2;OPTION=3\""));
    const QString masked = tavo::maskedConnectionString(s);
    EXPECT_FALSE(masked.contains(QStringLiteral("hunter2")));
    // Masking swaps the password for four asterisks and leaves the text around it unchanged.
    EXPECT_TRUE(masked.contains(QStringLiteral(";PASSWORD=****;OPTION=3\"")));
}

} // namespace
