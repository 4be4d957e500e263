// The zone template cache against the database and the real engine: which templates a zone loads,
// bad templates, the refresh by date stamps, the refresh setting and removals.
#include "LogsFixture.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

#include "EngineTemplateCache.h"
#include "ZoneCache.h"
#include "api/FpEngineX.h"
#include "template/TemplateCodec.h"

namespace tavo::test {
namespace {

// A valid template text whose minutiae depend on seed.
QString templateText(int seed)
{
    fp::Features features;
    features.width = 300;
    features.height = 400;
    features.quality = 80;
    for (int i = 0; i < 30; ++i) {
        fp::Minutia m;
        m.x = static_cast<float>(20 + (i * 37 + seed * 13) % 260);
        m.y = static_cast<float>(20 + (i * 53 + seed * 29) % 360);
        m.angle = static_cast<float>(std::fmod(0.7 * i + 0.3 * seed, 6.28));
        m.type = i % 2 ? fp::MinutiaType::Ending : fp::MinutiaType::Bifurcation;
        m.quality = 70;
        features.minutiae.push_back(m);
    }
    return QString::fromStdString(fp::templateToText(fp::encodeTemplate(features)));
}

class CacheDb : public LogsFixture {
protected:
    void SetUp() override
    {
        LogsFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto handle = m_engine.OpenFPCacheDB();
        ASSERT_TRUE(handle.ok()) << handle.error().message;
        m_cache = std::make_unique<EngineTemplateCache>(m_engine, *handle);
        m_zoneCache = std::make_unique<ZoneCache>(*m_storage, *m_log, *m_cache);
    }

    void addTemplate(int user, int slot, const QVariant& text, const QString& date = QStringLiteral("2026-01-01 00:00:00"))
    {
        exec(QStringLiteral("INSERT INTO TEMPLATE(USER_ID, TPL_INDEX, TPL_DATA, DATE) VALUES (?, ?, ?, ?)"),
             {user, slot, text, date});
    }
    // How many templates the engine held for the user (they are removed by asking).
    int heldBy(int user) { return m_engine.DeleteFromFPCacheDB(m_cache->handle(), user).value(); }

    fp::FpEngineX m_engine;
    std::unique_ptr<EngineTemplateCache> m_cache;
    std::unique_ptr<ZoneCache> m_zoneCache;
};

TEST_F(CacheDb, FullLoadTakesTheZonesValidUsersAndCountsBadTemplates)
{
    addZone(1);
    addZone(2);
    addDepartment(10, 1);
    addDepartment(20, 2);
    addUser(1, 10, 0);      // department in the zone
    addUser(2, 0, 1);       // no department, the zone itself
    addUser(3, 20, 1);      // department elsewhere, own zone this one
    addUser(4, 10, 0, 1, "N"); // not valid
    addUser(5, 20, 0);      // other zone
    addUser(6, 0, 2);       // other zone
    addUser(7, 10, 0);      // an empty template text
    addUser(8, 10, 0);      // no template text at all
    for (int user = 1; user <= 6; ++user)
        addTemplate(user, 0, templateText(user));
    addTemplate(7, 0, QString(""));
    addTemplate(8, 0, QVariant());
    const QString badIds = scalar(QStringLiteral("SELECT GROUP_CONCAT(TPL_ID ORDER BY USER_ID) FROM TEMPLATE WHERE USER_ID IN (7, 8)"));

    ASSERT_TRUE(m_zoneCache->LoadZoneTemplates(QStringLiteral("1")).ok());

    const CacheCounters counters = m_zoneCache->counters();
    EXPECT_EQ(counters.fingerprintCount, 3);
    EXPECT_EQ(counters.oneToNCount, 3);
    EXPECT_EQ(counters.badTemplateCount, 2);
    QStringList ids;
    for (qint64 id : counters.badTemplateIds)
        ids << QString::number(id);
    EXPECT_EQ(ids.join(QLatin1Char(',')), badIds);
    EXPECT_FALSE(m_zoneCache->engineReady());

    EXPECT_EQ(m_observer.counters().value(Counter::FingerPrints), 3);
    EXPECT_EQ(m_observer.counters().value(Counter::BadFingerPrint), 2);
    const QStringList events = m_observer.events();
    EXPECT_TRUE(events.contains(QStringLiteral("Decode Template Failed ID: 00007")));
    EXPECT_TRUE(events.contains(QStringLiteral("Decode Template Failed ID: 00008")));
    EXPECT_TRUE(events.contains(QStringLiteral("1:N FingerPrint Template : 3")));
    EXPECT_TRUE(events.contains(QStringLiteral("Bad Templates            : 2")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SYSLOG WHERE SL_MSG LIKE 'MainFUNC Decode Template Failed. ID:0000_ Error:%'")),
              QStringLiteral("2"));
    // Five rows: a step of 0, so the bar moves on every row; the counter labels are hidden at the end.
    EXPECT_EQ(m_observer.progress(), (QList<int>{41, 42, 43, 44, 45}));
    EXPECT_EQ(m_observer.lastLabel(QStringLiteral("total")), QString());

    const int held[] = {1, 1, 1, 0, 0, 0, 0, 0};
    for (int user = 1; user <= 8; ++user)
        EXPECT_EQ(heldBy(user), held[user - 1]) << "user " << user;

    // A zone without templates stops after the query: the labels keep what they showed.
    ASSERT_TRUE(m_zoneCache->LoadZoneTemplates(QStringLiteral("9")).ok());
    EXPECT_EQ(m_observer.counters().value(Counter::FingerPrints), 3);
    EXPECT_TRUE(m_zoneCache->engineReady());
}

// A zone larger than one page of the load: where one page ends and the next begins nothing is lost or
// read twice, and bad templates on both sides of the seam are logged while the rest load.
TEST_F(CacheDb, FullLoadReadsALargeZoneAcrossPagesAndLogsBadTemplatesOnTheSeam)
{
    addZone(1);
    exec(QStringLiteral("INSERT INTO USER(USER_ID, USER_NAME, ZN_ID) SELECT seq, CONCAT('user', seq), 1 FROM seq_1_to_1030"));
    // Template numbers follow the users: users 1024 and 1025 end the first page of 1024 rows and begin the next.
    exec(QStringLiteral("INSERT INTO TEMPLATE(USER_ID, TPL_INDEX, TPL_DATA) "
                        "SELECT seq, 0, IF(seq IN (1024, 1025), 'not a template', ?) FROM seq_1_to_1030 ORDER BY seq"),
         {templateText(1)});

    ASSERT_TRUE(m_zoneCache->LoadZoneTemplates(QStringLiteral("1")).ok());

    const CacheCounters counters = m_zoneCache->counters();
    EXPECT_EQ(counters.fingerprintCount, 1028);
    EXPECT_EQ(counters.badTemplateCount, 2);
    const QStringList events = m_observer.events();
    EXPECT_TRUE(events.contains(QStringLiteral("Decode Template Failed ID: 01024")));
    EXPECT_TRUE(events.contains(QStringLiteral("Decode Template Failed ID: 01025")));
    EXPECT_TRUE(events.contains(QStringLiteral("Bad Templates            : 2")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SYSLOG WHERE SL_MSG LIKE 'MainFUNC Decode Template Failed. ID:0102_ Error:%'")),
              QStringLiteral("2"));
    for (const int user : {1, 1023, 1026, 1030})
        EXPECT_EQ(heldBy(user), 1) << "user " << user;
    for (const int user : {1024, 1025})
        EXPECT_EQ(heldBy(user), 0) << "user " << user;
}

// What is new is decided by template number, not by anybody's clock: a template stamped in the past by
// a machine whose clock is behind, or in the very second of the last refresh, is still picked up. A user
// with a new template is loaded again as a whole, so a finger the cache already holds is not doubled.
TEST_F(CacheDb, RefreshPicksUpEveryNewTemplateWhateverItsStampAndNeverTwice)
{
    addZone(1);
    addServer(1, 1);
    addUser(1, 0, 1);
    addUser(2, 0, 2);
    addUser(3, 0, 1, 1, "N");
    addUser(4, 0, 1);
    addUser(5, 0, 1);
    addTemplate(1, 0, templateText(1));
    addTemplate(5, 0, templateText(9));
    ASSERT_TRUE(m_zoneCache->LoadZoneTemplates(QStringLiteral("1")).ok());
    ASSERT_TRUE(m_zoneCache->InitializeAutoRefreshDB());

    const QString now = scalar(QStringLiteral("SELECT DATE_FORMAT(NOW(), '%Y-%m-%d %H:%i:%s')"));
    addTemplate(1, 1, templateText(2), QStringLiteral("2001-01-01 00:00:00")); // a writer whose clock is far behind
    addTemplate(1, 2, templateText(3), now);                                   // the same second as the refresh
    addTemplate(2, 0, templateText(4), now);                                   // another zone
    addTemplate(3, 0, templateText(5), now);                                   // not valid
    addTemplate(4, 0, QStringLiteral("not a template"), now);
    // User 5's new finger went into the cache at once, as an enrollment on this server does.
    addTemplate(5, 1, templateText(10), now);
    ASSERT_TRUE(m_cache->addText(5, templateText(10)).ok());

    ASSERT_TRUE(m_zoneCache->RefreshZoneTemplates(QStringLiteral("1"), QStringLiteral("1")).ok());
    EXPECT_EQ(heldBy(1), 3);
    EXPECT_EQ(heldBy(2), 0);
    EXPECT_EQ(heldBy(3), 0);
    EXPECT_EQ(heldBy(4), 0);
    EXPECT_EQ(heldBy(5), 2);
    EXPECT_TRUE(m_observer.events().contains(QStringLiteral("Decode Template Failed ID: 00004")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SYSLOG WHERE SL_MSG LIKE 'MainFUNC Decode Template Failed. ID:00004%'")),
              QStringLiteral("1"));
    EXPECT_EQ(m_zoneCache->counters().badTemplateCount, 0); // the refresh does not touch the bad counters
    EXPECT_EQ(m_observer.panels().value(3), QStringLiteral("  Refresh Rate : Every 60 Minutes"));
    EXPECT_FALSE(scalar(QStringLiteral("SELECT DATE FROM SERVER WHERE SVR_ID=1")).isEmpty());

    // The timer's tick refreshes for the server set, and only then.
    addTemplate(1, 3, templateText(6), QStringLiteral("2001-01-01 00:00:00"));
    m_zoneCache->refreshTick();
    EXPECT_EQ(heldBy(1), 0); // setServer not called yet: no zone, nothing
    m_zoneCache->setServer(QStringLiteral("1"), QStringLiteral("1"));
    m_zoneCache->refreshTick();
    EXPECT_EQ(heldBy(1), 4);
    EXPECT_EQ(m_observer.events().last(), QStringLiteral("Refresh User Data"));
}

TEST_F(CacheDb, RefreshPeriodComesFromSettingEight)
{
    exec(QStringLiteral("UPDATE SYSSETTING SET SYS_VALUE='15' WHERE SYS_ID=8"));
    EXPECT_TRUE(m_zoneCache->InitializeAutoRefreshDB());
    EXPECT_EQ(m_zoneCache->refreshMinutes(), 15);
    EXPECT_TRUE(m_zoneCache->autoRefreshActive());
    EXPECT_EQ(m_observer.panels().value(3), QStringLiteral("  Refresh Rate : Every 15 Minutes"));

    for (const char* unusable : {"soon", "0"}) {
        exec(QStringLiteral("UPDATE SYSSETTING SET SYS_VALUE=? WHERE SYS_ID=8"), {QString::fromLatin1(unusable)});
        EXPECT_FALSE(m_zoneCache->InitializeAutoRefreshDB()) << unusable;
        EXPECT_FALSE(m_zoneCache->autoRefreshActive());
    }
    exec(QStringLiteral("DELETE FROM SYSSETTING WHERE SYS_ID=8"));
    EXPECT_FALSE(m_zoneCache->InitializeAutoRefreshDB());
    EXPECT_EQ(m_observer.panels().value(3), QStringLiteral("  Refresh Rate : Failed to Initialize."));
}

TEST_F(CacheDb, UncacheUserOnlyWhileTheServiceRuns)
{
    addUser(12, 0, 1);
    addTemplate(12, 0, templateText(1));
    addTemplate(12, 1, templateText(2));
    ASSERT_TRUE(m_zoneCache->LoadZoneTemplates(QStringLiteral("1")).ok());
    EXPECT_FALSE(m_zoneCache->UncacheUser(QStringLiteral("00012")));
    m_zoneCache->setServiceRunning(true);
    EXPECT_FALSE(m_zoneCache->UncacheUser(QStringLiteral("abc")));
    EXPECT_TRUE(m_zoneCache->UncacheUser(QStringLiteral("00012")));
    EXPECT_EQ(heldBy(12), 0);
}

TEST_F(CacheDb, TemplatesOfRealImagesLoadedByZoneFindTheirFinger)
{
    const QString folder = QStringLiteral(TAVO_FINGERPRINTS_DIR "/fvc2002/DB1_B");
    if (!QFileInfo(folder + QStringLiteral("/101_1.tif")).exists())
        GTEST_SKIP() << "no FVC2002 DB1_B images in " << folder.toStdString();
    addZone(1);
    for (int finger = 101; finger <= 104; ++finger) {
        const std::string image = (folder + QStringLiteral("/%1_1.tif").arg(finger)).toStdString();
        ASSERT_TRUE(m_engine.LoadImageFile(image).ok()) << image;
        auto text = m_engine.FetchTemplateStr();
        ASSERT_TRUE(text.ok()) << text.error().message;
        // Finger 104 belongs to a user of another zone.
        addUser(finger, 0, finger == 104 ? 2 : 1);
        addTemplate(finger, 0, QString::fromStdString(*text));
    }
    ASSERT_TRUE(m_zoneCache->LoadZoneTemplates(QStringLiteral("1")).ok());
    EXPECT_EQ(m_zoneCache->counters().fingerprintCount, 3);
    EXPECT_EQ(m_zoneCache->counters().badTemplateCount, 0);

    // The loaded templates are searchable: another impression of each finger of the zone finds its
    // user, and the other zone's finger is never answered with its own user.
    const auto answers = [&](int finger) {
        QList<int> found;
        for (int impression = 2; impression <= 4; ++impression) {
            const std::string probe = (folder + QStringLiteral("/%1_%2.tif").arg(finger).arg(impression)).toStdString();
            if (!m_engine.LoadImageFile(probe).ok())
                continue;
            auto ver = m_engine.FetchVerTemplate();
            int score = 0;
            auto user = ver.ok() ? m_engine.SearchFPCacheDB(m_cache->handle(), *ver, score) : fp::Result<int>(ver.error());
            found << (user.ok() ? *user : -1);
        }
        return found;
    };
    for (int finger : {101, 102, 103})
        EXPECT_TRUE(answers(finger).contains(finger)) << "finger " << finger;
    EXPECT_FALSE(answers(104).contains(104));
}

} // namespace
} // namespace tavo::test
