#pragma once
// The enrollment program's one job: show the control's enrollment dialog for one finger and hand the
// template back through "TEMP_FGR" of the TAVO settings store (nothing is written when no finger was
// enrolled).
namespace tavo {
class SettingsStore;
}
namespace zent {
class ZentMain;
}

namespace registration {

// True when a template was enrolled and written.
bool enrollAndHandBack(zent::ZentMain& control, tavo::SettingsStore& store);

} // namespace registration
