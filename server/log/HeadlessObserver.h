#pragma once
// The observer of a server without windows: event and status lines, counters and status-bar texts
// go to standard output, one whole line at a time (the day file is EventLog's). Under systemd the
// journal keeps them.
#include <QString>

#include <cstdio>
#include <mutex>

#include "ServerObserver.h"

namespace tavo {

class HeadlessObserver final : public ServerObserver {
public:
    explicit HeadlessObserver(std::FILE* out = stdout) : m_out(out) {}

    void eventLine(const QString& line) override;
    void statusLine(const QString& line) override;
    void counterChanged(Counter counter, qint64 value) override;
    void statusBarText(int panel, const QString& text) override;
    void statusBarProgress(int /*panel*/, const QString& /*text*/) override {}
    bool showsDetails() const override { return false; }

private:
    void print(const QString& line);

    std::FILE* m_out;
    std::mutex m_mutex;
};

} // namespace tavo
