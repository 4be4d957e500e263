// The fp-synth command line.
#include "SynthCommand.h"

#include <gtest/gtest.h>

using fpsynth::parseSynthCommand;

// Sets every option to a non-default value, so a value stored in the wrong field or a skipped
// option shows; --truth takes no value.
TEST(SynthCommand, ReadsEveryOption)
{
    const auto r = parseSynthCommand({"--fingers", "20", "--impressions", "4", "--out", "/tmp/x", "--first-id", "500",
                                      "--size", "288x384", "--format", "bmp", "--threads", "2",
                                      "--difficulty", "1.5", "--truth"});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.command.fingers, 20);
    EXPECT_EQ(r.command.impressions, 4);
    EXPECT_EQ(r.command.outDir, "/tmp/x");
    EXPECT_EQ(r.command.firstId, 500u);
    EXPECT_EQ(r.command.width, 288);
    EXPECT_EQ(r.command.height, 384);
    EXPECT_EQ(r.command.format, fpsynth::OutputFormat::Bmp);
    EXPECT_EQ(r.command.threads, 2);
    EXPECT_DOUBLE_EQ(r.command.difficulty, 1.5);
    EXPECT_TRUE(r.command.truth);
}

TEST(SynthCommand, DefaultsFollowTheFvcLayout)
{
    // Only the required --out is given: the first identity is 101, images are PNG and no truth is
    // written.
    const auto r = parseSynthCommand({"--out", "d"});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.command.firstId, 101u);
    EXPECT_EQ(r.command.format, fpsynth::OutputFormat::Png);
    EXPECT_FALSE(r.command.truth);
}

// Each parameter is an argument list without the program name.
class SynthCommandRejects : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(SynthCommandRejects, BadCommandLineGivesAMessage)
{
    // Only that some message comes back is checked, not its wording or which option it names.
    EXPECT_FALSE(parseSynthCommand(GetParam()).error.empty());
}

// Covers a missing --out, out-of-range and malformed numbers, a negative count, an incomplete or
// too small size, an unknown format, an out-of-range or non-numeric difficulty, an unknown option
// and an option left without its value.
INSTANTIATE_TEST_SUITE_P(
    Cases, SynthCommandRejects,
    ::testing::Values(std::vector<std::string>{"--fingers", "3"},                      // no --out
                      std::vector<std::string>{"--out", "d", "--fingers", "0"},        // out of range
                      std::vector<std::string>{"--out", "d", "--fingers", "12abc"},    // trailing junk
                      std::vector<std::string>{"--out", "d", "--impressions", "-1"},
                      std::vector<std::string>{"--out", "d", "--size", "300"},         // no height
                      std::vector<std::string>{"--out", "d", "--size", "10x10"},       // too small
                      std::vector<std::string>{"--out", "d", "--format", "gif"},
                      std::vector<std::string>{"--out", "d", "--difficulty", "3"},     // too hard
                      std::vector<std::string>{"--out", "d", "--difficulty", "nan"},
                      std::vector<std::string>{"--out", "d", "--colour", "red"},       // unknown option
                      std::vector<std::string>{"--out"}));                             // value missing
