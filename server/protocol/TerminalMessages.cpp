/*
 * Maps a command code to the size of the fixed part of its request and says which codes are known
 * and which carry an image; the request decoder and the request encoder both take their sizes from
 * these.
 */
#include "TerminalMessages.h"

namespace tavo::protocol {

std::size_t fixedRequestSize(std::uint16_t command)
{
    switch (command) {
    case 1: return kHeaderSize + 1 + 4 + 4;     // TerminalNo, UserId, ImageSize
    // Example: command 2 gives 6 + 1 + 4 + 4 + 1 = 16 bytes, the largest fixed part and the size
    // of the decoder's fixed buffer.
    case 2: return kHeaderSize + 1 + 4 + 4 + 1; // ... and SampleNo
    case 3: return kHeaderSize + 1;
    case 4: return kHeaderSize + 1 + 4;
    case 5: return kHeaderSize + 1;
    case 6: return kHeaderSize + 1 + 4;
    default: return kHeaderSize;
    }
}

bool isKnownCommand(std::uint16_t command) { return command >= 1 && command <= 6; }

bool carriesImage(std::uint16_t command) { return command == 1 || command == 2; }

} // namespace tavo::protocol
