// registration: the enrollment program the console starts for a new or replaced fingerprint. No
// arguments; ends when the enrollment dialog closes. On success the template's text is in "TEMP_FGR"
// of the TAVO settings store.
#include <QApplication>

#include "Registration.h"
#include "SettingsStore.h"
#include "zent/ZentMain.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("registration"));
    zent::ZentMain control; // stays hidden: only its dialog is shown
    tavo::SettingsStore store;
    return registration::enrollAndHandBack(control, store) ? 0 : 1;
}
