#pragma once
// Our own client of the terminal-information service on TCP 4370: the five operations the terminal
// window relies on. The terminal answers every field in one reply, so opening the connection asks
// once and the reads hand out what came back. Blocking: run it off the window thread.
#include <QString>

#include <optional>

#include "TerminalInfo.h"

namespace tavo::admin {

inline constexpr quint16 kTerminalInfoPort = 4370;

class TerminalSdk {
public:
    explicit TerminalSdk(int timeoutMs = 3000, quint16 port = kTerminalInfoPort) : m_timeoutMs(timeoutMs), m_port(port) {}
    ~TerminalSdk() { CloseConnection(); }
    TerminalSdk(const TerminalSdk&) = delete;
    TerminalSdk& operator=(const TerminalSdk&) = delete;

    // True when the terminal answered; lastError() says why not.
    // Port 0: the port the client was made with.
    bool OpenNetworkConnection(const QString& ip, quint16 port = 0);
    // The terminal number is part of the operations' contract; the protocol needs none.
    bool ReadSerialNumber(int terminalNumber, QString& text) const;
    bool ReadFirmwareVersion(int terminalNumber, QString& text) const;
    bool ReadProductModel(int terminalNumber, QString& text) const;
    void CloseConnection() { m_info.reset(); }

    const QString& lastError() const { return m_lastError; }

private:
    static bool hand(const std::string& value, QString& text);

    int m_timeoutMs;
    quint16 m_port;
    std::optional<protocol::TerminalInfo> m_info;
    QString m_lastError;
};

} // namespace tavo::admin
