// The text forms of log records and the day files they go to.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <thread>
#include <vector>

#include "DayFile.h"
#include "EventLog.h"
#include "LogLine.h"
#include "LogReporter.h"
#include "ServerObserver.h"

namespace tavo {
namespace {

// A fixed moment with single-digit seconds and milliseconds, so the zero padding of each field
// shows in the expected strings.
const QDateTime kMorning(QDate(2026, 1, 31), QTime(8, 5, 9, 7));

// Records the lines an EventLog forwards, kept apart by event and status.
class LinesSeen final : public ServerObserver {
public:
    void eventLine(const QString& line) override { events << line; }
    void statusLine(const QString& line) override { statuses << line; }
    QStringList events;
    QStringList statuses;
};

// Reads a file as UTF-8 lines and drops the empty piece after a trailing newline. A missing file
// gives an empty list.
QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

TEST(LogLine, StampsHaveTheirExactBlanksAndPrecision)
{
    // Event stamps have two blanks after the date, milliseconds joined by a colon, and three
    // blanks before the text. Status stamps stop at seconds.
    EXPECT_EQ(eventLogLine(kMorning, QStringLiteral("Refresh User Data")),
              QStringLiteral("2026-01-31  08:05:09:007   Refresh User Data"));
    EXPECT_EQ(statusLogLine(kMorning, QStringLiteral("Insert ZENT : 127.0.0.2")),
              QStringLiteral("2026-01-31  08:05:09   Insert ZENT : 127.0.0.2"));
    EXPECT_EQ(dayFileName(QDate(2026, 3, 4)), QStringLiteral("TAVOLog_2026-03-04.txt"));
}

TEST(LogLine, AMessageStaysOneLine)
{
    // The \n\r pair becomes a single " | " rather than two, and a \r\n inside an event line leaves
    // no newline behind.
    EXPECT_EQ(singleLine(QStringLiteral("ExecDB Failed\n\rError : gone")), QStringLiteral("ExecDB Failed | Error : gone"));
    EXPECT_EQ(eventLogLine(kMorning, QStringLiteral("a\r\nb")).count(QLatin1Char('\n')), 0);
}

TEST(EventLog, FirstLineOfADayCreatesFolderAndFile)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The folder sits two levels below an existing one, so the first write must create both
    // levels.
    const QString folder = root.filePath(QStringLiteral("nested/TAVO LOG"));
    LinesSeen seen;
    EventLog log(folder, seen);

    ASSERT_TRUE(log.WriteEventLog(QStringLiteral("first"), kMorning).ok());
    ASSERT_TRUE(log.WriteEventLog(QStringLiteral("second"), kMorning.addSecs(60)).ok());
    // A day later the line goes to the next day's file, so the file name follows the record's
    // date, not the clock.
    ASSERT_TRUE(log.WriteEventLog(QStringLiteral("next day"), kMorning.addDays(1)).ok());
    // Status lines go only to the observer, never to the day file, so day1 holds just the two
    // events.
    log.WriteStatusLine(QStringLiteral("status only"), kMorning);

    const QString day1 = QDir(folder).filePath(QStringLiteral("TAVOLog_2026-01-31.txt"));
    const QString day2 = QDir(folder).filePath(QStringLiteral("TAVOLog_2026-02-01.txt"));
    EXPECT_EQ(linesOf(day1), (QStringList{QStringLiteral("2026-01-31  08:05:09:007   first"),
                                          QStringLiteral("2026-01-31  08:06:09:007   second")}));
    EXPECT_EQ(linesOf(day2), QStringList{QStringLiteral("2026-02-01  08:05:09:007   next day")});
    // Every event line reaches the observer, including the one written to the second day's file.
    EXPECT_EQ(seen.events.size(), 3);
    EXPECT_EQ(seen.statuses, QStringList{QStringLiteral("2026-01-31  08:05:09   status only")});
}

TEST(EventLog, AnUnwritableFolderIsAnErrorButTheLineIsStillShown)
{
    QTemporaryDir root;
    // A plain file stands where the log folder's parent should be, so creating the folder must
    // fail.
    QFile blocker(root.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LinesSeen seen;
    EventLog log(root.filePath(QStringLiteral("not-a-folder/TAVO LOG")), seen);
    const fp::Status written = log.WriteEventLog(QStringLiteral("lost?"), kMorning);
    EXPECT_FALSE(written.ok());
    EXPECT_EQ(written.error().code, fp::ErrorCode::IoError);
    // The line still reaches the observer even though the disk write failed.
    EXPECT_EQ(seen.events.size(), 1);
}

TEST(LogReporter, StatusLinesAreShownAndFailuresLoggedUnlessSomeoneShowsThem)
{
    QTemporaryDir root;
    LinesSeen seen;
    EventLog log(root.path(), seen);
    // With no second reporter, failures are written to the event log and status lines are only
    // shown.
    LogReporter logging(log);
    logging.reportStatus(QStringLiteral("Insert ZENT : 127.0.0.2"));
    logging.reportFailure(QStringLiteral("ExecDB Failed\n\rError : gone"));
    ASSERT_EQ(seen.statuses.size(), 1);
    EXPECT_TRUE(seen.statuses[0].endsWith(QStringLiteral("   Insert ZENT : 127.0.0.2")));
    ASSERT_EQ(seen.events.size(), 1);
    EXPECT_TRUE(seen.events[0].endsWith(QStringLiteral("   ExecDB Failed | Error : gone")));
    // Only the failure reaches today's day file, not the status line. Today's date is used because
    // the reporter stamps lines with the clock.
    EXPECT_EQ(linesOf(log.dayFilePath(QDate::currentDate())).size(), 1);

    struct Boxes final : FailureReporter {
        void reportFailure(const QString& text) override { shown << text; }
        void reportStatus(const QString&) override {}
        QStringList shown;
    } boxes;
    // When a reporter is given, failures go to it unchanged and no event line is added, so the
    // event count stays at one.
    LogReporter console(log, &boxes);
    console.reportFailure(QStringLiteral("PostDB Failed"));
    EXPECT_EQ(boxes.shown, QStringList{QStringLiteral("PostDB Failed")});
    EXPECT_EQ(seen.events.size(), 1);
}

TEST(DayFile, ManyThreadsWriteWholeLinesOnly)
{
    QTemporaryDir root;
    DayFile file(root.path());
    const QDate day(2026, 5, 1);
    constexpr int kThreads = 8;
    constexpr int kLines = 300;
    // Long lines make a torn write likely if lines were ever written in pieces.
    const QString padding(700, QLatin1Char('x'));
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i)
                ASSERT_TRUE(file.append(day, QStringLiteral("T%1 L%2 ").arg(t).arg(i) + padding + QStringLiteral(" end")).ok());
        });
    }
    for (auto& writer : writers)
        writer.join();

    const QStringList lines = linesOf(file.pathFor(day));
    // Each of the 8 x 300 = 2400 appends must come out as a line of its own.
    ASSERT_EQ(lines.size(), kThreads * kLines);
    std::vector<int> nextOf(kThreads, 0);
    for (const QString& line : lines) {
        const QStringList parts = line.split(QLatin1Char(' '));
        // Four space-separated parts show that a line was neither torn nor merged with another.
        ASSERT_EQ(parts.size(), 4) << line.left(40).toStdString();
        ASSERT_EQ(parts[2], padding);
        ASSERT_EQ(parts[3], QStringLiteral("end"));
        // The thread number follows the leading T, for example T5 gives 5.
        const int t = parts[0].mid(1).toInt();
        // Each thread's lines keep their order.
        EXPECT_EQ(parts[1], QStringLiteral("L%1").arg(nextOf[static_cast<size_t>(t)]++));
    }
}

} // namespace
} // namespace tavo
