/*
 * Turns master prints into 8-bit images. renderMaster maps each pixel's ridge value and shape mask
 * straight to gray, while renderImpression simulates one sensor capture. For each window pixel it
 * maps back through the impression's pose into master-print coordinates and samples the ridge
 * there. It then mixes in contact, pressure, pores, creases, smudges, dirt and lighting from noise
 * fields seeded by identity and impression. The gray buffer is blurred once, and then Gaussian
 * noise from its own seeded stream is added before rounding.
 */
#include "synth/NoiseField.h"
#include "synth/Random.h"
#include "synth/RidgeMaps.h"
#include "synth/Synth.h"

#include <algorithm>
#include <cmath>

namespace fp::synth {

namespace {

constexpr std::uint64_t kRenderStream = 0x52454E44;
constexpr int kMaxSide = 4096;

// Hermite ramp with zero slope at both ends: 0 at or below e0, 1 at or above e1. For example,
// smoothstep(-0.3, 0.3, 0) gives t = 0.5 and returns 0.5; e0 must differ from e1.
double smoothstep(double e0, double e1, double v)
{
    const double t = std::clamp((v - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

float sampleBilinear(const std::vector<float>& values, int w, int h, double x, double y)
{
    // The margin of 1.001 keeps x0 at most w-2 and y0 at most h-2, so the right and lower reads
    // below stay inside. Points outside read as 0, midway between ridge (+1) and valley (-1).
    if (x < 0 || y < 0 || x > w - 1.001 || y > h - 1.001)
        return 0.0f;
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const double fx = x - x0, fy = y - y0;
    const std::size_t i = static_cast<std::size_t>(y0) * w + x0;
    const double top = values[i] * (1 - fx) + values[i + 1] * fx;
    const double bottom = values[i + w] * (1 - fx) + values[i + w + 1] * fx;
    return static_cast<float>(top * (1 - fy) + bottom * fy);
}

// The sensor's optics soften every edge a little.
void blur3(std::vector<double>& g, int w, int h)
{
    std::vector<double> tmp(g.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            // A missing neighbour at the border is replaced by the pixel itself, so a flat image
            // stays flat.
            const double l = g[x > 0 ? i - 1 : i], r = g[x + 1 < w ? i + 1 : i];
            tmp[i] = 0.25 * l + 0.5 * g[i] + 0.25 * r;
        }
    // The second pass runs vertically over the horizontal result; the combined 3x3 kernel sums to
    // 1.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            const double u = tmp[y > 0 ? i - w : i], d = tmp[y + 1 < h ? i + w : i];
            g[i] = 0.25 * u + 0.5 * tmp[i] + 0.25 * d;
        }
}

// 1 on a crease, falling to 0 a pixel beyond its edge.
double creaseAt(const std::vector<Crease>& creases, double x, double y)
{
    double strongest = 0;
    for (const Crease& c : creases) {
        const double dx = c.x1 - c.x0, dy = c.y1 - c.y0;
        // t is the projection onto the segment, clamped to its ends. The 1e-9 turns a zero-length
        // crease into a point instead of dividing by zero.
        const double t = std::clamp(((x - c.x0) * dx + (y - c.y0) * dy) / (dx * dx + dy * dy + 1e-9), 0.0, 1.0);
        const double d = std::hypot(x - c.x0 - t * dx, y - c.y0 - t * dy);
        // For width 2: full strength within 1 pixel of the line, 0.5 at 1.5, and 0 from 2 pixels
        // on.
        strongest = std::max(strongest, std::clamp(c.width / 2 + 1 - d, 0.0, 1.0));
    }
    return strongest;
}

} // namespace

fp::Image renderMaster(const MasterPrint& master)
{
    fp::Image image(master.width, master.height, 500, 255);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        // A ridge value of +0.3 or more inside the shape gives ink 1 (black); -0.3 or less, or
        // outside the shape, gives white. ridge and shape must have width*height entries.
        const double ink = smoothstep(-0.3, 0.3, master.ridge[i]) * master.shape[i];
        image.pixels[i] = static_cast<std::uint8_t>(std::lround(255.0 * (1.0 - ink)));
    }
    return image;
}

// Grows the master print anew on every call.
fp::Image renderMaster(const Finger& finger) { return renderMaster(growMaster(finger)); }

fp::Image renderImpression(const Finger& finger, int impression, const ImpressionOptions& options)
{
    return renderImpression(finger, growMaster(finger), impression, options);
}

fp::Image renderImpression(const Finger& finger, const MasterPrint& master, int impression,
                           const ImpressionOptions& options)
{
    // A sensor window is a few hundred pixels; the bound keeps a wild size from exhausting memory.
    const int w = std::clamp(options.width, 1, kMaxSide);
    const int h = std::clamp(options.height, 1, kMaxSide);
    const ImpressionPose pose = drawPose(finger, impression, options);
    // Each impression number gets its own seed, so impressions of one finger differ while staying
    // reproducible.
    const std::uint64_t seed = streamSeed(finger.identity, kRenderStream, static_cast<std::uint32_t>(impression));
    // Slow fields for the contact outline, pressure, lighting and smudges; fast ones for pores,
    // dirt and ragged ridge edges.
    const std::vector<float> outline = NoiseField(w, h, 45.0, streamSeed(seed, 1)).raster(w, h);
    // Sub-stream 5 is left for the sensor noise below; every field needs a distinct number to stay
    // independent.
    const std::vector<float> pressure = NoiseField(w, h, 35.0, streamSeed(seed, 2)).raster(w, h);
    const std::vector<float> pores = NoiseField(w, h, 2.6, streamSeed(seed, 3)).raster(w, h);
    const std::vector<float> shading = NoiseField(w, h, 90.0, streamSeed(seed, 4)).raster(w, h);
    const std::vector<float> smudges = NoiseField(w, h, 28.0, streamSeed(seed, 6)).raster(w, h);
    const std::vector<float> dirt = NoiseField(w, h, 5.0, streamSeed(seed, 7)).raster(w, h);
    const std::vector<float> edges = NoiseField(w, h, 7.0, streamSeed(seed, 8)).raster(w, h);

    std::vector<double> gray(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            // Window -> finger (undo the placement) -> skin -> master print (undo the distortion).
            double skinX = 0, skinY = 0, mx = 0, my = 0;
            windowToSkin(finger, pose, w, h, x, y, skinX, skinY);
            undistort(pose.distortion, skinX, skinY, mx, my);

            // reach below 1 is inside the pose's contact area; the outline field moves the edge by
            // up to about 0.04.
            const double reach = shapeRadius(finger.shape, mx, my) / pose.contactExtent + 0.04 * outline[i];
            // A steep ramp: reach 0.95 gives contact 0.7, and reach 1 or more gives none.
            double contact = std::clamp((1.0 - reach) * 14.0, 0.0, 1.0);
            if (pose.smudge > 0)
                contact *= 1.0 - pose.smudge * smoothstep(0.35, 0.75, smudges[i]);
            // Uneven lighting: darker towards the corners.
            const double ox = (x - w / 2.0) / (w / 2.0), oy = (y - h / 2.0) / (h / 2.0);
            // ox and oy run from -1 to 1, so at a corner the background is scaled by 1 - vignette.
            double background = (pose.background + 6.0 * shading[i]) * (1.0 - pose.vignette * 0.5 * (ox * ox + oy * oy));
            if (pose.grime > 0)
                background -= 60.0 * pose.grime * smoothstep(0.85, 1.0, dirt[i]);
            double value = background;
            if (contact > 0) {
                // Pressure fades towards the edge of the contact area: ridges there print thin and broken.
                const double fade = std::clamp((reach - 0.7) / 0.3, 0.0, 1.0);
                const double edge = fade * fade;
                const double bias = pose.pressure + 0.15 * pressure[i] + 0.12 * edges[i] - 0.55 * edge;
                const double ridge = sampleBilinear(master.ridge, master.width, master.height, mx, my);
                // A positive bias lets more of the rounded ridge profile pass the threshold,
                // printing thicker ridges; a negative one thins them.
                double ink = smoothstep(-0.32, 0.32, ridge + bias);
                const double dryCut = 0.75 - 0.8 * pose.dryness - 0.35 * edge;
                // Dryness and the contact edge lower the cut, so more pore-field peaks punch holes
                // in the ink.
                ink *= 1.0 - smoothstep(dryCut, dryCut + 0.25, pores[i]);
                ink *= 1.0 - creaseAt(finger.creases, mx, my);
                const double valley = background - 10.0 * contact;
                // With ink * contact = 1 the pixel takes pose.ridgeGray. With no ink it stays at
                // the valley, which is 10 levels under the background where contact is full.
                value = valley - ink * contact * (valley - pose.ridgeGray);
            }
            gray[i] = value;
        }
    }
    // Blurred before the noise is added, so the sensor noise stays pixel-sharp.
    blur3(gray, w, h);

    Random noise(streamSeed(seed, 5));
    fp::Image image(w, h, 500, 255);
    for (std::size_t i = 0; i < gray.size(); ++i) {
        const double v = gray[i] + pose.noiseSigma * noise.normal();
        // lround returns long, hence the long bounds for clamp.
        image.pixels[i] = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
    }
    return image;
}

} // namespace fp::synth
