/*
 * Integration tests for reading terminal details and for storing terminal rows. Each test returns
 * early when the fixture has no storage. ConnectTerminal runs against an InfoService started on a
 * loopback address, or against an address where nothing answers. It fills the TerminalRecord
 * passed to it, reports progress through the caption callback, and returns an outcome whose read
 * flag and texts the tests check. TerminalStore then saves, lists, looks up and removes DEVICE
 * rows, which the tests confirm with direct SQL through scalar.
 */
#include "InfoService.h"
#include "RecordsFixture.h"
#include "TerminalDetails.h"
#include "TerminalSdk.h"
#include "TerminalStore.h"

namespace tavo::test {
namespace {

using admin::TerminalRecord;

// Loopback addresses of this program's simulated terminals; nothing listens on the last one.
const QString kTerminalIp = QStringLiteral("127.0.0.151");
const QString kSilentIp = QStringLiteral("127.0.0.159");

class TerminalRecordsTest : public RecordsFixture {};

TEST_F(TerminalRecordsTest, readsDetailsFromTheInformationService)
{
    // Without storage the test ends here and records no failure.
    if (!m_storage)
        return;
    InfoService service;
    ASSERT_TRUE(service.start(kTerminalIp));
    admin::TerminalSdk sdk;
    TerminalRecord record;
    record.ip = kTerminalIp;
    record.devId = QStringLiteral("3");
    QStringList captions;
    // The flag is true here, and with it the serial number, firmware, model and validity are all
    // read and infoText is set.
    const auto outcome = admin::ConnectTerminal(sdk, record, true, [&](const QString& c) { captions << c; });
    EXPECT_TRUE(outcome.read);
    EXPECT_EQ(record.serialNumber, QStringLiteral("SN-4711"));
    EXPECT_EQ(record.firmware, QStringLiteral("2.1"));
    EXPECT_EQ(record.model, QStringLiteral("T5"));
    EXPECT_EQ(record.valid, QStringLiteral("Y"));
    EXPECT_EQ(outcome.infoText, QStringLiteral("Read Terminal Details Successed."));
    // The captions start with a connecting title that names the address, pass through one title
    // per step, and end with the plain title.
    EXPECT_EQ(captions.first(), QStringLiteral("Terminal Management - Connecting To Terminal 127.0.0.151"));
    EXPECT_TRUE(captions.contains(QStringLiteral("Terminal Management - Reading Serial Number")));
    EXPECT_EQ(captions.last(), QStringLiteral("Terminal Management"));

    // Save reads the serial number only.
    TerminalRecord saved;
    saved.ip = kTerminalIp;
    saved.devId = QStringLiteral("3");
    // Same device and same service with the flag false: only serialNumber is filled and no info
    // text comes back.
    const auto fromSave = admin::ConnectTerminal(sdk, saved, false, [](const QString&) {});
    EXPECT_TRUE(fromSave.read);
    EXPECT_EQ(saved.serialNumber, QStringLiteral("SN-4711"));
    EXPECT_TRUE(saved.firmware.isEmpty());
    EXPECT_TRUE(fromSave.infoText.isEmpty());
}

TEST_F(TerminalRecordsTest, anUnreachableTerminalIsNotReadAndItsSerialNumberIsNeverCompared)
{
    if (!m_storage)
        return;
    admin::TerminalSdk sdk(500);
    TerminalRecord record;
    record.ip = kSilentIp;
    record.devId = QStringLiteral("4");
    QStringList captions;
    // Nothing listens on kSilentIp, so the connect fails and the caption names the address.
    const auto outcome = admin::ConnectTerminal(sdk, record, false, [&](const QString& c) { captions << c; });
    EXPECT_FALSE(outcome.read);
    EXPECT_EQ(outcome.errorText, QStringLiteral("Connect Terminal Failed"));
    EXPECT_TRUE(captions.contains(QStringLiteral("Terminal Management - Connect to 127.0.0.159 failed.")));
    // With read false the serial number is not required to be unique, so an unreached terminal is
    // not refused over its empty serial number.
    EXPECT_FALSE(admin::serialNumberMustBeUnique(outcome, record));

    // Two terminals saved without details both keep an empty serial number, and both are stored 'N'.
    admin::TerminalStore store(*m_storage);
    for (int devId : {4, 5}) {
        TerminalRecord r;
        r.ip = QStringLiteral("127.0.0.%1").arg(150 + devId);
        r.devId = QString::number(devId);
        r.valid = QStringLiteral("N");
        ASSERT_TRUE(store.save(r));
        // save writes the new row's key back into r.id.
        EXPECT_GT(r.id, 0);
    }
    // Both rows share DEV_SN '', so an empty serial number may repeat.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DEVICE WHERE DEV_SN='' AND DEV_VALID='N'")), QStringLiteral("2"));
}

TEST_F(TerminalRecordsTest, aTerminalNumberThatIsNotAWholeNumberEndsTheReadBeforeConnecting)
{
    if (!m_storage)
        return;
    admin::TerminalSdk sdk(500);
    TerminalRecord record;
    record.ip = kSilentIp;
    // "x1" is not a whole number, so the read ends before any caption is sent, that is, before any
    // connect attempt.
    record.devId = QStringLiteral("x1");
    QStringList captions;
    const auto outcome = admin::ConnectTerminal(sdk, record, true, [&](const QString& c) { captions << c; });
    EXPECT_FALSE(outcome.read);
    EXPECT_TRUE(captions.isEmpty());
    // Both texts begin with a fixed prefix followed by a detail.
    EXPECT_TRUE(outcome.errorText.startsWith(QStringLiteral("Read Terminal Details Failed\n\rError : ")));
    EXPECT_TRUE(outcome.sysLogText.startsWith(QStringLiteral("Terminal Read Terminal Data Failed. Error:")));
}

TEST_F(TerminalRecordsTest, aSerialNumberReadBelongsToOneTerminalOnly)
{
    if (!m_storage)
        return;
    // One zone, one server in it, and one device on that server with serial SN-1; list() joins
    // them so each row also carries the server and zone names.
    addZone(1);
    addServer(1, 1);
    addDevice(1, QStringLiteral("127.0.0.152"), 1, QStringLiteral("SN-1"));
    admin::TerminalStore store(*m_storage);
    auto rows = store.list();
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), 1);
    const TerminalRecord own = rows->first().record;
    EXPECT_EQ(rows->first().serverName, QStringLiteral("svr1"));
    EXPECT_EQ(rows->first().zoneName, QStringLiteral("zone1"));
    EXPECT_EQ(own.serverId, QStringLiteral("1"));

    // Its own unchanged number passes, another row with it does not.
    EXPECT_FALSE(*store.serialNumberTaken(QStringLiteral("SN-1"), own.id));
    EXPECT_TRUE(*store.serialNumberTaken(QStringLiteral("SN-1"), 0));
    // The quotes are matched as part of the value, so this text matches no row.
    EXPECT_FALSE(*store.serialNumberTaken(QStringLiteral("SN-1' OR '1'='1"), 0));

    // An empty server box stores '0'.
    TerminalRecord edited = own;
    // With an empty serverId the row is saved with SVR_ID 0, as the query below checks.
    edited.serverId.clear();
    ASSERT_TRUE(store.save(edited));
    EXPECT_EQ(scalar(QStringLiteral("SELECT SVR_ID FROM DEVICE WHERE ID=?"), {own.id}), QStringLiteral("0"));
    EXPECT_EQ(*store.idByIp(QStringLiteral("127.0.0.152")), own.id);
    // Removing by id leaves DEVICE empty.
    ASSERT_TRUE(store.remove(own.id));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DEVICE")), QStringLiteral("0"));
}

} // namespace
} // namespace tavo::test
