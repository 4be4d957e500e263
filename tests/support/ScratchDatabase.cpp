/*
 * Keeps one ScratchDatabase per suffix for the life of the test program: the first request reads
 * the settings and recreates the database, later requests return the stored entry, and a global
 * GoogleTest environment drops the databases when the run ends.
 */
#include "ScratchDatabase.h"

#include <gtest/gtest.h>

#include <map>

namespace tavo::test {

namespace {

std::map<QString, ScratchDatabase>& scratchDatabases()
{
    static std::map<QString, ScratchDatabase> made;
    return made;
}

// Leaves no scratch database behind once the whole program has run.
class ScratchCleanup final : public ::testing::Environment {
public:
    void TearDown() override
    {
        // Entries without settings were skipped, so there is nothing to drop; the error text from
        // dropping is not used.
        for (const auto& [suffix, scratch] : scratchDatabases())
            if (scratch.settings)
                dropScratchDatabase(*scratch.settings);
    }
};

[[maybe_unused]] ::testing::Environment* const g_cleanup = ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

} // namespace

const ScratchDatabase& scratchDatabase(const QString& suffix)
{
    ensureApplication();
    auto& made = scratchDatabases();
    auto found = made.find(suffix);
    if (found != made.end())
        return found->second;
    ScratchDatabase scratch;
    scratch.settings = scratchSettings(suffix, &scratch.skipReason);
    // A failed setup is stored too, so later calls with the same suffix report the same error
    // without trying again.
    if (scratch.settings)
        scratch.setupError = recreateScratchDatabase(*scratch.settings);
    // References into a std::map stay valid after later insertions, so the returned reference
    // outlives further calls.
    return made.emplace(suffix, std::move(scratch)).first->second;
}

} // namespace tavo::test
