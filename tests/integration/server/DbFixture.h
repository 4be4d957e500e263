#pragma once
// A fixture with the core's Database and Storage on the scratch database, emptied of rows that
// tests add, and a reporter that records what the storage layer reported.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QStringList>

#include <memory>

#include "Database.h"
#include "FailureReporter.h"
#include "QtPrinters.h"
#include "Storage.h"
#include "TestDatabase.h"

namespace tavo::test {

class RecordingReporter final : public FailureReporter {
public:
    void reportFailure(const QString& text) override { failures << text; }
    void reportStatus(const QString& line) override { statuses << line; }
    QStringList failures;
    QStringList statuses;
};

class DbFixture : public ::testing::Test {
public:
    // The scratch database's settings once a test has set it up.
    static const std::optional<DbSettings>& scratchInUse() { return s_settings; }

protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Runs a statement that must work (test set-up), failing the test otherwise.
    void exec(const QString& sql, const QVariantList& values = {});
    // First column of the first row, as text; "<none>" without a row.
    QString scalar(const QString& sql, const QVariantList& values = {});
    void addUser(int userNumber);
    void addTemplate(int userNumber, int slot);

    static std::optional<DbSettings> s_settings;
    static QString s_skipReason;
    static QString s_setupError;

    std::unique_ptr<Database> m_database;
    std::unique_ptr<Storage> m_storage;
    RecordingReporter m_reporter;
};

} // namespace tavo::test
