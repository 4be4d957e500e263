/*
 * Reads the command line into a ClientOptions, enforces the one-instance rule, and hands the
 * parsed options to the engine and the settings. parseOptions checks each value as it reads it,
 * including whether the folder exists and whether the address is IPv4, and stops at the first
 * problem it finds. applyOptions is meant to run on options that carry no error.
 */
#include "ClientStartup.h"

#include "ClientTexts.h"
#include "api/FpEngineX.h"

#include <QDir>
#include <QHostAddress>

namespace tavo::client {

bool claimInstance(SingleInstance& instance, Prompt& prompt)
{
    if (instance.acquire())
        return true;
    // The warning is shown here, so a caller that gets false only has to stop.
    prompt.show(PromptKind::Warning, QString::fromLatin1(kAlreadyRunning));
    return false;
}

QString usageText()
{
    return QStringLiteral(
        "Usage: tavoclient [--image-folder DIR] [--from ADDRESS]\n"
        "  --image-folder DIR  take every image file that appears in DIR as a finger press\n"
        "                      (instead of a connected fingerprint reader)\n"
        "  --from ADDRESS      connect from this address of the machine (the station's address\n"
        "                      the server knows); otherwise the system chooses\n"
        "The server's address is set in the \"TAVO Server Setting\" dialog.\n");
}

ClientOptions parseOptions(const QStringList& arguments)
{
    ClientOptions options;
    // Index 0 is skipped because it holds the program's name. "--help" does not stop the loop, so
    // an option after it can still set an error.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            options.help = true;
        } else if (argument == QLatin1String("--image-folder")) {
            if (i + 1 >= arguments.size()) {
                options.error = QStringLiteral("--image-folder needs a folder");
                return options;
            }
            options.imageFolder = arguments[++i];
            // The folder must exist when the program starts; if it appears later, it is not
            // accepted.
            if (!QDir(options.imageFolder).exists()) {
                options.error = QStringLiteral("no such folder: %1").arg(options.imageFolder);
                return options;
            }
        } else if (argument == QLatin1String("--from")) {
            const QHostAddress address(i + 1 < arguments.size() ? arguments[i + 1] : QString());
            if (address.protocol() != QAbstractSocket::IPv4Protocol) {
                options.error = QStringLiteral("--from needs an IPv4 address");
                return options;
            }
            options.from = arguments[++i];
        } else {
            options.error = QStringLiteral("unknown option %1").arg(argument);
            return options;
        }
    }
    return options;
}

void applyOptions(const ClientOptions& options, fp::FpEngineX& engine, ClientSettings& settings)
{
    // This is called even when --from was not given, which passes an empty address.
    settings.setStationAddress(options.from);
    // The folder is turned into an absolute path before it goes to the engine as a std::string.
    if (!options.imageFolder.isEmpty())
        engine.SetImageFolder(QDir(options.imageFolder).absolutePath().toStdString());
}

} // namespace tavo::client
