#pragma once
// `InitSensor` / `RegInitSensor`: the scanner started when it is not yet running, and the hint that
// says how that went.
#include <QString>

namespace fp {
class FpEngineX;
}

namespace tavo::client {

inline constexpr char kPressFinger[] = "Press finger flatware";

struct SensorStart {
    bool active = false; // the scanner runs now
    QString hint;        // empty when the engine's answer has no hint of its own
};

SensorStart startSensor(fp::FpEngineX& engine);

} // namespace tavo::client
