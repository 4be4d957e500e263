#include "FingerImages.h"

#include "image/ImageCodec.h"
#include "synth/Synth.h"

#include <filesystem>
#include <unistd.h>

namespace fp::test {

namespace fs = std::filesystem;

namespace {

std::string fileName(int finger, int impression, const char* extension) {
    return std::to_string(101 + finger) + "_" + std::to_string(impression) + extension;
}

} // namespace

const FingerImages& FingerImages::instance() {
    static const FingerImages images;
    return images;
}

FingerImages::FingerImages() {
    const fs::path real = fs::path(TAVO_FINGERPRINTS_DIR) / "fvc2002" / "DB1_B";
    if (fs::exists(real / fileName(0, 1, ".tif"))) {
        m_real = true;
        m_folder = real.string();
        return;
    }
    // One folder per test process, removed at exit: the generator may change between runs.
    m_folder = (fs::temp_directory_path() / ("engineapi-fingers-" + std::to_string(::getpid()))).string();
    fs::create_directories(m_folder);
}

FingerImages::~FingerImages() {
    if (!m_real) {
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
}

// Synthetic impressions are drawn on first use: growing a master print takes a while.
std::string FingerImages::path(int finger, int impression) const {
    const std::string file = (fs::path(m_folder) / fileName(finger, impression, m_real ? ".tif" : ".png")).string();
    if (m_real) {
        return file;
    }
    std::lock_guard lock(m_mutex);
    if (!fs::exists(file)) {
        const synth::Finger model = synth::makeFinger(static_cast<std::uint32_t>(9000 + finger));
        auto master = m_masters.find(finger);
        if (master == m_masters.end()) {
            master = m_masters.emplace(finger, synth::growMaster(model)).first;
        }
        synth::ImpressionOptions options;
        options.partialChance = 0; // every impression must be enrollable
        // Written aside and renamed, so that a folder scanner under test never reads half a file.
        const std::string partial = file + ".part";
        (void)writePng(synth::renderImpression(model, master->second, impression, options), partial);
        std::error_code ec;
        fs::rename(partial, file, ec);
    }
    return file;
}

} // namespace fp::test
