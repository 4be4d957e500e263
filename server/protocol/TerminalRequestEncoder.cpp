/*
 * Turns a TerminalRequest into the bytes a terminal sends, in the layout the request decoder
 * reads: Length, Command, then the command's fields and its image. The per-command helpers fill a
 * request through makeRequest and pass it to encodeTerminalRequest, which takes its sizes from
 * fixedRequestSize and carriesImage.
 */
#include "TerminalRequestEncoder.h"

#include "LittleEndian.h"

namespace tavo::protocol {

std::vector<std::uint8_t> encodeTerminalRequest(const TerminalRequest& request)
{
    std::vector<std::uint8_t> out;
    const std::size_t fixed = fixedRequestSize(request.command);
    const bool image = carriesImage(request.command);
    out.reserve(fixed + (image ? request.image.size() : 0));
    // Length counts every byte after its own four and is computed here, never taken from
    // request.length. For example, a verify request with a 100-byte image gives 15 - 4 + 100 =
    // 111, and an unknown code gives 2.
    const std::size_t following = fixed - 4 + (image ? request.image.size() : 0);
    appendI32(out, static_cast<std::int32_t>(following));
    appendU16(out, request.command);
    // Unknown codes stop after the header, matching the two bytes that Length announced for them.
    if (!isKnownCommand(request.command))
        return out;
    out.push_back(request.terminalNo);
    const std::uint16_t command = request.command;
    // The same four commands as in the decoder carry UserId; for command 6 it holds the card
    // number.
    if (command == 1 || command == 2 || command == 4 || command == 6)
        appendU32(out, request.userId);
    if (image) {
        // ImageSize is taken from the vector's size, so it always matches the image bytes that
        // follow.
        appendI32(out, static_cast<std::int32_t>(request.image.size()));
        if (command == 2)
            out.push_back(request.sampleNo);
        out.insert(out.end(), request.image.begin(), request.image.end());
    }
    return out;
}

namespace {
// Leaves sampleNo and the image empty; the callers that need them set them afterwards.
TerminalRequest makeRequest(TerminalCommand command, std::uint8_t terminalNo, std::uint32_t userId = 0)
{
    TerminalRequest request;
    request.command = static_cast<std::uint16_t>(command);
    request.terminalNo = terminalNo;
    request.userId = userId;
    return request;
}
} // namespace

std::vector<std::uint8_t> encodeVerifyRequest(std::uint8_t terminalNo, std::uint32_t userId,
                                              std::span<const std::uint8_t> image)
{
    TerminalRequest request = makeRequest(TerminalCommand::VerifyTemplate, terminalNo, userId);
    request.image.assign(image.begin(), image.end());
    return encodeTerminalRequest(request);
}

std::vector<std::uint8_t> encodeRegisterRequest(std::uint8_t terminalNo, std::uint32_t userId,
                                                std::uint8_t sampleNo, std::span<const std::uint8_t> image)
{
    TerminalRequest request = makeRequest(TerminalCommand::RegisterTemplate, terminalNo, userId);
    request.sampleNo = sampleNo;
    request.image.assign(image.begin(), image.end());
    return encodeTerminalRequest(request);
}

std::vector<std::uint8_t> encodeNextUserIdRequest(std::uint8_t terminalNo)
{
    return encodeTerminalRequest(makeRequest(TerminalCommand::RetrieveUserId, terminalNo));
}

std::vector<std::uint8_t> encodeCheckUserIdRequest(std::uint8_t terminalNo, std::uint32_t userId)
{
    return encodeTerminalRequest(makeRequest(TerminalCommand::ValidateUserId, terminalNo, userId));
}

std::vector<std::uint8_t> encodeDnsRequest(std::uint8_t terminalNo)
{
    return encodeTerminalRequest(makeRequest(TerminalCommand::RetrieveDns, terminalNo));
}

std::vector<std::uint8_t> encodeCardRequest(std::uint8_t terminalNo, std::uint32_t cardNo)
{
    return encodeTerminalRequest(makeRequest(TerminalCommand::CardVerification, terminalNo, cardNo));
}

} // namespace tavo::protocol
