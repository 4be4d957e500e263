// Start and stop of the identification service as the operator (or the headless server) sees them:
// the steps and progress positions of the service window, what gets activated, and the cases that
// keep the service stopped.
#include "ServiceFixture.h"

#include <QTcpSocket>

#include "DiscoveryListener.h"
#include "TerminalListener.h"
#include "ZoneCache.h"

namespace tavo::test {
namespace {

using Service = ServiceFixture;

// Connects over loopback and waits up to three seconds, which is how tests tell an open terminal
// listener from a closed one.
bool terminalPortAnswers(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), port);
    return socket.waitForConnected(3000);
}

// Entries of `all` that start with one of the prefixes, in order: picks the steps out of the noise.
QStringList picked(const QStringList& all, const QStringList& prefixes)
{
    // The outer loop keeps the order of `all`; the prefixes passed in these tests never overlap,
    // so each entry is taken at most once.
    QStringList out;
    for (const QString& entry : all)
        for (const QString& prefix : prefixes)
            if (entry.startsWith(prefix))
                out << entry;
    return out;
}

TEST_F(Service, StartShowsEveryStepLoadsTheZoneAndOpensTheListenersLast)
{
    addUser(1);
    addTemplate(1, 0, fingerTemplate(1));
    addUser(2);
    addTemplate(2, 0, fingerTemplate(2));
    setSetting(2, QStringLiteral("4"));
    setSetting(3, QStringLiteral("6"));

    // The recorded dialog failures are joined into the assertion message so a failed start shows
    // why.
    ASSERT_TRUE(service().StartService(ServiceMode::Start)) << m_dialogs.failures().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(m_dialogs.failures().isEmpty()) << m_dialogs.failures().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(service().running());
    EXPECT_TRUE(service().engineReady());
    EXPECT_EQ(service().serverId(), QStringLiteral("5"));
    EXPECT_EQ(service().zoneId(), QStringLiteral("3"));
    EXPECT_GT(service().cacheHandle(), 0);
    // Row 3 is set to level 6 above, and the engine threshold this test expects for it is 60.
    EXPECT_EQ(m_engine.Threshold(), 60);
    // Row 2 set to "4" becomes the connection limit.
    EXPECT_EQ(service().parameters().maxConnections, 4);
    // Two users with one template each give two cached fingerprints.
    EXPECT_EQ(service().zoneCache().counters().fingerprintCount, 2);

    const ServiceSnapshot published = m_state.snapshot();
    EXPECT_TRUE(published.running);
    EXPECT_EQ(published.cacheHandle, service().cacheHandle());
    EXPECT_EQ(published.zoneId, QStringLiteral("3"));

    const QStringList steps = picked(m_observer.labels(), {QStringLiteral("title="), QStringLiteral("status="),
                                                           QStringLiteral("toggle=")});
    EXPECT_EQ(steps, (QStringList{QStringLiteral("title=Vellor Meru is being started ..."),
                                  QStringLiteral("status=Starting Up Server Listener..."),
                                  QStringLiteral("status=Getting System Parameter..."),
                                  QStringLiteral("status=Initializing Authentication Engine..."),
                                  QStringLiteral("status=Loading User Data..."),
                                  QStringLiteral("status=Activating TCP/IP Listener..."),
                                  QStringLiteral("status=Activating UDP Listener..."),
                                  QStringLiteral("status=Updating Server Status..."),
                                  QStringLiteral("toggle=Stop Service"),
                                  QStringLiteral("status=Completed.")}));
    // The zone loader moves the bar from 41 on for big zones only; the service's own positions are these.
    QList<int> positions;
    // The zone loader's positions between 41 and 79 depend on zone size, so they are dropped; what
    // remains should be the service's fixed sequence 10 to 30 before the load and 80 to 100 after
    // it.
    for (int position : m_observer.progress())
        if (position <= 40 || position >= 80)
            positions << position;
    EXPECT_EQ(positions, (QList<int>{10, 15, 20, 30, 80, 85, 90, 95, 100}));

    const QStringList statuses = m_observer.statuses();
    EXPECT_TRUE(statuses.contains(QStringLiteral("TCP Port :") + QString::number(m_listeners->terminals().port())));
    EXPECT_TRUE(statuses.contains(QStringLiteral("UDP Port :") + QString::number(m_listeners->discovery().port())));
    EXPECT_EQ(statuses.last(), QStringLiteral("Vellor Meru is ready..."));
    EXPECT_EQ(picked(m_observer.events(), {QStringLiteral("Services Started  - ")}).size(), 1);

    EXPECT_TRUE(m_listeners->terminals().listening());
    EXPECT_TRUE(m_listeners->discovery().active());
    EXPECT_TRUE(terminalPortAnswers(m_listeners->terminals().port()));
    EXPECT_TRUE(service().zoneCache().autoRefreshActive());

    // A second start while running must return true and leave the service alone; an unchanged
    // cache handle shows no reload took place.
    const int handle = service().cacheHandle();
    EXPECT_TRUE(service().StartService(ServiceMode::Start));
    EXPECT_EQ(service().cacheHandle(), handle) << "a start while running must leave the service as it is";
    EXPECT_TRUE(m_dialogs.failures().isEmpty());
}

TEST_F(Service, StopClosesTheListenersThenFreesTheCacheAndStartAgainReloads)
{
    addUser(1);
    addTemplate(1, 0, fingerTemplate(1));
    ASSERT_TRUE(service().StartService(ServiceMode::Start));
    const int firstHandle = service().cacheHandle();
    const quint16 port = m_listeners->terminals().port();
    // Clears the start's recordings so the checks below see the stop's steps and positions only.
    m_observer.clear();

    ASSERT_TRUE(service().StartService(ServiceMode::Stop));
    EXPECT_FALSE(service().running());
    EXPECT_FALSE(m_listeners->terminals().listening());
    EXPECT_FALSE(m_listeners->discovery().active());
    EXPECT_FALSE(terminalPortAnswers(port));
    EXPECT_FALSE(m_state.snapshot().running);
    EXPECT_EQ(m_state.snapshot().cacheHandle, 0);
    EXPECT_FALSE(service().zoneCache().autoRefreshActive());
    int countA = 0;
    int countB = 0;
    // Asking the engine about the first handle must fail once the stop has freed that cache.
    EXPECT_FALSE(m_engine.CountFPCacheDB(firstHandle, countA, countB).ok()) << "the old cache must be freed";

    // Unlike a start, the stop's progress begins at 0.
    EXPECT_EQ(m_observer.progress(), (QList<int>{0, 10, 30, 50, 70, 90, 100}));
    EXPECT_EQ(picked(m_observer.labels(), {QStringLiteral("title="), QStringLiteral("status="), QStringLiteral("toggle=")}),
              (QStringList{QStringLiteral("title=Vellor Meru is being stopped ..."),
                           QStringLiteral("status=Stopping Services..."), QStringLiteral("toggle=Start Service"),
                           QStringLiteral("status=Reseting Server Status..."), QStringLiteral("status=Completed.")}));
    EXPECT_TRUE(m_observer.statuses().contains(QStringLiteral("Vellor Meru is Stopped...")));
    EXPECT_EQ(picked(m_observer.events(), {QStringLiteral("Services Stopped  - ")}).size(), 1);

    // User 2 is added while the service is stopped; finding two fingerprints after the restart
    // shows that the start reads the database again rather than reusing the old cache.
    addUser(2);
    addTemplate(2, 0, fingerTemplate(2));
    ASSERT_TRUE(service().StartService(ServiceMode::Start));
    EXPECT_NE(service().cacheHandle(), firstHandle);
    EXPECT_EQ(service().zoneCache().counters().fingerprintCount, 2);
    ASSERT_TRUE(m_engine.CountFPCacheDB(service().cacheHandle(), countA, countB).ok());
    EXPECT_EQ(countB, 2);
}

TEST_F(Service, AMachineWithoutServerRowGetsTheAccountDialogAndNothingIsActivated)
{
    exec(QStringLiteral("UPDATE SERVER SET SVR_IP='127.0.0.9'"));
    EXPECT_FALSE(service().StartService(ServiceMode::Start));
    EXPECT_FALSE(service().running());
    ASSERT_EQ(m_dialogs.failures().size(), 1);
    EXPECT_EQ(m_dialogs.failures().first(), QStringLiteral("Your server Account Can't Be Found In TAVO Server Management\n\r"
                                                          "Please Configure Your Server Account In TAVO Server Management"));
    EXPECT_FALSE(m_listeners->terminals().listening());
    EXPECT_FALSE(m_listeners->discovery().active());
    // A handle of 0 means no cache was created.
    EXPECT_EQ(service().cacheHandle(), 0);
    EXPECT_FALSE(m_state.snapshot().running);
}

TEST_F(Service, AFullLoadThatMetABadTemplateRefusesTheNextStart)
{
    addUser(1);
    addTemplate(1, 0, fingerTemplate(1));
    addUser(2);
    // The text cannot be parsed as a template, so the load counts it as bad and the engine reports
    // not ready.
    addTemplate(2, 0, QStringLiteral("not a template"));

    // The run with the bad template still serves what it could load.
    ASSERT_TRUE(service().StartService(ServiceMode::Start));
    EXPECT_TRUE(service().running());
    EXPECT_FALSE(service().engineReady());
    EXPECT_EQ(service().zoneCache().counters().badTemplateCount, 1);
    ASSERT_TRUE(service().StartService(ServiceMode::Stop));

    // Removing the bad template is not enough: the flag from the earlier load outlives the stop
    // and blocks this start.
    exec(QStringLiteral("DELETE FROM TEMPLATE WHERE USER_ID=2"));
    EXPECT_FALSE(service().StartService(ServiceMode::Start));
    EXPECT_FALSE(service().running());
    EXPECT_TRUE(m_dialogs.failures().contains(QStringLiteral("TAVO Engine Error. Please ReStart TAVO.")));
    EXPECT_FALSE(m_listeners->terminals().listening());
}

TEST_F(Service, ToggleStartsAndPurgesThenStops)
{
    setSetting(7, QStringLiteral("30"));
    const QDate today = QDate::currentDate();
    // With row 7 at 30 the cutoff is today minus 30 days, and rows on or before the cutoff are
    // deleted, so the row dated today-30 goes and the row dated today-29 stays, which leaves one
    // row.
    exec(QStringLiteral("INSERT INTO GENERAL_LOG(USER_ID, SVR_ID, LOG_DATE, LOG_TIME) VALUES (1, 5, ?, '08:00:00'), "
                        "(1, 5, ?, '08:00:00')"),
         {today.addDays(-30).toString(Qt::ISODate), today.addDays(-29).toString(Qt::ISODate)});

    // The first toggle both starts the service and runs the purge, as the purge title in the
    // labels shows.
    service().ToggleService();
    EXPECT_TRUE(service().running());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM GENERAL_LOG")), QStringLiteral("1"));
    EXPECT_TRUE(m_observer.labels().contains(QStringLiteral("purgeTitle=Transaction is being purged.")));

    service().ToggleService();
    EXPECT_FALSE(service().running());
}

TEST_F(Service, GetParameterReadsRowsOneToFourAndKeepsValuesOfMissingRows)
{
    setSetting(1, QStringLiteral("4"));
    setSetting(2, QStringLiteral("7"));
    setSetting(3, QStringLiteral("5"));
    setSetting(4, QStringLiteral("3"));
    // Rows 1 to 4 are read into the parameters; row 1 stays a string and rows 2 to 4 become
    // numbers.
    ASSERT_TRUE(service().GetParameter());
    ServiceParameters read = service().parameters();
    EXPECT_EQ(read.enrollCount, QStringLiteral("4"));
    EXPECT_EQ(read.maxConnections, 7);
    EXPECT_EQ(read.threshold, fp::OperatingPoints::identificationThreshold(5));
    EXPECT_EQ(read.oneToOneLevel, 5);
    EXPECT_EQ(read.oneToOneThreshold, fp::OperatingPoints::verificationThreshold(3));

    // With rows 2 and 3 gone and row 4 unusable, each value must stay as the previous read left it
    // rather than fall back to a default.
    exec(QStringLiteral("DELETE FROM SYSSETTING WHERE SYS_ID IN (2, 3)"));
    setSetting(4, QStringLiteral("x"));
    ASSERT_TRUE(service().GetParameter());
    read = service().parameters();
    EXPECT_EQ(read.maxConnections, 7);
    EXPECT_EQ(read.threshold, fp::OperatingPoints::identificationThreshold(5));
    EXPECT_EQ(read.oneToOneLevel, 5);
    // Put the seeded rows back for the next cases.
    setSetting(2, QStringLiteral("5"));
    setSetting(3, QStringLiteral("6"));
    setSetting(4, QStringLiteral("2"));
}

// A level the service cannot use never becomes threshold 0 (anybody matches): the level read last, or
// the seeded one, stays, and the operator is told once in the service steps and the logs.
TEST_F(Service, UnusableLevelsAreRefusedAndTheSafeLevelKept)
{
    using Levels = fp::OperatingPoints;
    // Each case breaks one level row, either by removing it or by giving it text, zero, a value
    // out of range, a negative, a fraction or an exponent.
    const struct {
        const char* name;
        int row;
        std::optional<QString> value; // nullopt: the row is missing
    } cases[] = {
        {"1:N missing", 3, std::nullopt},     {"1:N text", 3, QStringLiteral("abc")},
        {"1:N zero", 3, QStringLiteral("0")}, {"1:N eleven", 3, QStringLiteral("11")},
        {"1:N negative", 3, QStringLiteral("-2")}, {"1:N fraction", 3, QStringLiteral("6.5")},
        {"1:N exponent", 3, QStringLiteral("1e1")}, {"1:1 missing", 4, std::nullopt},
        {"1:1 four", 4, QStringLiteral("4")}, {"1:1 zero", 4, QStringLiteral("0")},
        {"1:1 text", 4, QStringLiteral("high")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh reader starts from the seeded levels.
        ServiceParameters fresh;
        if (c.value)
            setSetting(c.row, *c.value);
        else
            exec(QStringLiteral("DELETE FROM SYSSETTING WHERE SYS_ID=%1").arg(c.row));
        QStringList refusals;
        // The read succeeds even though one level is refused; exactly one refusal, naming the row,
        // must come back.
        ASSERT_TRUE(readServiceParameters(*m_storage, fresh, &refusals));
        EXPECT_EQ(fresh.threshold, Levels::identificationThreshold(Levels::kSeededIdentificationLevel));
        EXPECT_EQ(fresh.oneToOneThreshold, Levels::verificationThreshold(Levels::kSeededVerificationLevel));
        ASSERT_EQ(refusals.size(), 1);
        EXPECT_TRUE(refusals.first().contains(QStringLiteral("SYSSETTING %1").arg(c.row))) << refusals.first().toStdString();

        // The running service keeps the level it had, and says so once in its steps and logs.
        setSetting(3, QStringLiteral("7"));
        setSetting(4, QStringLiteral("3"));
        ASSERT_TRUE(service().GetParameter());
        if (c.value)
            setSetting(c.row, *c.value);
        else
            exec(QStringLiteral("DELETE FROM SYSSETTING WHERE SYS_ID=%1").arg(c.row));
        m_observer.clear();
        ASSERT_TRUE(service().GetParameter());
        EXPECT_EQ(service().parameters().threshold, Levels::identificationThreshold(7));
        EXPECT_EQ(service().parameters().oneToOneThreshold, Levels::verificationThreshold(3));
        // The refusal from the fresh reader names the seeded level as kept; swapping in 7 (row 3)
        // or 3 (row 4) gives the text the running service should show once.
        const QString shown = QStringLiteral("status=") + refusals.first().replace(
            QStringLiteral("level %1 kept").arg(c.row == 3 ? Levels::kSeededIdentificationLevel : Levels::kSeededVerificationLevel),
            QStringLiteral("level %1 kept").arg(c.row == 3 ? 7 : 3));
        EXPECT_EQ(m_observer.labels().count(shown), 1) << m_observer.labels().join(QLatin1Char('|')).toStdString();
        // The event log must name the row exactly once, so a refusal is not logged twice.
        EXPECT_EQ(m_observer.events().filter(QStringLiteral("SYSSETTING %1").arg(c.row)).size(), 1);
        // Rows 3 and 4 go back to 6 and 2, so the next case starts from the same levels.
        setSetting(3, QStringLiteral("6"));
        setSetting(4, QStringLiteral("2"));
    }
    // Even level 0 maps to a threshold above zero, so a level that is read but never checked still
    // cannot match anybody.
    EXPECT_GT(Levels::identificationThreshold(0), 0);
    EXPECT_GT(Levels::verificationThreshold(0), 0);
}

// The engine runs with the thresholds of the levels: 1:N from row 3, 1:1 (a claim checked against the
// claimed user's fingers) from row 4.
TEST_F(Service, StartSetsBothThresholdsFromTheirLevels)
{
    setSetting(3, QStringLiteral("6"));
    setSetting(4, QStringLiteral("1"));
    ASSERT_TRUE(service().StartService(ServiceMode::Start));
    EXPECT_EQ(m_engine.Threshold(), fp::OperatingPoints::identificationThreshold(6));
    EXPECT_EQ(m_engine.OneToOneThreshold(), fp::OperatingPoints::verificationThreshold(1));
    // The service is stopped and row 4 put back to 2 so later tests see the seeded 1:1 level.
    service().StartService(ServiceMode::Stop);
    setSetting(4, QStringLiteral("2"));
}

TEST_F(Service, AutoStartFollowsRowFive)
{
    // Row 5 is "1" for auto start; "0" and a missing row both mean no auto start.
    setSetting(5, QStringLiteral("1"));
    EXPECT_TRUE(service().autoStartWanted());
    setSetting(5, QStringLiteral("0"));
    EXPECT_FALSE(service().autoStartWanted());
    exec(QStringLiteral("DELETE FROM SYSSETTING WHERE SYS_ID=5"));
    EXPECT_FALSE(service().autoStartWanted());
    // The row is restored as "0", so later tests do not auto start.
    setSetting(5, QStringLiteral("0"));
}

} // namespace
} // namespace tavo::test
