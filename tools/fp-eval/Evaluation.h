#pragma once
// Runs a set of impressions through the engine (extraction, preparation, 1:1 matching) under
// the FVC protocol and measures its error rates and speed.
#include "core/Image.h"
#include "core/Result.h"
#include "fp-eval/ImageSet.h"
#include "fp-eval/Metrics.h"
#include "fp-eval/Protocol.h"

#include <string>
#include <vector>

namespace fp::eval {

struct LabeledImage {
    SampleId id;
    Image image; // empty when the file could not be read: a failure to enrol
};

struct EvaluationOptions {
    int threads = 0; // 0 = every core
};

struct SetEvaluation {
    std::string name;
    int images = 0;
    int failuresToEnrol = 0; // no usable template: scores 0 against everything
    std::vector<int> genuine;
    std::vector<int> fvcImpostor;
    std::vector<int> allImpostor;
    ErrorRates fvc; // with the FVC impostor pairs
    ErrorRates all; // with every impostor pair
    double medianExtractMs = 0;
    double medianMatchUs = 0;
    std::vector<std::string> warnings;
};

SetEvaluation evaluateImages(const std::string& name, const std::vector<LabeledImage>& images,
                             const EvaluationOptions& options = {});

// Loads every image of the set (at the set's resolution) and evaluates it.
SetEvaluation evaluateImageSet(const ImageSet& set, const EvaluationOptions& options = {});

} // namespace fp::eval
