#pragma once
// A folder of impressions named <finger>_<impression>.<ext>, as the FVC sets are laid out.
#include "core/Result.h"
#include "fp-eval/Protocol.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fp::eval {

struct SampleFile {
    SampleId id;
    std::string path;
};

struct ImageSet {
    std::string name; // the folder's own name, e.g. DB1_B
    std::string collection; // the name of the folder it lies in, e.g. fvc2002
    int dpi = 0;      // 0 = as each file says (or the default)
    std::vector<SampleFile> files; // sorted by finger, then impression
};

// The resolution of a FVC2002 set by its folder name (their files carry a wrong tag); 0 if unknown.
int fvc2002Dpi(std::string_view setName);

// Parses "<finger>_<impression>.<ext>"; other names are not samples.
std::optional<SampleId> parseSampleName(std::string_view fileName);

// Lists a folder. The resolution is dpiOverride when given, else 500 for a set in a folder named fvc2000,
// else the FVC2002 table's.
Result<ImageSet> listImageSet(const std::string& directory, int dpiOverride = 0);

} // namespace fp::eval
