/*
 * Reads one terminal's details into its record through the SDK. It reports each stage through the
 * caption callback and returns the result and the operator's texts in the outcome. The terminal
 * number is parsed first, and a failed parse returns before any connection is tried. Opening the
 * connection fetches every detail at once, and the reads then copy them into the record. Every
 * return after the connection attempt resets the caption to the bare title.
 */
#include "TerminalDetails.h"

#include "TerminalSdk.h"

namespace tavo::admin {

TerminalReadOutcome ConnectTerminal(TerminalSdk& sdk, TerminalRecord& record, bool interactive,
                                    const std::function<void(const QString&)>& caption)
{
    TerminalReadOutcome outcome;
    const QString base = QString::fromLatin1(kTerminalCaption);
    bool whole = false;
    // The trimmed text must parse as a whole integer: "12" passes, while "12a" or an empty box
    // fails, and the untrimmed text goes into both messages.
    const int number = record.devId.trimmed().toInt(&whole);
    if (!whole) {
        const QString message = QStringLiteral("'%1' is not a valid integer value").arg(record.devId);
        outcome.sysLogText = QStringLiteral("Terminal Read Terminal Data Failed. Error:EConvertError-") + message;
        outcome.errorText = QStringLiteral("Read Terminal Details Failed\n\rError : ") + message;
        return outcome;
    }
    const QString ip = record.ip.trimmed();
    caption(base + QStringLiteral(" - Connecting To Terminal ") + ip);
    if (!sdk.OpenNetworkConnection(ip)) {
        caption(base + QStringLiteral(" - Connect to ") + ip + QStringLiteral(" failed."));
        outcome.errorText = QStringLiteral("Connect Terminal Failed");
        sdk.CloseConnection();
        caption(base);
        return outcome;
    }
    caption(base + QStringLiteral(" - Reading Serial Number"));
    QString text;
    if (sdk.ReadSerialNumber(number, text)) {
        record.serialNumber = text;
        outcome.serialRead = true;
    }
    // The record is marked valid once the terminal answered, even when no serial number came back;
    // serialRead then stays false, so Save does not compare the serial.
    record.valid = QStringLiteral("Y");
    if (interactive) {
        caption(base + QStringLiteral(" - Reading Firmware Version"));
        // text is reused from the serial read, and a failed read leaves the record's field as it
        // was.
        if (sdk.ReadFirmwareVersion(number, text))
            record.firmware = text;
        caption(base + QStringLiteral(" - Reading Product Model"));
        if (sdk.ReadProductModel(number, text))
            record.model = text;
    }
    sdk.CloseConnection();
    if (interactive) {
        caption(base + QStringLiteral(" - Read Terminal Details Successed."));
        outcome.infoText = QStringLiteral("Read Terminal Details Successed.");
    }
    outcome.read = true;
    caption(base);
    return outcome;
}

} // namespace tavo::admin
