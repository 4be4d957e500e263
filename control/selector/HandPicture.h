#pragma once
// The hand picture of the finger selector: two hands seen from the palm side, ten light grey fingers
// closed by dark outlines on a white ground, palms marked "L" and "R". Drawn in code (no antialiasing, so
// every finger is one uniform colour) so that each finger's seed point lies inside its finger.
#include <QColor>
#include <QImage>
#include <QPoint>

#include <array>

namespace zent {

inline constexpr int kFingerCount = 10;
inline constexpr int kHandWidth = 257;
inline constexpr int kHandHeight = 150;

// Seed of finger i (1..10) at index i - 1, in picture pixels: left little finger .. left thumb, right
// thumb .. right little finger.
inline constexpr std::array<QPoint, kFingerCount> kFingerSeeds{{
    {19, 48}, {44, 42}, {66, 48}, {88, 53}, {99, 113},
    {156, 113}, {168, 55}, {191, 49}, {212, 44}, {238, 46},
}};

// The picture's own colours.
inline const QColor kHandBackground{255, 255, 255};
inline const QColor kHandFinger{245, 245, 245};
inline const QColor kHandPalm{232, 232, 232};
inline const QColor kHandOutline{70, 70, 70};

// 257 x 150, QImage::Format_RGB32.
QImage makeHandPicture();

} // namespace zent
