/*
 * Builds an impostor from one real print by reflecting every minutia about the image's vertical
 * centre line, then turning the whole set by one random angle about the centre and jittering each
 * point. About one minutia in five is dropped at random, and one stray ending is added per ten
 * source minutiae. All randomness comes from the caller's generator, so the same generator state
 * gives the same copy.
 */
#include "fp-eval/MirroredCopy.h"

#include <cmath>
#include <numbers>

namespace fp::eval {

Features mirroredCopy(const Features& source, std::mt19937& rng) {
    constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
    std::uniform_real_distribution<float> turn(0.0f, kTwoPi);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::normal_distribution<float> shift(0.0f, 4.0f);
    std::normal_distribution<float> twist(0.0f, 0.15f);
    const float rotation = turn(rng);
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    // The centre of turn and mirror: a 400 x 500 image turns about (200, 250).
    const float cx = static_cast<float>(source.width) / 2;
    const float cy = static_cast<float>(source.height) / 2;
    Features copy{source.width, source.height, source.dpi, source.quality, {}, {}};
    for (const Minutia& m : source.minutiae) {
        if (unit(rng) < 0.2f)
            continue; // a fifth of the minutiae go missing
        const float dx = cx - m.x; // mirrored about the vertical centre line
        const float dy = m.y - cy;
        Minutia o = m;
        // Turned about the centre (image y points down) and moved by a few pixels.
        o.x = cx + c * dx + s * dy + shift(rng);
        o.y = cy - s * dx + c * dy + shift(rng);
        // A reflection left to right maps direction a to π − a: an angle of 0 (pointing right)
        // becomes π (pointing left), and π/2 stays π/2.
        const float mirroredAngle = std::numbers::pi_v<float> - m.angle;
        // fmod keeps the sign of its first argument, so the three added turns keep the sum
        // positive, and the result in [0, 2π), as long as the sum alone is above −6π.
        o.angle = std::fmod(mirroredAngle + rotation + twist(rng) + 3 * kTwoPi, kTwoPi);
        copy.minutiae.push_back(o);
    }
    // Strays number a tenth of the source count, rounded down: 25 minutiae give 2, fewer than 10
    // give none. They are placed uniformly over the image, ignore the rotation and carry 50 as
    // their last field.
    for (std::size_t i = 0; i < source.minutiae.size() / 10; ++i)
        copy.minutiae.push_back({unit(rng) * static_cast<float>(source.width),
                                 unit(rng) * static_cast<float>(source.height), turn(rng), MinutiaType::Ending, 50});
    return copy;
}

} // namespace fp::eval
