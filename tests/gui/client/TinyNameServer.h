#pragma once
// A name server for one test: answers A queries on UDP port 53 of a loopback address from a table,
// NXDOMAIN for any other name.
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QUdpSocket>

namespace tavo::client::test {

class TinyNameServer : public QObject {
public:
    explicit TinyNameServer(QHash<QByteArray, QHostAddress> records) : m_records(std::move(records))
    {
        connect(&m_socket, &QUdpSocket::readyRead, this, [this] { answer(); });
    }
    bool listen(const QHostAddress& address) { return m_socket.bind(address, 53); }
    QString errorString() const { return m_socket.errorString(); }
    int queries() const { return m_queries; }

private:
    void answer()
    {
        while (m_socket.hasPendingDatagrams()) {
            QHostAddress peer;
            quint16 port = 0;
            QByteArray query(int(m_socket.pendingDatagramSize()), '\0');
            m_socket.readDatagram(query.data(), query.size(), &peer, &port);
            if (query.size() < 12)
                continue;
            ++m_queries;
            // The question: labels up to the zero byte, then type and class.
            QByteArray name;
            int at = 12;
            while (at < query.size() && query[at] != 0) {
                const int length = quint8(query[at]);
                if (!name.isEmpty())
                    name += '.';
                name += query.mid(at + 1, length);
                at += length + 1;
            }
            const int questionEnd = at + 5;
            if (questionEnd > query.size())
                continue;
            const auto found = m_records.constFind(name.toLower());
            QByteArray reply = query.left(questionEnd);
            reply[2] = char(0x81); // response, recursion desired
            reply[3] = char(found == m_records.constEnd() ? 0x83 : 0x80); // recursion available, NXDOMAIN or no error
            reply[6] = 0;
            reply[7] = char(found == m_records.constEnd() ? 0 : 1); // answer count
            reply[8] = reply[9] = reply[10] = reply[11] = 0;
            if (found != m_records.constEnd()) {
                const quint32 ip = found->toIPv4Address();
                reply += QByteArray::fromHex("c00c000100010000003c0004");
                reply += char(ip >> 24);
                reply += char(ip >> 16);
                reply += char(ip >> 8);
                reply += char(ip);
            }
            m_socket.writeDatagram(reply, peer, port);
        }
    }

    QHash<QByteArray, QHostAddress> m_records;
    QUdpSocket m_socket;
    int m_queries = 0;
};

} // namespace tavo::client::test
