/*
 * Runs one blocking terminal-port request. It opens a ClientConnection, writes the request bytes,
 * then reads chunks until the TerminalReplyDecoder completes, an error appears or the connection
 * times out or closes. The first bytes are also kept aside, because the server may answer with a
 * busy line instead of a reply. That line is reported as its own error before decoding goes any
 * further.
 */
#include "TerminalClient.h"

#include "ClientConnection.h"
#include "TerminalReplyDecoder.h"

namespace tavo::terminal {

fp::Result<std::vector<std::uint8_t>> TerminalClient::exchange(const std::vector<std::uint8_t>& request) const
{
    ClientConnection connection(m_endpoint);
    if (auto opened = connection.open(); !opened)
        return opened.error();
    if (auto sent = connection.send(reinterpret_cast<const char*>(request.data()), request.size()); !sent)
        return sent.error();

    const std::string& target = connection.target();
    protocol::TerminalReplyDecoder decoder;
    std::size_t received = 0;
    QByteArray head; // the first bytes, to tell the busy line from a broken reply
    // The loop has no normal exit: every path leaves through a return with the body or an error.
    while (true) {
        switch (connection.waitForData()) {
        case ClientConnection::Wait::TimedOut:
            return fp::makeError(fp::ErrorCode::IoError, "no reply from " + target + " in time");
        case ClientConnection::Wait::Closed:
            // Separates a close with nothing received (CorruptData) from a close after part of a
            // reply (IoError).
            if (received == 0)
                return fp::makeError(fp::ErrorCode::CorruptData, "server " + target + " closed the connection without a reply");
            return fp::makeError(fp::ErrorCode::IoError, "server " + target + " closed the connection mid-reply");
        case ClientConnection::Wait::Data: break;
        }
        const QByteArray chunk = connection.readAll();
        received += static_cast<std::size_t>(chunk.size());
        // Keeps up to 64 bytes across chunks, so a busy code split between two reads is still
        // recognised on the next one.
        if (head.size() < 64)
            head += chunk.left(64 - head.size());
        // Checked before the chunk reaches the decoder, on every chunk. The error shows the line
        // up to the first carriage return, or all the kept bytes when none has arrived yet.
        if (head.startsWith(QByteArray::fromRawData(protocol::kBusyReplyCode.data(), qsizetype(protocol::kBusyReplyCode.size())))) {
            const QByteArray line = head.left(head.indexOf('\r') < 0 ? head.size() : head.indexOf('\r'));
            return fp::makeError(fp::ErrorCode::IoError, "server " + target + " is busy: " + line.toStdString());
        }
        const auto r = decoder.feed(
            std::span(reinterpret_cast<const std::uint8_t*>(chunk.constData()), static_cast<std::size_t>(chunk.size())));
        // The body is returned as soon as the decoder completes; any bytes after it in the same
        // chunk are not looked at.
        if (r.status == protocol::ParseStatus::Complete)
            return decoder.body();
        if (protocol::isError(r.status))
            return fp::makeError(fp::ErrorCode::CorruptData, "reply from " + target + ": " + std::string(protocol::describe(r.status)));
    }
}

} // namespace tavo::terminal
