#pragma once
// Base of the fixtures that work on a scratch database: statements a test needs for its set-up and
// checks, run through the Storage the fixture names, failing the test when they fail.
#include <gtest/gtest.h>

#include <QString>
#include <QVariantList>

#include <initializer_list>

#include "QtPrinters.h"
#include "Storage.h"
#include "ScratchDatabase.h"

namespace tavo::test {

class DbTest : public ::testing::Test {
protected:
    // The settings of the program's scratch database with that suffix, or null when the test has been
    // skipped (no test database named) or failed fatally (it could not be made): SetUp returns then, and
    // the test's body does not run.
    static const DbSettings* scratchOrSkip(const QString& suffix);
    // Runs a statement that must work.
    void exec(const QString& sql, const QVariantList& values = {});
    // First column of the first row, as text; "<none>" without a row.
    QString scalar(const QString& sql, const QVariantList& values = {});
    void setSetting(int key, const QString& value);
    void emptyTables(std::initializer_list<const char*> tables);

    // Where exec and scalar run; set by the fixture's SetUp.
    Storage* m_checks = nullptr;
};

} // namespace tavo::test
