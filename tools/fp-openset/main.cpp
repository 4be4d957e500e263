// fp-openset: open-set identification of real fingers in galleries of 1,000 to 100,000 templates.
#include "fp-eval/ImageSet.h"
#include "fp-eval/ParallelFor.h"
#include "fp-openset/OpenSet.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Written to stdout for --help, which exits 0, and to stderr when an option is unknown or no DIR
// is given, which exits 2.
void usage(std::ostream& out) {
    out << "usage: fp-openset [--sizes N,N,...] [--threads N] [--coarse-below T] [--views N] DIR...\n"
           "  Each DIR holds one set of <finger>_<impression>.<ext> images (sets of different fingers).\n"
           "  --sizes    gallery sizes (default 1000,10000,100000)\n"
           "  --threads  threads for extraction and for building the galleries (default: every core)\n"
           "  --coarse-below T  searches below threshold T use the coarse stage (default: the gallery's)\n"
           "  --views N  views of each enrolled and synthetic template (default and most 3; 1 = one impression)\n"
           "  --shortlist N, --coarse-shortlist N, --coarse-pool N  the gallery's search budget (default: the gallery's)\n";
}

// Each comma-separated item must parse whole as a number from 1 to 2000000. "1000,,10" and "1e3"
// fail. A trailing comma leaves the text empty and ends the loop, so "1000," gives {1000}.
bool parseSizes(std::string_view text, std::vector<std::size_t>& sizes) {
    sizes.clear();
    while (!text.empty()) {
        const auto comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        std::size_t value = 0;
        const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
        // end short of the item's end rejects partial parses such as "10k". An empty item fails
        // inside from_chars.
        if (error != std::errc{} || end != item.data() + item.size() || value == 0 || value > 2000000)
            return false;
        sizes.push_back(value);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    }
    // An empty argument never enters the loop and is rejected here.
    return !sizes.empty();
}

// The lowest threshold whose false-positive identification rate is at most the target, and the FNIR there.
void printAt(const fp::eval::OpenSetRun& run, double target, bool realOnly) {
    // Thresholds are tried from 1 upward and the first one that meets the target is printed. If
    // none up to 120 does, nothing is printed for that target.
    for (int t = 1; t <= 120; ++t)
        if (fp::eval::fpir(run, t, realOnly) <= target) {
            std::printf("    FPIR <= %.1f%% (%s): threshold %d, FNIR %.2f%%\n", target * 100,
                        realOnly ? "real non-mated" : "all non-mated", t, fp::eval::fnir(run, t) * 100);
            return;
        }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> sizes{1000, 10000, 100000};
    int threads = fp::eval::defaultThreadCount();
    int views = static_cast<int>(fp::kMaxTemplateViews);
    std::vector<fp::eval::ImageSet> sets;
    fp::Gallery::Options options;
    // Every option that takes a value needs i + 1 < argc. When such an option is last, its branch
    // is skipped and it reaches the dash branch below, which prints the usage and exits 2.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            usage(std::cout);
            return 0;
        }
        if (arg == "--sizes" && i + 1 < argc) {
            if (!parseSizes(argv[++i], sizes)) {
                std::cerr << "fp-openset: --sizes needs numbers 1..2000000 separated by commas\n";
                return 2;
            }
        } else if (arg == "--coarse-below" && i + 1 < argc) {
            // Any int is accepted here, negatives included, and it goes straight into the gallery
            // options.
            const std::string_view value = argv[++i];
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), options.coarseBelowThreshold);
            if (error != std::errc{} || end != value.data() + value.size()) {
                std::cerr << "fp-openset: --coarse-below needs a number\n";
                return 2;
            }
        } else if ((arg == "--shortlist" || arg == "--coarse-shortlist" || arg == "--coarse-pool") && i + 1 < argc) {
            // The reference selects which of the three budget fields the shared parse and range
            // check below write to.
            std::size_t& field = arg == "--shortlist" ? options.shortlist
                                 : arg == "--coarse-shortlist" ? options.coarseShortlist : options.coarsePool;
            const std::string_view value = argv[++i];
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), field);
            // Zero passes this check, so each budget can be set to 0.
            if (error != std::errc{} || end != value.data() + value.size() || field > 2000000) {
                std::cerr << "fp-openset: " << arg << " needs a number 0..2000000\n";
                return 2;
            }
        } else if (arg == "--views" && i + 1 < argc) {
            const std::string_view value = argv[++i];
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), views);
            if (error != std::errc{} || end != value.data() + value.size() || views < 1
                || views > static_cast<int>(fp::kMaxTemplateViews)) {
                std::cerr << "fp-openset: --views needs a number 1.." << fp::kMaxTemplateViews << '\n';
                return 2;
            }
        } else if (arg == "--threads" && i + 1 < argc) {
            const std::string_view value = argv[++i];
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), threads);
            if (error != std::errc{} || end != value.data() + value.size() || threads < 1 || threads > 256) {
                std::cerr << "fp-openset: --threads needs a number 1..256\n";
                return 2;
            }
        } else if (!arg.empty() && arg[0] == '-') {
            usage(std::cerr);
            return 2;
        } else {
            auto set = fp::eval::listImageSet(std::string(arg));
            // A directory that cannot be listed exits 1, apart from the exit 2 used for
            // command-line mistakes.
            if (!set) {
                std::cerr << "fp-openset: " << set.error().message << '\n';
                return 1;
            }
            sets.push_back(std::move(*set));
        }
    }
    if (sets.empty()) {
        usage(std::cerr);
        return 2;
    }
    // Extraction and the probe split happen once, and every gallery size below reuses them.
    const auto probes = fp::eval::buildProbes(sets, threads, views);
    std::printf("%zu enrolled fingers, %zu mated probes, %zu non-mated probes (%zu real, the rest mirrored)\n",
                probes.enrolled.size(), probes.mated.size(), probes.nonMated.size(), probes.realNonMated);
    for (std::size_t size : sizes) {
        // Each size builds its own gallery and searches every probe again.
        const auto run = fp::eval::runOpenSet(probes, size, threads, options, views);
        const double bytes = static_cast<double>(run.galleryBytes) / static_cast<double>(run.gallerySize);
        // Above 200 the report treats every search as going through the coarse stage and prints
        // only the low-zone mean. Otherwise it prints both means and the boundary.
        if (run.coarseBelow > 200)
            std::printf("gallery %zu templates, %.0f bytes each; search %.1f ms (mean, coarse stage always)\n",
                        run.gallerySize, bytes, run.meanSearchMsLow);
        else
            std::printf("gallery %zu templates, %.0f bytes each; search %.1f ms below threshold %d, %.1f ms from "
                        "there (mean)\n",
                        run.gallerySize, bytes, run.meanSearchMsLow, run.coarseBelow, run.meanSearchMsHigh);
        std::printf("    t    FPIR real  FPIR all   FNIR\n");
        // Fixed table of 13 thresholds, 20, 25, … 80, with FPIR counted over the real non-mated
        // probes, over all non-mated probes, and FNIR.
        for (int t = 20; t <= 80; t += 5)
            std::printf("   %3d   %6.2f%%   %6.2f%%   %6.2f%%\n", t, fp::eval::fpir(run, t, true) * 100,
                        fp::eval::fpir(run, t, false) * 100, fp::eval::fnir(run, t) * 100);
        // Four summary lines: FPIR targets of 1% and 0.1%, each over real non-mated probes only
        // and over all non-mated probes.
        for (double target : {0.01, 0.001})
            for (bool realOnly : {true, false})
                printAt(run, target, realOnly);
        // Flushing puts each size's results out before the next, larger gallery is built.
        std::fflush(stdout);
    }
    return 0;
}
