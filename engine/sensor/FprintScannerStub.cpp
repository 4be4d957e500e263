// Used when the build machine has no libfprint: there is then no scanner support at all.
#include "sensor/FprintScanner.h"

namespace fp {

struct FprintScanner::Worker {};

FprintScanner::FprintScanner() = default;
FprintScanner::~FprintScanner() = default;
bool FprintScanner::available() { return false; }
ScannerStart FprintScanner::start(ScannerHandlers) { return ScannerStart::NoSupport; }
void FprintScanner::stop() {}
std::string FprintScanner::serial() const { return {}; }
std::string FprintScanner::lastError() const { return "built without libfprint"; }

} // namespace fp
