// tavo-e2e-gallery: the gallery of the end-to-end benchmark and the engine's own 1:N rate on it.
//   tavo-e2e-gallery sql USERS ZONE [IMAGE...]     SQL on standard output: USERS users of the zone with one
//                                                  synthetic template each, then one user per image (the
//                                                  probes' fingers), numbered after them
//   tavo-e2e-gallery search USERS PROBE...         the same gallery in this process; times extraction and
//                                                  1:N search of the probe images
// Synthetic minutiae make a large gallery in seconds; the probe fingers come from images so that the
// requests over the wire are identified for real.
#include "api/FpEngineX.h"
#include "synth/SyntheticMinutiae.h"
#include "template/TemplateCodec.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Views of each synthetic template: TAVO_E2E_VIEWS (1 to 3), else 1. Enrollment gives templates of three.
int viewsPerTemplate()
{
    const char* text = std::getenv("TAVO_E2E_VIEWS");
    const int views = text != nullptr ? std::atoi(text) : 1;
    return std::clamp(views, 1, static_cast<int>(fp::kMaxTemplateViews));
}

std::vector<std::uint8_t> syntheticTemplate(int user)
{
    static const int views = viewsPerTemplate();
    // Identities far from the ones the demo and tests use, so no gallery finger is a probe's twin.
    const fp::synth::Finger finger = fp::synth::makeFinger(static_cast<std::uint32_t>(500000 + user));
    fp::Features features = fp::synth::impressionMinutiae(finger, 1);
    for (int v = 2; v <= views; ++v)
        features.otherViews.push_back(fp::synth::impressionMinutiae(finger, v).minutiae);
    return fp::encodeTemplate(features);
}

std::vector<std::uint8_t> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The engine's template text of an image, as the server would store it; empty when it has none.
std::string imageTemplate(fp::FpEngineX& engine, const std::string& path)
{
    const auto bytes = fileBytes(path);
    std::array<int, 2> result{};
    auto extracted = engine.ExtractImageFromSensor(bytes, static_cast<int>(bytes.size()), false, result, 1);
    if (!extracted || *extracted != 0)
        return {};
    auto text = engine.FetchTemplateStr(1);
    return text ? *text : std::string();
}

// User numbers have five digits: past kGalleryUsers the synthetic templates become further fingers of the same users,
// and the fingers enrolled from images belong to users from kFirstImageUser on.
constexpr int kGalleryUsers = 99000;
constexpr int kFirstImageUser = kGalleryUsers + 1;

int sql(int users, int zone, const std::vector<std::string>& images)
{
    fp::FpEngineX engine;
    std::printf("DELETE FROM TEMPLATE;\nDELETE FROM USER;\n");
    constexpr int kBatch = 500;
    // Templates first..last, template t of user userOf(t) at finger indexOf(t).
    auto emit = [&](int first, int last, auto userOf, auto indexOf, auto textOf) {
        for (int start = first; start <= last; start += kBatch) {
            const int end = std::min(last, start + kBatch - 1);
            std::string users_sql;
            std::string templates_sql;
            for (int t = start; t <= end; ++t) {
                const std::string user = std::to_string(userOf(t));
                if (indexOf(t) == 0)
                    users_sql += std::string(users_sql.empty() ? "" : ",") + "(" + user + ",'BENCH " + user + "',"
                                 + std::to_string(zone) + ",1,'Y')";
                // Base64 text: nothing in it needs quoting.
                templates_sql += std::string(templates_sql.empty() ? "" : ",") + "(" + user + ","
                                 + std::to_string(indexOf(t)) + ",'" + textOf(t) + "',NOW())";
            }
            if (!users_sql.empty())
                std::printf("INSERT INTO USER(USER_ID, USER_NAME, ZN_ID, TZG_ID, USER_VALID) VALUES %s;\n",
                            users_sql.c_str());
            std::printf("INSERT INTO TEMPLATE(USER_ID, TPL_INDEX, TPL_DATA, DATE) VALUES %s;\n", templates_sql.c_str());
        }
    };
    emit(
        1, users, [](int t) { return (t - 1) % kGalleryUsers + 1; }, [](int t) { return (t - 1) / kGalleryUsers; },
        [&](int t) { return engine.EncodeTemplate(syntheticTemplate(t)).value(); });
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::string text = imageTemplate(engine, images[i]);
        if (text.empty()) {
            std::fprintf(stderr, "no template in %s\n", images[i].c_str());
            return 1;
        }
        const int user = kFirstImageUser + static_cast<int>(i);
        emit(
            user, user, [](int t) { return t; }, [](int) { return 0; }, [&](int) { return text; });
    }
    return 0;
}

int search(int users, const std::vector<std::string>& probes)
{
    fp::FpEngineX engine;
    (void)engine.SetThreshold(60);
    const int cache = engine.OpenFPCacheDB().value();
    for (int user = 1; user <= users; ++user)
        (void)engine.AddRegTemplateToFPCacheDB(cache, user, syntheticTemplate(user));
    std::vector<std::vector<std::uint8_t>> probeImages;
    for (const std::string& path : probes)
        probeImages.push_back(fileBytes(path));

    using Clock = std::chrono::steady_clock;
    constexpr int kRounds = 20;
    std::vector<double> searchMs;
    std::vector<double> totalMs;
    for (int round = 0; round < kRounds; ++round) {
        for (const auto& image : probeImages) {
            const auto t0 = Clock::now();
            std::array<int, 2> result{};
            (void)engine.ExtractImageFromSensor(image, static_cast<int>(image.size()), false, result, 2);
            const auto probe = engine.FetchVerTemplate(2);
            const auto t1 = Clock::now();
            int score = 0;
            if (probe)
                (void)engine.SearchFPCacheDB(cache, *probe, score);
            const auto t2 = Clock::now();
            searchMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
            totalMs.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
        }
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double search50 = median(searchMs);
    const double total50 = median(totalMs);
    std::printf("in-process %d templates: 1:N search median %.2f ms (%.1f searches/s on one thread), "
                "extraction + search median %.2f ms\n",
                users, search50, search50 > 0 ? 1000.0 / search50 : 0.0, total50);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 3 && args[0] == "sql")
        return sql(std::stoi(args[1]), std::stoi(args[2]), {args.begin() + 3, args.end()});
    if (args.size() >= 3 && args[0] == "search")
        return search(std::stoi(args[1]), {args.begin() + 2, args.end()});
    std::cerr << "usage: tavo-e2e-gallery sql USERS ZONE [IMAGE...] | search USERS PROBE...\n";
    return 2;
}
