#pragma once
// tavoserver's command line.
#include <QCoreApplication>
#include <QString>

#include "ServerListeners.h"

namespace tavo {

struct ServerOptions {
    QString localIp;     // --local-ip; empty: the LocalIp setting, else the machine's address
    QString logFolder;   // --log-folder; empty: the LogFolder setting, else the default
    bool headless = false;
    ListenerPorts ports; // --terminal-port, --station-port, --discovery-port, --discovery-reply-port
};

// Parses the arguments; prints help, version or a usage error and exits as QCommandLineParser does.
ServerOptions parseServerOptions(const QCoreApplication& app);

// Windows need a display: without one the service runs headless whatever was asked.
bool displayAvailable();

} // namespace tavo
