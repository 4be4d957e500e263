// The headless observer: what a server without windows prints.
#include <gtest/gtest.h>

#include <cstdio>

#include "HeadlessObserver.h"

namespace tavo {
namespace {

TEST(HeadlessObserver, LinesAndCountersGoOutWhole)
{
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    {
        // The observer lives in its own scope, so the file is rewound and read only after the
        // observer has been destroyed.
        HeadlessObserver observer(out);
        observer.eventLine(QStringLiteral("2026-01-31  08:00:00:000   Service Started"));
        observer.statusLine(QStringLiteral("2026-01-31  08:00:00   Insert ZENT : 127.0.0.2"));
        observer.counterChanged(Counter::BadFingerPrint, 2);
        observer.counterChanged(Counter::OnlineClients, 1);
        // Progress on the status bar prints nothing. Plain text on the same field is printed with
        // its leading blanks dropped.
        observer.statusBarProgress(3, QStringLiteral("  Refresh Rate : 120 / 7")); // not worth a log line
        observer.statusBarText(3, QStringLiteral("  Refresh Rate : Every 60 Minutes"));
    }
    std::rewind(out);
    char buffer[512] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, out);
    std::fclose(out);
    // Counters print as a name, a colon and the value, while event and status lines pass through
    // unchanged, each ending in a newline.
    EXPECT_EQ(QString::fromUtf8(buffer, static_cast<qsizetype>(n)),
              QStringLiteral("2026-01-31  08:00:00:000   Service Started\n"
                             "2026-01-31  08:00:00   Insert ZENT : 127.0.0.2\n"
                             "Bad FingerPrint : 2\n"
                             "Online Clients : 1\n"
                             "Refresh Rate : Every 60 Minutes\n"));
}

} // namespace
} // namespace tavo
