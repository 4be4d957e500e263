/*
 * Starts the scanner engine only when it is not running yet, and turns the engine's start code
 * into the hint the screens show.
 */
#include "SensorStart.h"

#include "api/FpEngineX.h"

namespace tavo::client {

SensorStart startSensor(fp::FpEngineX& engine)
{
    if (engine.Active())
        return {true, QString::fromLatin1(kPressFinger)};
    const int started = engine.StartEngine();
    SensorStart result;
    switch (started) {
    case fp::StartReady: result.hint = QString::fromLatin1(kPressFinger); break;
    case fp::StartNoScannerSupport: result.hint = QStringLiteral("ZENT scanner driver not installed."); break;
    case fp::StartNoReader: result.hint = QStringLiteral("Not connected to ZENT scanner."); break;
    default: break;
    }
    // Any answer but StartReady stops the engine again, and active is then read back from the
    // engine rather than assumed.
    if (started != fp::StartReady)
        engine.StopEngine();
    result.active = engine.Active();
    return result;
}

} // namespace tavo::client
