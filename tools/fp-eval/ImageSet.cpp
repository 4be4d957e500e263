/*
 * Turns a folder of impressions into an ImageSet. It checks the path, names the set after the
 * folder and its collection after the parent folder, and picks the resolution from the override,
 * the collection or the FVC2002 table. It then collects every regular file whose name parses as a
 * sample, sorts the files by id and refuses two files for one impression.
 */
#include "fp-eval/ImageSet.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace fp::eval {

namespace {

// At most nine characters, so the value fits in an int. The whole text must be consumed: "12a"
// fails.
bool parseNumber(std::string_view text, int& value) {
    if (text.empty() || text.size() > 9)
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

} // namespace

int fvc2002Dpi(std::string_view setName) {
    // From the set descriptions: DB2 is the only one not at 500 dpi.
    if (setName == "DB1_B" || setName == "DB3_B" || setName == "DB4_B" || setName == "DB1_A"
        || setName == "DB3_A" || setName == "DB4_A")
        return 500;
    if (setName == "DB2_B" || setName == "DB2_A")
        return 569;
    return 0;
}

// Splits at the first underscore and the last dot: "12_3.tif" gives finger 12, impression 3.
// "12_3_b.tif" fails on the impression, and an extension with any non-letter, such as "jp2", is
// not a sample.
std::optional<SampleId> parseSampleName(std::string_view fileName) {
    const auto dot = fileName.rfind('.');
    const auto underscore = fileName.find('_');
    if (dot == std::string_view::npos || underscore == std::string_view::npos || underscore > dot)
        return std::nullopt;
    const std::string_view extension = fileName.substr(dot + 1);
    if (extension.empty() || !std::all_of(extension.begin(), extension.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        }))
        return std::nullopt;
    SampleId id;
    if (!parseNumber(fileName.substr(0, underscore), id.finger)
        || !parseNumber(fileName.substr(underscore + 1, dot - underscore - 1), id.impression))
        return std::nullopt;
    return id;
}

Result<ImageSet> listImageSet(const std::string& directory, int dpiOverride) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path folder = fs::path(directory);
    if (!fs::is_directory(folder, error))
        return makeError(ErrorCode::NotFound, "not a folder: " + directory);
    ImageSet set;
    // A path with a trailing separator, such as ".../DB1_B/", has no filename, so its parent is
    // used and the name is still DB1_B.
    set.name = (folder.has_filename() ? folder : folder.parent_path()).filename().string();
    const std::string parent = (folder.has_filename() ? folder : folder.parent_path()).parent_path().filename().string();
    // The FVC2000 sets are all 500 dpi, whatever their files' tags say (72).
    set.collection = parent;
    set.dpi = dpiOverride > 0 ? dpiOverride : parent == "fvc2000" ? 500 : fvc2002Dpi(set.name);
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // An error while testing a file sets error, which ends the loop and leads to the listing
        // error below.
        if (!it->is_regular_file(error))
            continue;
        if (auto id = parseSampleName(it->path().filename().string()))
            set.files.push_back({*id, it->path().string()});
    }
    if (error)
        return makeError(ErrorCode::IoError, "cannot list " + directory + ": " + error.message());
    if (set.files.empty())
        return makeError(ErrorCode::NotFound, "no <finger>_<impression> images in " + directory);
    // Sorting by id puts duplicates next to each other for adjacent_find and gives the finger
    // order that evaluateEnrolled depends on.
    std::sort(set.files.begin(), set.files.end(),
              [](const SampleFile& a, const SampleFile& b) { return a.id < b.id; });
    const auto duplicate = std::adjacent_find(set.files.begin(), set.files.end(),
                                              [](const SampleFile& a, const SampleFile& b) { return a.id == b.id; });
    if (duplicate != set.files.end())
        return makeError(ErrorCode::InvalidArgument, "two files for one impression: " + duplicate->path);
    return set;
}

} // namespace fp::eval
