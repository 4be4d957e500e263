// fp-eval: accuracy and speed of the engine on folders of impressions, under the FVC protocol.
#include "fp-eval/Evaluation.h"
#include "fp-eval/ImageSet.h"
#include "fp-eval/Report.h"

#include <charconv>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

void usage(std::ostream& out) {
    out << "usage: fp-eval [--dpi N] [--threads N] [--enroll N] [--views N] [--cross] [--mirrored N] DIR...\n"
           "  Each DIR holds one set of <finger>_<impression>.<ext> images.\n"
           "  --dpi N      resolution of every image (default: the file's; FVC2002 DB1_B..DB4_B known)\n"
           "  --threads N  threads for extraction and matching (default: every core)\n"
           "  --enroll N   enrolled templates from the first N impressions (default 3, 0 = none)\n"
           "  --views N    views an enrolled template keeps (default and most 3; 1 = its main view alone)\n"
           "  --cross      add every comparison across the sets to the impostor distribution, and show the\n"
           "               enrolled templates' impostor shares against every other finger\n"
           "  --mirrored N with --cross, also against N mirrored, jittered copies of every impression\n";
}

// Accepts only a whole decimal integer in [low, high]. "12x" fails because end must reach the
// text's end, while empty or out-of-range text fails on the error code or the bounds.
bool parseInt(std::string_view text, int low, int high, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() && value >= low && value <= high;
}

} // namespace

int main(int argc, char** argv) {
    int dpi = 0;
    bool cross = false;
    int mirroredCopies = 0;
    fp::eval::EvaluationOptions options;
    std::vector<std::string> folders;
    // Options and folders may come in any order; each option's number is the next argument.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            usage(std::cout);
            return 0;
        }
        if (arg == "--cross") {
            cross = true;
        } else if (arg == "--dpi" || arg == "--threads" || arg == "--enroll" || arg == "--views" || arg == "--mirrored") {
            int value = 0;
            // Allowed ranges: --dpi 250..1200, --threads 1..256, --views 1..kMaxTemplateViews,
            // --mirrored 0..1000, --enroll 0..7.
            const int low = arg == "--dpi" ? 250 : arg == "--threads" || arg == "--views" ? 1 : 0;
            const int high = arg == "--dpi"       ? 1200
                           : arg == "--threads"   ? 256
                           : arg == "--views"     ? static_cast<int>(fp::kMaxTemplateViews)
                           : arg == "--mirrored" ? 1000
                                                  : 7;
            if (i + 1 >= argc || !parseInt(argv[i + 1], low, high, value)) {
                std::cerr << "fp-eval: " << arg << " needs a number (" << low << ".." << high << ")\n";
                return 2;
            }
            (arg == "--dpi"        ? dpi
             : arg == "--threads"  ? options.threads
             : arg == "--views"    ? options.enrollViews
             : arg == "--mirrored" ? mirroredCopies
                                   : options.enrollSamples) = value;
            // Skips the number just consumed.
            ++i;
        } else if (!arg.empty() && arg[0] == '-') {
            std::cerr << "fp-eval: unknown option " << arg << '\n';
            usage(std::cerr);
            return 2;
        } else {
            folders.emplace_back(arg);
        }
    }
    // Usage errors exit with 2, and an unreadable set exits with 1.
    if (folders.empty()) {
        usage(std::cerr);
        return 2;
    }

    std::vector<fp::eval::SetEvaluation> results;
    for (const auto& folder : folders) {
        // dpi stays 0 unless --dpi was given.
        auto set = fp::eval::listImageSet(folder, dpi);
        if (!set) {
            std::cerr << "fp-eval: " << set.error().message << '\n';
            return 1;
        }
        results.push_back(fp::eval::evaluateImageSet(*set, options));
        // Each set's block is printed and flushed as soon as that set is done, before later sets
        // start.
        fp::eval::printSet(std::cout, results.back());
        std::cout.flush();
    }
    std::vector<int> crossImpostors;
    // Without --cross, printSummary receives an empty extra list.
    if (cross)
        crossImpostors = fp::eval::crossSetImpostors(results, options.threads);
    // mirroredCopies is read only here, so --mirrored has no effect without both --cross and a
    // nonzero --enroll.
    if (cross && options.enrollSamples > 0)
        fp::eval::printEnrolledImpostors(std::cout, fp::eval::enrolledImpostors(results, mirroredCopies, options.threads));
    fp::eval::printSummary(std::cout, results, crossImpostors);
    return 0;
}
