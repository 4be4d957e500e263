#pragma once
// Image readers through libfprint: the first reader that can capture images is opened and captures
// press after press. libfprint's virtual image reader (FP_VIRTUAL_IMAGE=<unix socket>) serves tests
// and demos. All libfprint work, and every handler, runs on the scanner's own thread, which runs a
// GLib main loop of its own so that it never depends on the host program's event loop.
#include "sensor/Scanner.h"

#include <memory>

namespace fp {

class FprintScanner final : public Scanner {
public:
    FprintScanner();
    ~FprintScanner() override;

    // False when this build has no libfprint.
    static bool available();

    ScannerStart start(ScannerHandlers handlers) override;
    void stop() override;
    std::string serial() const override;
    std::string lastError() const override;

private:
    struct Worker;
    std::unique_ptr<Worker> m_worker;
};

} // namespace fp
