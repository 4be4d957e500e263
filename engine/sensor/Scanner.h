#pragma once
// A finger scanner as the engine sees it: it is started with handlers and hands over every press as an
// image, from a thread of its own (each implementation says which).
#include "core/Image.h"

#include <functional>
#include <string>

namespace fp {

enum class ScannerStart { Ready = 0, NoSupport = 1, NoReader = 2 };

struct ScannerHandlers {
    std::function<void(Image)> onImage;
    std::function<void()> onFingerTouching;
    std::function<void()> onFingerLeaving;
    std::function<void(const std::string&)> onError; // a press that could not be read; capture goes on
};

class Scanner {
public:
    virtual ~Scanner() = default;
    // Blocks until the reader is open (or known to be missing); handlers are called only after Ready.
    virtual ScannerStart start(ScannerHandlers handlers) = 0;
    // Blocks until no handler runs any more; a handler must not call stop() itself.
    virtual void stop() = 0;
    // The reader's identity while started, "" otherwise.
    virtual std::string serial() const = 0;
    // Why the last start() did not give Ready.
    virtual std::string lastError() const = 0;
};

} // namespace fp
