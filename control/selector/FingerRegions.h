#pragma once
// The clickable areas of the ten fingers, found once by a flood fill from each finger's seed over the
// picture's pixels, and the hit test over them. Colours painted into a finger later never change its area.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QVector>

#include <array>

#include "selector/HandPicture.h"

namespace zent {

class FingerRegions {
public:
    // Rebuilds all ten regions from the picture, seeds at kFingerSeeds.
    void build(const QImage& picture);
    // The seed and every pixel of exactly the seed's colour 4-connected to it, breadth first.
    static QVector<QPoint> floodFillRegion(const QImage& picture, QPoint seed);

    // Finger 1..10 whose region holds the picture point, 0 when none.
    int fingerAt(int x, int y) const;
    // Region of finger 1..10 (empty outside that range or before build()).
    const QVector<QPoint>& region(int finger) const;
    // Bounding box of a region (empty when the region is).
    QRect bounds(int finger) const;

private:
    bool contains(int index, int x, int y) const;

    std::array<QVector<QPoint>, kFingerCount> m_regions;
    std::array<QRect, kFingerCount> m_bounds;
};

} // namespace zent
