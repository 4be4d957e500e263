/*
 * Runs the control's enrollment, reads its "RegisterTemplate" text and writes it to TAVO/TEMP_FGR
 * under SOFTWARE; a failed enrollment, empty text or failed open writes nothing and returns false.
 */
#include "Registration.h"

#include "SettingsStore.h"
#include "zent/ZentMain.h"

namespace registration {

bool enrollAndHandBack(zent::ZentMain& control, tavo::SettingsStore& store)
{
    if (!control.Register())
        return false;
    const QString text = control.property("RegisterTemplate").toString();
    if (text.isEmpty() || !store.RegOpen(QStringLiteral("SOFTWARE")).ok())
        return false;
    const bool written = store.RegWrite(QStringLiteral("TAVO"), QStringLiteral("TEMP_FGR"), text).ok();
    store.RegClose();
    return written;
}

} // namespace registration
