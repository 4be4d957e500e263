/*
 * Implements the terminal client as one blocking exchange. Opening a connection connects over TCP,
 * sends a single information request, decodes the reply, disconnects and keeps the decoded fields.
 * The read operations only copy from those kept fields, so they succeed only between a successful
 * open and the next close or open. One deadline, started before connecting, bounds the connect and
 * every wait for reply bytes together.
 */
#include "TerminalSdk.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>

namespace tavo::admin {
namespace {

QString describeStatus(protocol::ParseStatus status)
{
    const std::string_view text = protocol::describe(status);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

bool TerminalSdk::OpenNetworkConnection(const QString& ip, quint16 port)
{
    // Dropping the earlier fields first means a failed open leaves every read returning false.
    CloseConnection();
    m_lastError.clear();
    const QHostAddress address(ip.trimmed());
    if (address.isNull()) {
        m_lastError = QStringLiteral("not an IP address: ") + ip;
        return false;
    }
    QDeadlineTimer deadline(m_timeoutMs);
    QTcpSocket socket;
    socket.connectToHost(address, port != 0 ? port : m_port);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
        m_lastError = socket.errorString();
        return false;
    }
    const std::string request = protocol::encodeTerminalInfoRequest();
    socket.write(request.data(), static_cast<qint64>(request.size()));

    protocol::TerminalInfoDecoder decoder;
    // Bytes already buffered are decoded without waiting. The loop ends as soon as the decoder
    // reports anything other than NeedMore, whether the reply is complete or not.
    while (decoder.status() == protocol::ParseStatus::NeedMore) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            m_lastError = deadline.hasExpired() ? QStringLiteral("no answer in time") : socket.errorString();
            socket.abort();
            return false;
        }
        const QByteArray chunk = socket.readAll();
        decoder.feed(std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())));
    }
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.abort();
    if (decoder.status() != protocol::ParseStatus::Complete) {
        // A refusal text from the terminal takes precedence over the generic status description.
        m_lastError = decoder.refusal().empty() ? describeStatus(decoder.status())
                                                : QStringLiteral("refused: ") + QString::fromStdString(decoder.refusal());
        return false;
    }
    m_info = decoder.info();
    return true;
}

bool TerminalSdk::hand(const std::string& value, QString& text)
{
    // An empty field counts as not read and leaves text untouched.
    if (value.empty())
        return false;
    text = QString::fromStdString(value);
    return true;
}

bool TerminalSdk::ReadSerialNumber(int, QString& text) const
{
    return m_info && hand(m_info->serialNumber, text);
}

bool TerminalSdk::ReadFirmwareVersion(int, QString& text) const
{
    return m_info && hand(m_info->firmwareVersion, text);
}

bool TerminalSdk::ReadProductModel(int, QString& text) const
{
    return m_info && hand(m_info->productModel, text);
}

} // namespace tavo::admin
