// A finger enrolled from the console (template window, enrollment program, duplicate check) while the
// identification service runs is identified through the terminal port at once, without a refresh.
#include <QAction>
#include <QDir>
#include <QTemporaryDir>

#include "ClientTracker.h"
#include "FingerRegistry.h"
#include "MessageBox.h"
#include "ServerListeners.h"
#include "ServiceController.h"
#include "ServiceState.h"
#include "SyntheticFinger.h"
#include "TemplateWindow.h"
#include "TerminalExchange.h"
#include "TerminalListener.h"
#include "TerminalRequestEncoder.h"
#include "TransactionLog.h"
#include "TransactionSpool.h"
#include "UsersGuiFixture.h"

namespace tavo::test {
namespace {

using console::MessageBox;
using console::TemplateWindow;

TEST_F(UsersGuiFixture, EnrolledFromTheConsoleIdentifiedAtOnce)
{
    // The service of zone 1 on 127.0.0.1, with terminal 4 at 127.0.0.2.
    exec(QStringLiteral("INSERT INTO SERVER(SVR_ID, SVR_NAME, SVR_IP, ZN_ID) VALUES (5, 'svr5', '127.0.0.1', 1) "
                        "ON DUPLICATE KEY UPDATE SVR_IP='127.0.0.1', ZN_ID=1"));
    // Devices are wiped, so terminal 4 is the only one and belongs to server 5.
    exec(QStringLiteral("DELETE FROM DEVICE"));
    exec(QStringLiteral("INSERT INTO DEVICE(DEV_ID, DEV_IP, DEV_VALID, SVR_ID) VALUES (4, '127.0.0.2', 'Y', 5)"));
    // Setting 6 at "2" is the "Check All" duplicate-check mode, as the template window tests show.
    setSetting(6, QStringLiteral("2"));
    setSetting(7, QStringLiteral("0"));
    addUser(1, {}, 0, 1); // a user of zone 1 with a finger already, so the service has a zone to load
    // User 1 holds finger 10 while user 2 will enroll finger 11. These are different synthetic
    // fingers, so the check finds no duplicate.
    addTemplate(1, 0, fingerText(m_engine, 10));
    addUser(2, {}, 0, 1);

    QTemporaryDir dir;
    TransactionSpool spool(dir.filePath(QStringLiteral("spool")));
    // The spool has to be open before TransactionLog writes through it.
    ASSERT_TRUE(spool.open().ok());
    TransactionLog transactions(*m_storage, *m_log, spool);
    ClientTracker clients(*m_storage, *m_log);
    fp::FpEngineX engine;
    ServiceState state;
    FingerRegistry fingers(*m_storage, *m_log, engine, state);
    // Port 0 lets the system pick free ports. The terminal port actually bound is read back when
    // the identify request is sent.
    const ListenerPorts ports{0, 0, 0, 0};
    ServerListeners listeners(TerminalContext{*m_storage, *m_log, engine, state, clients, transactions, fingers}, ports);
    ServiceController service(ServiceContext{*m_storage, *m_log, m_reporter, engine, state, clients, listeners, &transactions},
                              ServiceOptions{QStringLiteral("127.0.0.1"), ports, 0, 0});
    ASSERT_TRUE(service.StartService(ServiceMode::Start));
    console::ConsoleContext context(*m_storage, *m_settings, *m_log, &service);
    context.setServerIdentity(service.zoneId(), service.serverId());

    {
        // The window lives only inside this block, so it is gone before the terminal request goes
        // out.
        TemplateWindow window(context, QStringLiteral("00002"));
        standInWillEnroll(fingerText(m_engine, 11));
        window.enrollAction()->trigger();
        ASSERT_TRUE(waitFor([&] { return !window.model().busy(); }));
        // No message shown means the enrollment and its duplicate check went through. The streamed
        // lastText explains a failure.
        EXPECT_TRUE(MessageBox::takeShown().isEmpty()) << MessageBox::lastText().toStdString();
        ASSERT_EQ(window.model().templateCount(), 1);
    }

    protocol::TerminalRequest identify;
    identify.command = 1;
    identify.terminalNo = 4;
    // Seed 8011 is 8000 + 11, the same finger fingerText(m_engine, 11) enrolled, in its second
    // impression.
    identify.image = syntheticFingerPgm(8011, 2);
    const IdentifyAnswer answer = identifyOnce(listeners.terminals().port(), protocol::encodeTerminalRequest(identify));
    // User 2 is found although the service loaded its zone before the enrollment.
    EXPECT_EQ(answer.userId, 2) << answer.failure;

    service.StartService(ServiceMode::Stop);
}

} // namespace
} // namespace tavo::test
