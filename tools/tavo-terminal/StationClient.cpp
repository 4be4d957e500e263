/*
 * Runs one blocking station-port exchange. It opens a ClientConnection and writes the encoded
 * request. Arriving chunks are fed to a StationReplyDecoder built for the command number until it
 * stops needing more, and the decoded lines are returned. A timeout, an early close and a decoding
 * error each become an error naming the target.
 */
#include "StationClient.h"

#include "ClientConnection.h"
#include "StationCodec.h"

namespace tavo::terminal {

fp::Result<std::vector<std::string>> StationClient::exchange(int command, const std::string& requestBytes) const
{
    ClientConnection connection(m_endpoint);
    if (auto opened = connection.open(); !opened)
        return opened.error();
    if (auto sent = connection.send(requestBytes.data(), requestBytes.size()); !sent)
        return sent.error();

    const std::string& target = connection.target();
    protocol::StationReplyDecoder decoder(command);
    // A decoder that does not start in NeedMore skips reading entirely, so the connection is
    // closed right after the write.
    while (decoder.status() == protocol::ParseStatus::NeedMore) {
        switch (connection.waitForData()) {
        case ClientConnection::Wait::TimedOut:
            return fp::makeError(fp::ErrorCode::IoError, "no reply from " + target + " in time");
        case ClientConnection::Wait::Closed:
            return fp::makeError(fp::ErrorCode::CorruptData,
                                 "server " + target + " closed the connection without a full reply");
        case ClientConnection::Wait::Data: break;
        }
        // Each chunk is fed as it comes, so a reply split over several reads is assembled by the
        // decoder, not here.
        const QByteArray chunk = connection.readAll();
        const auto r = decoder.feed(std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())));
        if (protocol::isError(r.status))
            return fp::makeError(fp::ErrorCode::CorruptData, "reply from " + target + ": " + std::string(protocol::describe(r.status)));
    }
    connection.close();
    return decoder.lines();
}

} // namespace tavo::terminal
