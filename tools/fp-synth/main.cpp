// fp-synth: writes sets of synthetic fingerprints with known identities, laid out like the FVC sets.
#include "SynthCommand.h"

#include "image/ImageCodec.h"
#include "synth/MasterMinutiae.h"
#include "synth/SyntheticMinutiae.h"
#include "synth/Synth.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Writes a binary PGM: a P5 header with width, height and maximum 255, then the raw pixel bytes;
// pixels must hold exactly width × height bytes or the header and the data disagree.
fp::Status writePgm(const fp::Image& image, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    if (!out)
        return fp::makeError(fp::ErrorCode::IoError, "cannot create " + path);
    out << "P5\n" << image.width << ' ' << image.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size()));
    // Stream errors are sticky, so this one check after the flush also catches a failed write
    // above.
    if (!out.flush())
        return fp::makeError(fp::ErrorCode::IoError, "cannot write " + path);
    return fp::Ok{};
}

// The true minutiae as plain text, so that any tool (or a person) can read them.
fp::Status writeTruth(const fp::Features& truth, const std::string& path)
{
    std::ofstream out(path);
    if (!out)
        return fp::makeError(fp::ErrorCode::IoError, "cannot create " + path);
    out << "# x y angle type (pixels from top-left, radians counter-clockwise on screen), 500 dpi\n";
    for (const fp::Minutia& m : truth.minutiae)
        out << m.x << ' ' << m.y << ' ' << m.angle << ' '
            << (m.type == fp::MinutiaType::Bifurcation ? "bifurcation" : "ending") << '\n';
    if (!out.flush())
        return fp::makeError(fp::ErrorCode::IoError, "cannot write " + path);
    return fp::Ok{};
}

// Picks the writer for the chosen format; the last return is reached only for a value outside the
// three enumerators.
fp::Status writeImage(const fp::Image& image, const std::string& path, fpsynth::OutputFormat format)
{
    switch (format) {
    case fpsynth::OutputFormat::Png: return fp::writePng(image, path);
    case fpsynth::OutputFormat::Bmp: return fp::writeBmp(image, path);
    case fpsynth::OutputFormat::Pgm: return writePgm(image, path);
    }
    return fp::makeError(fp::ErrorCode::InvalidArgument, "unknown format");
}

} // namespace

int main(int argc, char** argv)
{
    // argv + 1 skips the program name.
    const fpsynth::ParseResult parsed = fpsynth::parseSynthCommand(std::vector<std::string>(argv + 1, argv + argc));
    // Help is checked before the parse error, so a help request prints the usage and exits 0 even
    // when other arguments are bad.
    if (parsed.command.help) {
        std::fputs(fpsynth::synthUsage().c_str(), stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "fp-synth: %s\n\n%s", parsed.error.c_str(), fpsynth::synthUsage().c_str());
        // Exit code 2 marks a usage error; runtime failures below return 1.
        return 2;
    }
    const fpsynth::SynthCommand& cmd = parsed.command;
    std::error_code ec;
    // Truth files go in a folder of their own, so that image-set readers never take them for images.
    const std::filesystem::path outDir(cmd.outDir);
    // Creating outDir/truth also creates outDir. The is_directory test refuses a path that exists
    // but is not a folder.
    std::filesystem::create_directories(cmd.truth ? outDir / "truth" : outDir, ec);
    if (ec || !std::filesystem::is_directory(cmd.outDir)) {
        std::fprintf(stderr, "fp-synth: cannot create the folder %s: %s\n", cmd.outDir.c_str(), ec.message().c_str());
        return 1;
    }

    fp::synth::ImpressionOptions options;
    options.width = cmd.width;
    options.height = cmd.height;
    // One difficulty scales all four strengths. partialChance is multiplied instead, so its
    // default 0.15 becomes 0.3 at difficulty 2 and 0 at difficulty 0.
    options.rotation = cmd.difficulty;
    options.translation = cmd.difficulty;
    options.distortion = cmd.difficulty;
    options.noise = cmd.difficulty;
    options.partialChance *= cmd.difficulty;
    // Zero or negative threads means one per hardware thread. The clamp keeps at least one, even
    // when hardware_concurrency reports 0, and no more threads than fingers: 0 threads on 8 cores
    // with 3 fingers gives 3.
    const int threads = std::clamp(cmd.threads > 0 ? cmd.threads : static_cast<int>(std::thread::hardware_concurrency()),
                                   1, cmd.fingers);
    std::atomic<int> nextFinger{0};
    std::atomic<bool> failed{false};
    std::mutex errorLock;
    auto work = [&] {
        // The atomic post-increment gives each finger index to exactly one thread. A thread stops
        // taking fingers once any thread has failed.
        for (int f = nextFinger++; f < cmd.fingers && !failed; f = nextFinger++) {
            // For example firstId 100 and f 2 give identity 102, whose files are 102_1 … 102_N.
            const std::uint32_t id = cmd.firstId + static_cast<std::uint32_t>(f);
            const fp::synth::Finger finger = fp::synth::makeFinger(id);
            const fp::synth::MasterPrint master = fp::synth::growMaster(finger);
            // Master minutiae are extracted once per finger, and only when truth files are wanted;
            // impressions are numbered from 1.
            const fp::Features fingerTruth = cmd.truth ? fp::synth::masterMinutiae(master) : fp::Features{};
            for (int k = 1; k <= cmd.impressions; ++k) {
                const std::filesystem::path stem =
                    std::filesystem::path(cmd.outDir) / (std::to_string(id) + "_" + std::to_string(k));
                const std::string path = stem.string() + "." + fpsynth::formatExtension(cmd.format);
                fp::Status written = writeImage(fp::synth::renderImpression(finger, master, k, options), path, cmd.format);
                // Truth is written only after its image succeeded. No noise gives exact positions,
                // in truth/<stem>.txt, for example truth/102_3.txt.
                if (written && cmd.truth)
                    written = writeTruth(fp::synth::impressionMinutiae(finger, fingerTruth, k, options,
                                                                       fp::synth::MinutiaeNoise::none()),
                                         (std::filesystem::path(cmd.outDir) / "truth" / stem.filename()).string() +
                                             ".txt");
                // Only the first failure is printed: exchange returns true for later ones. Other
                // threads still finish the impressions of the finger they are on.
                if (!written) {
                    const std::lock_guard lock(errorLock);
                    if (!failed.exchange(true))
                        std::fprintf(stderr, "fp-synth: %s\n", written.error().message.c_str());
                    return;
                }
            }
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back(work);
    for (auto& t : pool)
        t.join();
    // The summary is printed only when every file was written.
    if (failed)
        return 1;
    std::printf("fp-synth: %d fingers x %d impressions written to %s\n", cmd.fingers, cmd.impressions,
                cmd.outDir.c_str());
    return 0;
}
