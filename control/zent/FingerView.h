#pragma once
// The dialogs' elliptical finger view: the last image of the engine inside an ellipse frame, the plain
// frame while waiting for a press, and the red X over it for a poor press.
#include <QImage>
#include <QPixmap>
#include <QSize>

namespace fp {
class FpEngineX;
}

namespace zent {

// White outside an ellipse, transparent inside, with a blue ring: drawn over the finger image.
QImage makeEllipseFrame(QSize size);
// The frame over a pale ground.
QImage plainFingerView(QSize size);
// The engine's last image painted into the ellipse (blue ground, margins), the frame over it.
QImage imageFingerView(const fp::FpEngineX& engine, QSize size, int marginX, int marginY);
// A red X drawn over a view.
QImage withErrorSign(QImage view);
// Our logo for the control and the dialogs.
QPixmap makeLogo();

} // namespace zent
