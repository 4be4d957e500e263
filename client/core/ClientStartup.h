#pragma once
// What the program does before any window: the one-instance rule and the scanner's image folder.
#include <QStringList>

#include "ClientSettings.h"
#include "Prompt.h"
#include "SingleInstance.h"

namespace fp {
class FpEngineX;
}

namespace tavo::client {

// True when this is the only station program of the user; otherwise the warning has been shown.
bool claimInstance(SingleInstance& instance, Prompt& prompt);

struct ClientOptions {
    QString imageFolder; // --image-folder: each image file appearing there is one press
    QString from;        // --from: the station's own address to connect from
    bool help = false;
    QString error;
};
ClientOptions parseOptions(const QStringList& arguments);
QString usageText();
// Points the engine's scanner at the folder scanner when one was named, and the connection at the
// station address.
void applyOptions(const ClientOptions& options, fp::FpEngineX& engine, ClientSettings& settings);

} // namespace tavo::client
