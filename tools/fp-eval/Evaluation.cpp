#include "fp-eval/Evaluation.h"

#include "extract/Extractor.h"
#include "fp-eval/ParallelFor.h"
#include "image/ImageCodec.h"
#include "match/Matcher.h"

#include <chrono>

namespace fp::eval {

namespace {

using Clock = std::chrono::steady_clock;

double elapsed(Clock::time_point start, double unitsPerSecond) {
    return std::chrono::duration<double>(Clock::now() - start).count() * unitsPerSecond;
}

struct Enrolled {
    MatchTemplate prepared;
    bool ok = false;
    double extractMs = 0;
};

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

SetEvaluation evaluateImages(const std::string& name, const std::vector<LabeledImage>& images,
                             const EvaluationOptions& options) {
    const int threads = options.threads > 0 ? options.threads : defaultThreadCount();
    SetEvaluation result;
    result.name = name;
    result.images = static_cast<int>(images.size());

    std::vector<Enrolled> enrolled(images.size());
    parallelFor(images.size(), threads, [&](std::size_t i) {
        if (images[i].image.empty())
            return;
        const auto start = Clock::now();
        auto features = extractFeatures(images[i].image);
        enrolled[i].extractMs = elapsed(start, 1e3);
        if (!features)
            return;
        enrolled[i].prepared = prepareTemplate(*features);
        enrolled[i].ok = !enrolled[i].prepared.empty();
    });
    std::vector<double> extractMs;
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (enrolled[i].ok) {
            extractMs.push_back(enrolled[i].extractMs);
        } else {
            ++result.failuresToEnrol;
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
    result.genuine = scorePairs(enrolled, genuinePairs(ids), threads, &matchMicros);
    result.fvcImpostor = scorePairs(enrolled, fvcImpostorPairs(ids), threads, nullptr);
    result.allImpostor = scorePairs(enrolled, allImpostorPairs(ids), threads, &matchMicros);
    result.medianMatchUs = median(std::move(matchMicros));
    result.fvc = computeErrorRates(result.genuine, result.fvcImpostor);
    result.all = computeErrorRates(result.genuine, result.allImpostor);
    return result;
}

SetEvaluation evaluateImageSet(const ImageSet& set, const EvaluationOptions& options) {
    const int threads = options.threads > 0 ? options.threads : defaultThreadCount();
    std::vector<LabeledImage> images(set.files.size());
    std::vector<std::string> errors(set.files.size());
    parallelFor(set.files.size(), threads, [&](std::size_t i) {
        images[i].id = set.files[i].id;
        auto image = loadImageFile(set.files[i].path, set.dpi);
        if (image)
            images[i].image = std::move(*image);
        else
            errors[i] = image.error().message;
    });
    SetEvaluation result = evaluateImages(set.name, images, options);
    for (auto& error : errors)
        if (!error.empty())
            result.warnings.push_back(std::move(error));
    return result;
}

} // namespace fp::eval
