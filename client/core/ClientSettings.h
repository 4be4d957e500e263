#pragma once
// The station's server settings, kept in the per-user store under the key "ZENTOR":
// $XDG_CONFIG_HOME/ZENTOR/ZENTOR.ini, owner-only. Every value is text; a missing one reads as its default.
#include <QString>

#include "SettingsStore.h"
#include "core/Result.h"

namespace tavo::client {

inline constexpr char kSettingsKey[] = "ZENTOR";
inline constexpr char kDefaultIp[] = "192.168.1.201";
inline constexpr char kDefaultPort[] = "4369";
inline constexpr char kDefaultDns[] = "NULL";
inline constexpr char kAddressModeType[] = "1"; // "TYPE": "1" = address, anything else = host name
inline constexpr char kNameModeType[] = "0";

struct ServerSettings {
    QString ip = QString::fromLatin1(kDefaultIp);     // an IPv4 address, or a host name in name mode
    QString port = QString::fromLatin1(kDefaultPort);
    QString dns = QString::fromLatin1(kDefaultDns);   // the name server asked in name mode
    QString type = QString::fromLatin1(kAddressModeType);
    // The station's own address to connect from; "NULL" lets the system choose. Machines with
    // several addresses (and tests, which give each station its own loopback address) set it.
    QString bind = QStringLiteral("NULL");

    bool addressMode() const { return type == QLatin1String(kAddressModeType); }
    bool operator==(const ServerSettings&) const = default;
};

class ClientSettings {
public:
    // folder: where the key's file lives; empty means $XDG_CONFIG_HOME/ZENTOR.
    explicit ClientSettings(QString folder = {});

    static QString defaultFolder();
    // True once the settings have been saved on this machine.
    bool exist() const;
    ServerSettings read() const;
    // Writes IP, PORT, DNS and TYPE; the bind address is the administrator's and stays as it is.
    fp::Status write(const ServerSettings& settings) const;
    // Writes every value, the bind address too (set-up scripts and tests).
    fp::Status writeAll(const ServerSettings& settings) const;
    QString file() const;
    // A station address for this run only (the program's --from), over the saved one.
    void setStationAddress(const QString& address) { m_stationAddress = address; }

private:
    QString m_folder;
    QString m_stationAddress;
};

} // namespace tavo::client
