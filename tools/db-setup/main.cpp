// tavo-dbsetup: the settings and console-password chores of run.sh, without windows.
//   tavo-dbsetup configure --host H --database D --user U [--port P] --password-stdin
//   tavo-dbsetup check
//   tavo-dbsetup set-console-password --password-stdin
//   tavo-dbsetup has-console-password
// Passwords are only ever read from standard input (never the command line, which others can see)
// and never printed.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

#include "ConsolePassword.h"
#include "DataModule.h"
#include "DbSettings.h"
#include "FailureReporter.h"
#include "SettingsStore.h"

namespace {

enum ExitCode { kOk = 0, kNo = 1, kUsage = 2 };

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Failures go to standard error only; the texts never carry a password.
class StderrReporter final : public tavo::FailureReporter {
public:
    void reportFailure(const QString& text) override
    {
        QString line = text;
        line.replace(QStringLiteral("\n\r"), QStringLiteral(" "));
        err() << line << Qt::endl;
    }
    void reportStatus(const QString& line) override { err() << line << Qt::endl; }
};

// The first line of standard input, without its line end.
QString readSecretLine()
{
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

int usage()
{
    err() << "usage: tavo-dbsetup configure --host H --database D --user U [--port P] --password-stdin\n"
             "       tavo-dbsetup check\n"
             "       tavo-dbsetup set-console-password --password-stdin\n"
             "       tavo-dbsetup has-console-password"
          << Qt::endl;
    return kUsage;
}

int configure(const QCommandLineParser& parser)
{
    const QString host = parser.value(QStringLiteral("host"));
    const QString database = parser.value(QStringLiteral("database"));
    const QString user = parser.value(QStringLiteral("user"));
    if (host.isEmpty() || database.isEmpty() || user.isEmpty() || !parser.isSet(QStringLiteral("password-stdin")))
        return usage();
    tavo::DbSettings settings{host, database, user, readSecretLine(), 3306};
    if (parser.isSet(QStringLiteral("port"))) {
        bool ok = false;
        settings.port = parser.value(QStringLiteral("port")).toInt(&ok);
        if (!ok || settings.port <= 0 || settings.port > 65535)
            return usage();
    }
    tavo::SettingsStore store;
    if (auto saved = tavo::saveDbSettings(store, settings); !saved) {
        err() << "cannot store the settings: " << QString::fromStdString(saved.error().message) << Qt::endl;
        return kNo;
    }
    return kOk;
}

// The stored settings, connected; nullptr (after saying why) when they do not reach a database.
std::unique_ptr<tavo::DataModule> connectStored(tavo::FailureReporter& reporter)
{
    tavo::SettingsStore store;
    auto settings = tavo::loadDbSettings(store);
    if (!settings) {
        err() << "no usable database settings in " << store.folder() << ": "
              << QString::fromStdString(settings.error().message) << Qt::endl;
        return nullptr;
    }
    auto data = std::make_unique<tavo::DataModule>(*settings, reporter);
    if (!data->ConnectToDatabase())
        return nullptr;
    return data;
}

int check(tavo::FailureReporter& reporter)
{
    auto data = connectStored(reporter);
    if (!data)
        return kNo;
    QTextStream(stdout) << "DB Server : " << data->connectedServer() << "  DB : " << data->connectedDatabase()
                        << Qt::endl;
    return kOk;
}

int setConsolePassword(const QCommandLineParser& parser, tavo::FailureReporter& reporter)
{
    if (!parser.isSet(QStringLiteral("password-stdin")))
        return usage();
    const QString password = readSecretLine();
    if (password.isEmpty()) {
        err() << "the console password must not be empty" << Qt::endl;
        return kNo;
    }
    auto data = connectStored(reporter);
    if (!data)
        return kNo;
    if (auto stored = tavo::ConsolePassword::store(data->storage(), password); !stored) {
        err() << "cannot store the console password: " << QString::fromStdString(stored.error().message) << Qt::endl;
        return kNo;
    }
    return kOk;
}

int hasConsolePassword(tavo::FailureReporter& reporter)
{
    auto data = connectStored(reporter);
    if (!data)
        return kNo;
    auto stored = tavo::ConsolePassword::load(data->storage());
    return stored && !stored->isEmpty() ? kOk : kNo;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavo-dbsetup"));

    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("configure, check, set-console-password or has-console-password"));
    parser.addOptions({
        {QStringLiteral("host"), QStringLiteral("Database server host."), QStringLiteral("host")},
        {QStringLiteral("port"), QStringLiteral("Database server port (3306 when not given)."), QStringLiteral("port")},
        {QStringLiteral("database"), QStringLiteral("Database name."), QStringLiteral("name")},
        {QStringLiteral("user"), QStringLiteral("Database user."), QStringLiteral("user")},
        {QStringLiteral("password-stdin"), QStringLiteral("Read the password from the first line of standard input.")},
    });
    parser.addHelpOption();
    if (!parser.parse(QCoreApplication::arguments())) {
        err() << parser.errorText() << Qt::endl;
        return usage();
    }
    if (parser.isSet(QStringLiteral("help"))) {
        usage();
        return kOk;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1)
        return usage();

    StderrReporter reporter;
    const QString command = positional.first();
    int code = kUsage;
    if (command == QStringLiteral("configure"))
        code = configure(parser);
    else if (command == QStringLiteral("check"))
        code = check(reporter);
    else if (command == QStringLiteral("set-console-password"))
        code = setConsolePassword(parser, reporter);
    else if (command == QStringLiteral("has-console-password"))
        code = hasConsolePassword(reporter);
    else
        code = usage();
    return code;
}
