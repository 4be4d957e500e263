#pragma once
// The command line of fp-synth, read into a plain value (or a message saying what is wrong).
#include <cstdint>
#include <string>
#include <vector>

namespace fpsynth {

enum class OutputFormat { Png, Bmp, Pgm };

struct SynthCommand {
    int fingers = 10;
    int impressions = 8;
    std::string outDir;
    std::uint32_t firstId = 101; // FVC sets number their fingers from 101
    int width = 300;
    int height = 400;
    OutputFormat format = OutputFormat::Png;
    double difficulty = 1.0; // scales placement, distortion and noise; 1 = typical sensor use
    int threads = 0; // 0 = every core
    bool truth = false; // also write each impression's true minutiae
    bool help = false;
};

struct ParseResult {
    SynthCommand command;
    std::string error; // empty when the command line was good
};

ParseResult parseSynthCommand(const std::vector<std::string>& args);
std::string synthUsage();
const char* formatExtension(OutputFormat format);

} // namespace fpsynth
