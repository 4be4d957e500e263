/*
 * Finds each finger's area of the hand picture by a breadth-first flood fill and answers hit tests
 * against those areas. build() must run before fingerAt, region or bounds return anything but
 * empty results. It stores each region's pixel list beside its bounding box, so contains() can
 * reject most points with the box before scanning the list. fingerAt orders the fingers by
 * horizontal distance from their seeds and tests each one's region in that order.
 */
#include "selector/FingerRegions.h"

#include <cstdlib>
#include <vector>

namespace zent {

void FingerRegions::build(const QImage& picture)
{
    for (int i = 0; i < kFingerCount; ++i) {
        m_regions[i] = floodFillRegion(picture, kFingerSeeds[i]);
        QRect box;
        // Uniting 1x1 rectangles grows the box over every pixel; a default QRect is null, so an
        // empty region leaves an empty box.
        for (const QPoint& p : m_regions[i])
            box |= QRect(p, QSize(1, 1));
        m_bounds[i] = box;
    }
}

QVector<QPoint> FingerRegions::floodFillRegion(const QImage& picture, QPoint seed)
{
    QVector<QPoint> list;
    const int width = picture.width();
    const int height = picture.height();
    if (seed.x() < 0 || seed.y() < 0 || seed.x() >= width || seed.y() >= height)
        return list;
    // Other formats are converted so each scan line can be read as 32-bit QRgb values; ARGB32 is
    // kept as is, because rgbAt masks off the alpha byte and compares RGB only.
    const QImage image = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                             ? picture
                             : picture.convertToFormat(QImage::Format_RGB32);
    auto rgbAt = [&image](int x, int y) {
        return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x] & 0x00FFFFFFu;
    };
    const QRgb seedColour = rgbAt(seed.x(), seed.y());
    // One byte per pixel marks pixels already queued, so each pixel enters the list at most once.
    std::vector<unsigned char> visited(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    auto visit = [&](int x, int y) {
        unsigned char& cell = visited[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
        if (cell || rgbAt(x, y) != seedColour)
            return;
        cell = 1;
        list.append(QPoint(x, y));
    };
    visited[static_cast<std::size_t>(seed.y()) * static_cast<std::size_t>(width) + static_cast<std::size_t>(seed.x())] = 1;
    list.append(seed);
    // The list doubles as the breadth-first queue: next walks it while visit() appends neighbours,
    // and the loop ends when no new matching pixel was added.
    for (qsizetype next = 0; next < list.size(); ++next) {
        const int x = list[next].x();
        const int y = list[next].y();
        if (x + 1 < width)
            visit(x + 1, y);
        if (x - 1 >= 0)
            visit(x - 1, y);
        if (y + 1 < height)
            visit(x, y + 1);
        if (y - 1 >= 0)
            visit(x, y - 1);
    }
    return list;
}

bool FingerRegions::contains(int index, int x, int y) const
{
    // Cheap box test first; the region scan that follows is linear in the region's pixel count.
    if (!m_bounds[index].contains(x, y))
        return false;
    const QPoint p(x, y);
    for (const QPoint& q : m_regions[index])
        if (q == p)
            return true;
    return false;
}

int FingerRegions::fingerAt(int x, int y) const
{
    // Fingers are examined nearest seed column first (lower number on a tie); when regions overlap the
    // last hit in that order wins.
    std::array<int, kFingerCount> distance{};
    for (int i = 0; i < kFingerCount; ++i)
        distance[i] = std::abs(kFingerSeeds[i].x() - x);
    int result = 0;
    // Each round picks the nearest finger not yet examined. Ties go to the lower index because
    // only a strictly smaller distance replaces best. Example: at x 100 the thumb seed at x 99 is
    // 1 away and is tested first, before the index finger at x 88.
    for (int round = 0; round < kFingerCount; ++round) {
        int best = -1;
        for (int i = 0; i < kFingerCount; ++i)
            if (distance[i] < 1000 && (best < 0 || distance[i] < distance[best]))
                best = i;
        if (best < 0)
            break;
        // 1000 marks a finger as already examined, so no later round picks it again.
        distance[best] = 1000;
        if (contains(best, x, y))
            result = best + 1;
    }
    return result;
}

const QVector<QPoint>& FingerRegions::region(int finger) const
{
    // A static empty vector gives out-of-range fingers a reference that stays valid after the call
    // returns.
    static const QVector<QPoint> none;
    return finger >= 1 && finger <= kFingerCount ? m_regions[finger - 1] : none;
}

QRect FingerRegions::bounds(int finger) const
{
    return finger >= 1 && finger <= kFingerCount ? m_bounds[finger - 1] : QRect();
}

} // namespace zent
