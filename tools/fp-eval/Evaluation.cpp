/*
 * Scores one set of labelled impressions and, across sets, impostor tails. evaluateImages extracts
 * and prepares every image's template in parallel into a slot vector indexed like the images. It
 * then scores the protocol's genuine and impostor pairs from that vector, computes error rates and
 * medians, and optionally enrols each finger from its first impressions and probes it with the
 * rest. Last, it moves every template and feature set into the result. crossSetImpostors and
 * enrolledImpostors read only those stored templates, features, ids and enrolled views, so they
 * need finished results from evaluateImages or evaluateImageSet. Parallel tasks write only their
 * own index, and merges run serially afterwards, so output order stays fixed.
 */
#include "fp-eval/Evaluation.h"

#include "enroll/Enrollment.h"
#include "extract/Extractor.h"
#include "fp-eval/ParallelFor.h"
#include "image/ImageCodec.h"
#include "fp-eval/MirroredCopy.h"
#include "match/Matcher.h"
#include "match/ViewMatch.h"
#include "template/TemplateCodec.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace fp::eval {

namespace {

using Clock = std::chrono::steady_clock;

// Seconds since start, scaled: 1e3 gives milliseconds, 1e6 microseconds.
double elapsed(Clock::time_point start, double unitsPerSecond) {
    return std::chrono::duration<double>(Clock::now() - start).count() * unitsPerSecond;
}

// Per-image slot. ok is set only when extraction succeeded and the prepared template is non-empty;
// features feed enrollment, prepared feeds matching.
struct Enrolled {
    Features features;
    MatchTemplate prepared;
    bool ok = false;
    double extractMs = 0;
};

// Samples that failed to enrol are dropped first; an empty view list comes back when
// enrollTemplate yields nothing.
std::vector<MatchTemplate> enrollFinger(const std::vector<const Enrolled*>& samples, int maxViews) {
    std::vector<const Features*> usable;
    for (const Enrolled* sample : samples)
        if (sample->ok)
            usable.push_back(&sample->features);
    const auto enrolled = enrollTemplate(usable, maxViews);
    return enrolled ? prepareViews(*enrolled) : std::vector<MatchTemplate>{};
}

void evaluateEnrolled(const std::vector<SampleId>& ids, const std::vector<Enrolled>& enrolled, int samples,
                      int maxViews, int threads, SetEvaluation& result) {
    // Distinct fingers in order of first appearance. This depends on ids being sorted by finger:
    // unsorted ids would list a finger more than once.
    std::vector<int> fingers;
    for (const auto& id : ids)
        if (fingers.empty() || fingers.back() != id.finger)
            fingers.push_back(id.finger); // ids are sorted by finger
    std::vector<std::vector<MatchTemplate>> templates(fingers.size());
    // Each task writes only templates[f]. With samples = 3, impressions 1 to 3 of the finger are
    // enrolled.
    parallelFor(fingers.size(), threads, [&](std::size_t f) {
        std::vector<const Enrolled*> chosen;
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (ids[i].finger == fingers[f] && ids[i].impression <= samples)
                chosen.push_back(&enrolled[i]);
        templates[f] = enrollFinger(chosen, maxViews);
    });
    struct Probe {
        std::size_t finger;
        std::size_t image;
    };
    // Every finger's template meets every later impression, its own included. For example, 100
    // fingers with 8 impressions and samples = 3 give 100 × 500 probes: 500 genuine and 49,500
    // impostor.
    std::vector<Probe> probes;
    for (std::size_t f = 0; f < fingers.size(); ++f)
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (ids[i].impression > samples)
                probes.push_back({f, i});
    // Preset to 0, so a probe that failed to enrol scores 0 against every template.
    std::vector<int> scores(probes.size(), 0);
    parallelFor(probes.size(), threads, [&](std::size_t k) {
        const Enrolled& probe = enrolled[probes[k].image];
        if (probe.ok)
            scores[k] = bestViewScore(probe.prepared, templates[probes[k].finger]);
    });
    // Split serially after the parallel run, so no two threads push to the same vector and the
    // order follows probes.
    for (std::size_t k = 0; k < probes.size(); ++k)
        (ids[probes[k].image].finger == fingers[probes[k].finger] ? result.enrolledGenuine : result.enrolledImpostor)
            .push_back(scores[k]);
    result.enrolled = computeErrorRates(result.enrolledGenuine, result.enrolledImpostor);
    result.enrolledTemplates = std::move(templates);
    result.enrolledFingers = std::move(fingers);
}

// Scores pairs by their indices into enrolled. A -1 time marks a skipped pair, so only real
// matches enter the timing list, appended in pair order.
std::vector<int> scorePairs(const std::vector<Enrolled>& enrolled, const std::vector<ComparisonPair>& pairs,
                            int threads, std::vector<double>* matchMicros) {
    std::vector<int> scores(pairs.size(), 0);
    std::vector<double> micros(pairs.size(), -1);
    parallelFor(pairs.size(), threads, [&](std::size_t i) {
        const Enrolled& candidate = enrolled[pairs[i].candidate];
        const Enrolled& probe = enrolled[pairs[i].probe];
        if (!candidate.ok || !probe.ok)
            return; // a failure to enrol scores 0
        const auto start = Clock::now();
        scores[i] = matchScore(probe.prepared, candidate.prepared);
        micros[i] = elapsed(start, 1e6);
    });
    if (matchMicros)
        for (double m : micros)
            if (m >= 0)
                matchMicros->push_back(m);
    return scores;
}

} // namespace

// Tries to enrol all usable samples, then one fewer, down to one. Each attempt feeds samples in
// order until the enrollment reports success and must have accepted exactly count of them. With 3
// samples of which only 2 are accepted, the attempt at 3 fails and the attempt at 2 can succeed.
std::optional<Features> enrollTemplate(const std::vector<const Features*>& usable, int maxViews) {
    if (usable.empty())
        return std::nullopt;
    for (auto count = static_cast<int>(usable.size()); count >= 1; --count) {
        EnrollmentOptions options;
        options.sampleCount = count;
        // Set one above the number of samples.
        options.maxRejectionsInRow = static_cast<int>(usable.size()) + 1;
        Enrollment enrollment(options);
        for (const Features* features : usable)
            if (enrollment.addSample(*features) == EnrollStep::Succeeded)
                break;
        if (enrollment.finished() && enrollment.accepted() == count) {
            Features result = enrollment.result();
            // Keeps the main view plus at most max(1, maxViews) - 1 others: maxViews 3 keeps two
            // other views, and 0 or 1 keeps none.
            result.otherViews.resize(std::min(result.otherViews.size(), static_cast<std::size_t>(std::max(1, maxViews) - 1)));
            // A round trip through the stored byte form, so the result matches what decoding a
            // stored template gives. If decoding fails, nothing is returned and smaller counts are
            // not tried.
            auto stored = decodeTemplate(encodeTemplate(result));
            if (stored)
                return std::move(*stored);
            return std::nullopt;
        }
    }
    // No count succeeded: the sample with the highest quality is returned as it is, without the
    // byte round trip.
    return **std::max_element(usable.begin(), usable.end(),
                              [](const Features* a, const Features* b) { return a->quality < b->quality; });
}

SetEvaluation evaluateImages(const std::string& name, const std::vector<LabeledImage>& images,
                             const EvaluationOptions& options) {
    // A threads value of 0 or below means defaultThreadCount().
    const int threads = options.threads > 0 ? options.threads : defaultThreadCount();
    SetEvaluation result;
    result.name = name;
    result.images = static_cast<int>(images.size());

    std::vector<Enrolled> enrolled(images.size());
    parallelFor(images.size(), threads, [&](std::size_t i) {
        // An unreadable file leaves its slot with ok false, so it is counted below as a failure to
        // enrol.
        if (images[i].image.empty())
            return;
        const auto start = Clock::now();
        auto features = extractFeatures(images[i].image);
        // The time is recorded even when extraction fails, but only ok slots enter the median.
        enrolled[i].extractMs = elapsed(start, 1e3);
        if (!features)
            return;
        enrolled[i].features = std::move(*features);
        enrolled[i].prepared = prepareTemplate(enrolled[i].features);
        enrolled[i].ok = !enrolled[i].prepared.empty();
    });
    std::vector<double> extractMs;
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (enrolled[i].ok) {
            extractMs.push_back(enrolled[i].extractMs);
        } else {
            ++result.failuresToEnrol;
            // The warning names the sample as finger_impression, e.g. "failure to enrol: 12_3".
            result.warnings.push_back("failure to enrol: " + std::to_string(images[i].id.finger) + "_"
                                      + std::to_string(images[i].id.impression));
        }
    }
    result.medianExtractMs = median(extractMs);

    std::vector<SampleId> ids;
    ids.reserve(images.size());
    for (const auto& image : images)
        ids.push_back(image.id);
    std::vector<double> matchMicros;
    // Genuine and all-impostor timings are pooled into one median; FVC impostor pairs pass nullptr
    // and are not timed.
    result.genuine = scorePairs(enrolled, genuinePairs(ids), threads, &matchMicros);
    result.fvcImpostor = scorePairs(enrolled, fvcImpostorPairs(ids), threads, nullptr);
    result.allImpostor = scorePairs(enrolled, allImpostorPairs(ids), threads, &matchMicros);
    result.medianMatchUs = median(std::move(matchMicros));
    result.fvc = computeErrorRates(result.genuine, result.fvcImpostor);
    result.all = computeErrorRates(result.genuine, result.allImpostor);
    if (options.enrollSamples > 0)
        evaluateEnrolled(ids, enrolled, options.enrollSamples, options.enrollViews, threads, result);
    // This must follow evaluateEnrolled, which still reads enrolled. Failed slots get empty
    // placeholders, so templates, features and ids stay index-aligned.
    result.templates.reserve(enrolled.size());
    result.features.reserve(enrolled.size());
    for (auto& e : enrolled) {
        result.templates.push_back(e.ok ? std::move(e.prepared) : MatchTemplate{});
        result.features.push_back(e.ok ? std::move(e.features) : Features{});
    }
    result.ids = std::move(ids);
    return result;
}

SetEvaluation evaluateImageSet(const ImageSet& set, const EvaluationOptions& options) {
    const int threads = options.threads > 0 ? options.threads : defaultThreadCount();
    std::vector<LabeledImage> images(set.files.size());
    std::vector<std::string> errors(set.files.size());
    // The id is copied even when loading fails, so the empty image still counts as a failure to
    // enrol for that sample.
    parallelFor(set.files.size(), threads, [&](std::size_t i) {
        images[i].id = set.files[i].id;
        auto image = loadImageFile(set.files[i].path, set.dpi);
        if (image)
            images[i].image = std::move(*image);
        else
            errors[i] = image.error().message;
    });
    SetEvaluation result = evaluateImages(set.name, images, options);
    result.collection = set.collection;
    // Load errors are appended after the failure-to-enrol warnings from evaluateImages.
    for (auto& error : errors)
        if (!error.empty())
            result.warnings.push_back(std::move(error));
    return result;
}

namespace {

// FVC2000 took its DB1 and DB2 from the same fingers on two sensors: 433 of their 6,400 pairs score 50 or
// more, against none or one for any other two sets. They are not impostors of each other.
bool sameFingers(const SetEvaluation& a, const SetEvaluation& b) {
    // A set is shared when its collection is fvc2000 and its name starts with DB1_ or DB2_.
    const auto isShared = [](const SetEvaluation& s) {
        return s.collection == "fvc2000" && (s.name.starts_with("DB1_") || s.name.starts_with("DB2_"));
    };
    return isShared(a) && isShared(b);
}

} // namespace

// Each template is compared only with later templates in a different set, so each cross-set pair
// is scored once. Two sets of 800 impressions give 640,000 scores. Empty templates score 0.
std::vector<int> crossSetImpostors(const std::vector<SetEvaluation>& sets, int threads) {
    threads = threads > 0 ? threads : defaultThreadCount();
    std::vector<const MatchTemplate*> all;
    std::vector<std::size_t> setOf;
    for (std::size_t s = 0; s < sets.size(); ++s)
        for (const auto& t : sets[s].templates) {
            all.push_back(&t);
            setOf.push_back(s);
        }
    // One row per i avoids shared writes. Rows are joined in i order, so the output does not
    // depend on thread timing.
    std::vector<std::vector<int>> rows(all.size());
    parallelFor(all.size(), threads, [&](std::size_t i) {
        for (std::size_t j = i + 1; j < all.size(); ++j)
            if (setOf[j] != setOf[i] && !sameFingers(sets[setOf[i]], sets[setOf[j]]))
                rows[i].push_back(all[i]->empty() || all[j]->empty() ? 0 : matchScore(*all[j], *all[i]));
    });
    std::vector<int> scores;
    for (auto& row : rows)
        scores.insert(scores.end(), row.begin(), row.end());
    return scores;
}

EnrolledImpostors enrolledImpostors(const std::vector<SetEvaluation>& sets, int mirroredCopies, int threads) {
    threads = threads > 0 ? threads : defaultThreadCount();
    struct Template {
        const std::vector<MatchTemplate>* views;
        std::size_t set;
        int finger;
    };
    std::vector<Template> enrolled;
    // Empty enrolled templates are skipped, so every kept view list has a main view for
    // scores.front().
    for (std::size_t s = 0; s < sets.size(); ++s)
        for (std::size_t f = 0; f < sets[s].enrolledTemplates.size(); ++f)
            if (!sets[s].enrolledTemplates[f].empty())
                enrolled.push_back({&sets[s].enrolledTemplates[f], s, sets[s].enrolledFingers[f]});
    // The real probes of each template: every impression of another finger.
    struct Probe {
        const MatchTemplate* prepared;
        std::size_t set;
        int finger;
    };
    std::vector<Probe> real;
    for (std::size_t s = 0; s < sets.size(); ++s)
        for (std::size_t i = 0; i < sets[s].templates.size(); ++i)
            if (!sets[s].templates[i].empty())
                real.push_back({&sets[s].templates[i], s, sets[s].ids[i].finger});
    // Mirrored copies are nobody's mate; a fixed seed makes runs repeatable.
    std::vector<MatchTemplate> mirrored;
    // The copies are made serially before the parallel part, because the generator is shared
    // state. Their number is mirroredCopies times the impressions that have minutiae.
    std::mt19937 rng(20261213);
    for (int copy = 0; copy < mirroredCopies; ++copy)
        for (const auto& set : sets)
            for (const Features& features : set.features)
                if (!features.minutiae.empty())
                    mirrored.push_back(prepareTemplate(mirroredCopy(features, rng)));

    std::vector<EnrolledImpostors> rows(enrolled.size());
    parallelFor(enrolled.size(), threads, [&](std::size_t t) {
        const Template& e = enrolled[t];
        EnrolledImpostors& row = rows[t];
        // The probe is scored against every view; the first view is the main one, kept apart from
        // the fused score.
        const auto add = [&](const MatchTemplate& probe) {
            std::vector<int> scores;
            for (const MatchTemplate& view : *e.views)
                scores.push_back(matchScore(probe, view));
            row.fused.push_back(fusedViewScore(scores));
            row.mainView.push_back(scores.front());
        };
        for (const Probe& p : real) {
            const bool mate = p.set == e.set && p.finger == e.finger;
            // The template's own finger in its own set is excluded. Other fingers in the same set
            // always count, while another set counts only when sameFingers does not pair the two
            // sets.
            if (!mate && (p.set == e.set || !sameFingers(sets[p.set], sets[e.set])))
                add(*p.prepared);
        }
        // The real prints were added first, so this count splits the row before the mirrored
        // probes are appended.
        row.realPrints = row.fused.size();
        for (const MatchTemplate& probe : mirrored)
            add(probe);
    });
    // All rows' real-print scores come first, then all mirrored scores, so one realPrints value
    // splits the merged vectors.
    EnrolledImpostors all;
    for (const auto& row : rows) {
        all.fused.insert(all.fused.end(), row.fused.begin(), row.fused.begin() + static_cast<std::ptrdiff_t>(row.realPrints));
        all.mainView.insert(all.mainView.end(), row.mainView.begin(), row.mainView.begin() + static_cast<std::ptrdiff_t>(row.realPrints));
    }
    all.realPrints = all.fused.size();
    for (const auto& row : rows) {
        all.fused.insert(all.fused.end(), row.fused.begin() + static_cast<std::ptrdiff_t>(row.realPrints), row.fused.end());
        all.mainView.insert(all.mainView.end(), row.mainView.begin() + static_cast<std::ptrdiff_t>(row.realPrints), row.mainView.end());
    }
    return all;
}

} // namespace fp::eval
