#pragma once
// Image files of a few fingers for the engine's tests: FVC2002 DB1 set B when ../shared/fingerprints
// is present, synthetic fingers (written once into a temporary folder) otherwise.
#include "synth/MasterPrint.h"

#include <map>
#include <mutex>
#include <string>

namespace fp::test {

class FingerImages {
public:
    static constexpr int kFingers = 10;
    static constexpr int kImpressions = 8;

    static const FingerImages& instance();

    // finger 0..kFingers-1, impression 1..kImpressions.
    std::string path(int finger, int impression) const;
    bool real() const { return m_real; }

private:
    FingerImages();
    ~FingerImages();
    bool m_real = false;
    std::string m_folder;
    mutable std::mutex m_mutex;
    mutable std::map<int, synth::MasterPrint> m_masters;
};

} // namespace fp::test
