#pragma once
// Runs a set of impressions through the engine (extraction, preparation, 1:1 matching) under
// the FVC protocol and measures its error rates and speed.
#include "core/Image.h"
#include "core/Result.h"
#include "fp-eval/ImageSet.h"
#include "fp-eval/Metrics.h"
#include "fp-eval/Protocol.h"
#include "match/MatchTemplate.h"

#include <optional>
#include <string>
#include <vector>

namespace fp::eval {

struct LabeledImage {
    SampleId id;
    Image image; // empty when the file could not be read: a failure to enrol
};

struct EvaluationOptions {
    int threads = 0;       // 0 = every core
    int enrollSamples = 3; // enrolled-template run: the first N impressions of a finger enrol it (0 = none)
    int enrollViews = static_cast<int>(kMaxTemplateViews); // views an enrolled template keeps (1 = main view alone)
};

struct SetEvaluation {
    std::string name;
    std::string collection; // the folder the set lies in, e.g. fvc2002
    int images = 0;
    int failuresToEnrol = 0; // no usable template: scores 0 against everything
    std::vector<int> genuine;
    std::vector<int> fvcImpostor;
    std::vector<int> allImpostor;
    ErrorRates fvc; // with the FVC impostor pairs
    ErrorRates all; // with every impostor pair
    // Enrolled templates (the engine's enrollment of the first enrollSamples impressions) against each
    // remaining impression of the same finger, and of every other finger.
    std::vector<int> enrolledGenuine;
    std::vector<int> enrolledImpostor;
    ErrorRates enrolled;
    // Every impression's prepared template (empty after a failure to enrol), for comparisons across sets.
    std::vector<MatchTemplate> templates;
    std::vector<Features> features; // every impression's minutiae (none after a failure to enrol)
    std::vector<SampleId> ids;      // every impression's finger and impression number
    // The enrolled templates' prepared views, and the finger of each.
    std::vector<std::vector<MatchTemplate>> enrolledTemplates;
    std::vector<int> enrolledFingers;
    double medianExtractMs = 0;
    double medianMatchUs = 0;
    std::vector<std::string> warnings;
};

SetEvaluation evaluateImages(const std::string& name, const std::vector<LabeledImage>& images,
                             const EvaluationOptions& options = {});

// Loads every image of the set (at the set's resolution) and evaluates it.
SetEvaluation evaluateImageSet(const ImageSet& set, const EvaluationOptions& options = {});

// The engine's enrollment of a finger from the given samples, through the stored byte form as the server
// keeps it. Samples the enrollment refuses are left out; a finger whose samples are all refused enrols from
// its best image alone. The template keeps at most maxViews views. Nothing without samples.
std::optional<Features> enrollTemplate(const std::vector<const Features*>& samples,
                                       int maxViews = static_cast<int>(kMaxTemplateViews));

// Every impression of each set against every impression of every later set: more impostors than one set
// gives, to check the score scale further into its tail.
std::vector<int> crossSetImpostors(const std::vector<SetEvaluation>& sets, int threads = 0);

// Impostor scores of the enrolled templates, to check that fusing several views keeps the score scale:
// the fused score beside the main view's alone on the same probes.
struct EnrolledImpostors {
    std::vector<int> fused;
    std::vector<int> mainView;
    std::size_t realPrints = 0; // the first ones are real prints of other fingers, the rest mirrored copies
};

// Every enrolled template against every impression of every other finger, in its own set and in the
// others (not FVC2000 DB1 against DB2: the same fingers), then against `mirroredCopies` mirrored,
// jittered copies of every impression of every set.
EnrolledImpostors enrolledImpostors(const std::vector<SetEvaluation>& sets, int mirroredCopies, int threads = 0);

} // namespace fp::eval
