#include "fp-eval/Metrics.h"

#include <algorithm>

namespace fp::eval {

namespace {

// The rates are step functions that only change at a score value: over (s_k, s_k+1] they equal
// their value at s_k+1. So the distinct scores, plus one past the highest, are every threshold
// worth looking at, in the same order as all thresholds.
std::vector<int> candidateThresholds(std::span<const int> genuine, std::span<const int> impostor) {
    std::vector<int> t(genuine.begin(), genuine.end());
    t.insert(t.end(), impostor.begin(), impostor.end());
    std::sort(t.begin(), t.end());
    t.erase(std::unique(t.begin(), t.end()), t.end());
    t.push_back(t.empty() ? 0 : t.back() + 1);
    return t;
}

struct Point {
    double fmr;
    double fnmr;
};

} // namespace

double falseMatchRate(std::span<const int> impostor, int threshold) {
    if (impostor.empty())
        return 0;
    const auto n = std::count_if(impostor.begin(), impostor.end(), [&](int s) { return s >= threshold; });
    return static_cast<double>(n) / static_cast<double>(impostor.size());
}

double falseNonMatchRate(std::span<const int> genuine, int threshold) {
    if (genuine.empty())
        return 0;
    const auto n = std::count_if(genuine.begin(), genuine.end(), [&](int s) { return s < threshold; });
    return static_cast<double>(n) / static_cast<double>(genuine.size());
}

ErrorRates computeErrorRates(std::span<const int> genuine, std::span<const int> impostor) {
    ErrorRates rates;
    const std::vector<int> thresholds = candidateThresholds(genuine, impostor);
    std::vector<Point> curve;
    curve.reserve(thresholds.size());
    for (int t : thresholds)
        curve.push_back({falseMatchRate(impostor, t), falseNonMatchRate(genuine, t)});

    // t1: the largest threshold with FNMR <= FMR; t2: the smallest with FNMR >= FMR. The lowest
    // threshold always qualifies for t1 (FNMR 0) and the one past the top for t2 (FMR 0).
    std::size_t t1 = 0;
    for (std::size_t i = 0; i < curve.size(); ++i)
        if (curve[i].fnmr <= curve[i].fmr)
            t1 = i;
    std::size_t t2 = curve.size() - 1;
    for (std::size_t i = curve.size(); i-- > 0;)
        if (curve[i].fnmr >= curve[i].fmr)
            t2 = i;
    const Point a = curve[t1];
    const Point b = curve[t2];
    rates.eer = a.fnmr + a.fmr <= b.fmr + b.fnmr ? (a.fnmr + a.fmr) / 2 : (b.fmr + b.fnmr) / 2;

    // FNMR only grows with the threshold, so the lowest FNMR under an FMR bound is at the
    // lowest threshold that meets the bound.
    const auto lowestFnmr = [&](double maxFmr) {
        for (const Point& p : curve)
            if (p.fmr <= maxFmr)
                return p.fnmr;
        return 1.0;
    };
    rates.fmr100 = lowestFnmr(0.01);
    rates.fmr1000 = lowestFnmr(0.001);
    rates.zeroFmr = lowestFnmr(0.0);
    return rates;
}

std::vector<double> impostorTail(std::span<const int> impostor, std::span<const int> thresholds) {
    std::vector<double> tail;
    tail.reserve(thresholds.size());
    for (int t : thresholds)
        tail.push_back(falseMatchRate(impostor, t));
    return tail;
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    const std::size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid), values.end());
    if (values.size() % 2 == 1)
        return values[mid];
    const double upper = values[mid];
    const double lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid));
    return (lower + upper) / 2;
}

} // namespace fp::eval
