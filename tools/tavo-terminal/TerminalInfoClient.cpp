/*
 * Asks a terminal for its information over one connection. It sends the request line and feeds
 * each received chunk to a TerminalInfoDecoder until the decoder stops needing more. A complete
 * decode returns the TerminalInfo; any other end becomes an error naming the target.
 */
#include "TerminalInfoClient.h"

#include "ClientConnection.h"

namespace tavo::terminal {

fp::Result<protocol::TerminalInfo> askTerminalInfo(const Endpoint& endpoint)
{
    ClientConnection connection(endpoint);
    if (auto opened = connection.open(); !opened)
        return opened.error();
    const std::string request = protocol::encodeTerminalInfoRequest();
    if (auto sent = connection.send(request.data(), request.size()); !sent)
        return sent.error();

    const std::string& target = connection.target();
    protocol::TerminalInfoDecoder decoder;
    while (decoder.status() == protocol::ParseStatus::NeedMore) {
        switch (connection.waitForData()) {
        case ClientConnection::Wait::TimedOut:
            return fp::makeError(fp::ErrorCode::IoError, "no answer from " + target + " in time");
        case ClientConnection::Wait::Closed:
            return fp::makeError(fp::ErrorCode::CorruptData, "terminal " + target + " closed before a full answer");
        case ClientConnection::Wait::Data: break;
        }
        const QByteArray chunk = connection.readAll();
        // The feed result is not checked here; the loop condition reads the decoder's status, so
        // an error also ends the loop.
        decoder.feed(std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())));
    }
    // When the terminal sent a refusal text, that text is reported in preference to the generic
    // status description.
    if (decoder.status() != protocol::ParseStatus::Complete) {
        const std::string reason = decoder.refusal().empty() ? std::string(protocol::describe(decoder.status()))
                                                             : "refused: " + decoder.refusal();
        return fp::makeError(fp::ErrorCode::CorruptData, "answer from " + target + ": " + reason);
    }
    return decoder.info();
}

} // namespace tavo::terminal
