/*
 * Paints one impression and what extraction found into an RGB canvas, then saves the canvas as
 * binary PPM. Each image pixel is mapped into the trace's working grid by trace.scale and coloured
 * by what the trace holds there: green on a ridge line, yellowish grey on a positive filtered
 * response inside the print, grey elsewhere in the print, and blue-tinted outside it. Minutiae are
 * drawn on top as small squares with a direction stroke, red for endings and blue for every other
 * type. Rgb::set clips, so strokes near the edge are simply cut off.
 */
#include "fp-inspect/Overlay.h"

#include <cmath>
#include <fstream>

namespace fp::inspect {

void Rgb::set(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // Pixels off the canvas are dropped, which lets callers draw marks near the edges without
    // bounds checks.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    // Rows are width * 3 bytes, and each pixel holds r, g, b in that order.
    std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    p[0] = r;
    p[1] = g;
    p[2] = b;
}

void drawOverlay(Rgb& canvas, int left, const Image& image, const Features& features, const ExtractionTrace& trace)
{
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const int wx = static_cast<int>(static_cast<float>(x) * trace.scale);
            const int wy = static_cast<int>(static_cast<float>(y) * trace.scale);
            // Block of the working-grid point; blocks outside the mask count as background.
            const int bx = wx / kBlockSize, by = wy / kBlockSize;
            const bool print = trace.blockMask.contains(bx, by) && trace.blockMask.at(bx, by);
            // Lifts the grey level so that tints stay visible: a value of 0 becomes 96, and 255
            // stays 255.
            const auto g = static_cast<std::uint8_t>(96 + image.at(x, y) * 5 / 8);
            if (trace.ridges.contains(wx, wy) && trace.ridges.at(wx, wy))
                canvas.set(left + x, y, 0, 150, 0);
            else if (print && trace.filtered.contains(wx, wy) && trace.filtered.at(wx, wy) > 0)
                canvas.set(left + x, y, static_cast<std::uint8_t>(g * 3 / 4), static_cast<std::uint8_t>(g * 3 / 4), static_cast<std::uint8_t>(g * 3 / 8));
            else if (print)
                canvas.set(left + x, y, g, g, g);
            else
                canvas.set(left + x, y, static_cast<std::uint8_t>(g / 2), static_cast<std::uint8_t>(g / 2), static_cast<std::uint8_t>(g / 2 + 120));
        }
    }
    for (const Minutia& m : features.minutiae) {
        const bool ending = m.type == MinutiaType::Ending;
        const std::uint8_t r = ending ? 230 : 0, b = ending ? 0 : 230;
        const int cx = static_cast<int>(std::lround(m.x)), cy = static_cast<int>(std::lround(m.y));
        // Outline of a 7 x 7 square from (cx−3, cy−3) to (cx+3, cy+3).
        for (int d = -3; d <= 3; ++d) {
            canvas.set(left + cx + d, cy - 3, r, 0, b);
            canvas.set(left + cx + d, cy + 3, r, 0, b);
            canvas.set(left + cx - 3, cy + d, r, 0, b);
            canvas.set(left + cx + 3, cy + d, r, 0, b);
        }
        // Angles turn counter-clockwise on screen, y down.
        for (int t = 3; t <= 12; ++t)
            canvas.set(left + cx + static_cast<int>(std::lround(t * std::cos(m.angle))),
                       cy - static_cast<int>(std::lround(t * std::sin(m.angle))), r, 0, b);
    }
}

bool writePpm(const Rgb& canvas, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << canvas.width << ' ' << canvas.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(canvas.pixels.data()), static_cast<std::streamsize>(canvas.pixels.size()));
    // The stream's state covers both a failed open and a failed write.
    return static_cast<bool>(out);
}

} // namespace fp::inspect
