#pragma once
// The pictures of the finger view: the ellipse frame a press is shown in, the view built from a
// capture, and the red cross over a press of poor quality.
#include <QColor>
#include <QImage>
#include <QPolygon>

#include <array>

namespace tavo::client {

class EngineBridge;

inline constexpr int kEllipseWidth = 159;
inline constexpr int kEllipseHeight = 211;

// Colours the screens use.
inline constexpr QRgb kBlue = qRgb(0, 102, 204);
inline constexpr QRgb kYellow = qRgb(255, 255, 0);
inline constexpr QRgb kLime = qRgb(0, 255, 0);
inline constexpr QRgb kFreeFinger = qRgb(252, 252, 252);
inline constexpr QRgb kErrorRed = qRgb(255, 0, 0);
inline constexpr QRgb kEllipseBackground = qRgb(253, 253, 253);

// A blue elliptical ring on a transparent ground (the near-white ground of the artwork is its
// transparent colour).
QImage ellipsePicture();
// What the ellipse box shows: the view, or the plain ellipse on its ground when the view is null.
QImage ellipseView(const QImage& view);
// The ellipse frame over a capture: the frame's size filled blue, the last image painted into it
// `inset` pixels in from the left and right and `insetY` from the top and bottom, the ring on top.
QImage fingerView(const EngineBridge& engine, int widthCut, int heightCut);
// The two polygons of the error sign `DrawErrorSign`(a, b, c, d) on a picture of that size.
std::array<QPolygon, 2> errorSignPolygons(QSize size, int a = 35, int b = 15, int c = 15, int d = 40);
void drawErrorSign(QImage& image, int a = 35, int b = 15, int c = 15, int d = 40);

} // namespace tavo::client
