// A department moved to another zone in the console's zone-department window: the identification server of the old zone
// keeps identifying its users until its next full load and then stops; the new zone's server starts
// identifying them after its own. Two servers against one scratch database, each with its own
// engine, listeners on its own loopback address, and a terminal of its own (servers serve only their
// registered terminals).
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

#include "AssignmentWidget.h"
#include "ConsoleContext.h"
#include "SettingsStore.h"
#include "ZoneAssignmentWindow.h"
#include "DbTest.h"
#include "IdentificationServer.h"
#include "SyntheticFinger.h"
#include "TerminalRequestEncoder.h"

namespace tavo::test {
namespace {

// Checks that moving a department between zones changes which identification server identifies its
// users only after each server reloads in full. SetUp builds one storage over a scratch database
// and two servers with separate spool folders, one per zone. The test fills zones, servers, a
// department, a user with one template, and one terminal per server. It then identifies once per
// terminal before the move, after the move, and after both full loads. The move goes through the
// real department assignment window. The loads must come before the identify calls, since each
// server answers from what its last full load read.
class ZoneSwitch : public DbTest {
protected:
    void SetUp() override
    {
        const DbSettings* scratch = scratchOrSkip(QStringLiteral("zoneswitch"));
        if (!scratch)
            return;
        ASSERT_TRUE(m_dir.isValid());
        m_database = std::make_unique<Database>(*scratch);
        m_storage = std::make_unique<Storage>(*m_database, m_reporter);
        m_checks = m_storage.get();
        // The setting is written before either server is built, so both read the same value when
        // they start and load.
        setSetting(7, QStringLiteral("0"));
        m_old = std::make_unique<IdentificationServer>(*scratch, QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2"),
                                                       m_dir.filePath(QStringLiteral("old")));
        m_new = std::make_unique<IdentificationServer>(*scratch, QStringLiteral("127.0.0.3"), QStringLiteral("127.0.0.4"),
                                                       m_dir.filePath(QStringLiteral("new")));
        ASSERT_TRUE(m_old->openSpool() && m_new->openSpool());
    }
    void TearDown() override
    {
        // Both servers are destroyed here, before m_checks is cleared and before the storage and
        // database members they share are destroyed.
        m_old.reset();
        m_new.reset();
        m_checks = nullptr;
    }

    QTemporaryDir m_dir;
    RecordingReporter m_reporter;
    RecordingObserver m_observer;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<Storage> m_storage;
    std::unique_ptr<IdentificationServer> m_old;
    std::unique_ptr<IdentificationServer> m_new;
};

TEST_F(ZoneSwitch, TheOldZoneServerStopsAndTheNewOneStartsIdentifyingAfterTheirNextFullLoad)
{
    exec(QStringLiteral("INSERT INTO ZONE(ZN_ID, ZN_NAME) VALUES (1, 'Old'), (2, 'New')"));
    exec(QStringLiteral("INSERT INTO SERVER(SVR_ID, SVR_NAME, SVR_IP, ZN_ID) VALUES (1, 'old', '127.0.0.1', 1), "
                        "(2, 'new', '127.0.0.3', 2)"));
    exec(QStringLiteral("INSERT INTO DEPARTMENT(DEP_ID, DEP_NAME, ZN_ID) VALUES (7, 'Moving', 1)"));
    // The user's own zone is 0, so only department 7 ties it to a zone, and the department's zone
    // is what the move changes.
    exec(QStringLiteral("INSERT INTO USER(USER_ID, USER_NAME, DEP_ID, ZN_ID, TZG_ID, USER_VALID) VALUES (1, 'one', 7, 0, 1, 'Y')"));
    // The enrolled template comes from this image, run through the old server's engine; the
    // terminal later sends another image of the same first argument.
    const std::vector<std::uint8_t> first = syntheticFingerPgm(7001, 1);
    exec(QStringLiteral("INSERT INTO TEMPLATE(USER_ID, TPL_INDEX, TPL_DATA, DATE) VALUES (1, 0, ?, NOW())"),
         {QString::fromStdString(templateOfImage(m_old->engine(), first))});
    // Terminal 4 sits on the old server's second address and belongs to server 1; terminal 5 does
    // the same for server 2, so each request reaches only its own server.
    exec(QStringLiteral("INSERT INTO DEVICE(DEV_ID, DEV_IP, DEV_VALID, SVR_ID) VALUES (4, '127.0.0.2', 'Y', 1), "
                        "(5, '127.0.0.4', 'Y', 2)"));
    protocol::TerminalRequest identify;
    identify.command = 1;
    identify.terminalNo = 4;
    identify.image = syntheticFingerPgm(7001, 2);
    // The request for terminal 4 is encoded before terminalNo is changed, so changing the struct
    // afterwards leaves these bytes as they are.
    const std::vector<std::uint8_t> request = protocol::encodeTerminalRequest(identify);
    identify.terminalNo = 5;
    const std::vector<std::uint8_t> requestNew = protocol::encodeTerminalRequest(identify);

    ASSERT_TRUE(m_old->fullLoad()) << m_old->dialogs().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(m_new->fullLoad()) << m_new->dialogs().join(QLatin1Char('|')).toStdString();
    // Before the move the department is in zone 1, so only the old server knows the user: 1 where
    // it matches, 0 where it does not.
    EXPECT_EQ(m_old->identify(request), 1);
    EXPECT_EQ(m_new->identify(requestNew), 0);

    {
        // The operator opens "Zone - Department Management" for zone New and moves department 7 across.
        SettingsStore settings(m_dir.filePath(QStringLiteral("settings")));
        EventLog log(m_dir.filePath(QStringLiteral("console")), m_observer);
        console::ConsoleContext context(*m_storage, settings, log);
        // This is the department window for zone 2, and department 7 is the only department
        // outside it. That is why the available list must hold exactly one row.
        console::ZoneAssignmentWindow window(context, console::ZoneAssignmentModel::Kind::Departments, 2);
        QTableView* available = window.assignment()->availableView();
        ASSERT_EQ(available->model()->rowCount(), 1);
        available->setCurrentIndex(available->model()->index(0, 1));
        window.assignment()->assignButton()->click();
        ASSERT_EQ(window.assignment()->selectedView()->model()->rowCount(), 1);
    }
    // The assign click writes the new zone to the department row at once, while the servers go on
    // using what they loaded earlier.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ZN_ID FROM DEPARTMENT WHERE DEP_ID=7")), QStringLiteral("2"));
    EXPECT_EQ(m_old->identify(request), 1) << "the old zone's cache holds the user until its next full load";
    EXPECT_EQ(m_new->identify(requestNew), 0);

    // After both full loads each server has reread the zone assignment, so the results swap: old
    // 0, new 1.
    ASSERT_TRUE(m_old->fullLoad());
    ASSERT_TRUE(m_new->fullLoad());
    EXPECT_EQ(m_old->identify(request), 0);
    EXPECT_EQ(m_new->identify(requestNew), 1);
    // The reporter holds any storage failures from the whole run, including those from the
    // window's writes.
    EXPECT_TRUE(m_reporter.failures().isEmpty());
}

} // namespace
} // namespace tavo::test
