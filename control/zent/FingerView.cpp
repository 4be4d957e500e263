/*
 * Paints the images of an elliptical finger view and a small logo. makeEllipseFrame produces an
 * overlay that is white outside an inset ellipse and transparent inside, with a blue ring.
 * plainFingerView and imageFingerView each paint a ground (pale ridge arcs, or the engine's image
 * on blue) and lay that overlay on top. withErrorSign draws a red X over any such view.
 */
#include "zent/FingerView.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include "api/FpEngineX.h"
#include "zent/Colors.h"

namespace zent {

QImage makeEllipseFrame(QSize size)
{
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    // The hole is inset 12 pixels on every side; for a 200x240 view it spans 12..188 across and
    // 12..228 down.
    const QRectF inner = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(12, 12, -12, -12);
    // Clear mode with an opaque brush erases the pixels under the ellipse to fully transparent, so
    // whatever the frame is drawn over shows through the hole.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    p.drawEllipse(inner);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kBlue, 4));
    // The ring's rectangle is 2 pixels outside the hole and its pen is 4 wide, so the stroke's
    // inner edge lies on the hole's border and covers the antialiased seam.
    p.drawEllipse(inner.adjusted(-2, -2, 2, 2));
    return frame;
}

QImage plainFingerView(QSize size)
{
    QImage view(size, QImage::Format_ARGB32_Premultiplied);
    view.fill(QColor(232, 240, 250));
    QPainter p(&view);
    p.setRenderHint(QPainter::Antialiasing);
    // A few ridge arcs hint at a finger.
    p.setPen(QPen(QColor(180, 200, 225), 3));
    const QPointF centre(size.width() / 2.0, size.height() * 0.55);
    // Radii grow by 12 until half the width, each arc 1.2 times taller than wide and spanning 20
    // to 160 degrees (Qt counts sixteenths of a degree); a 200-wide view gets radii 12 to 96,
    // eight arcs.
    for (int r = 12; r < size.width() / 2; r += 12)
        p.drawArc(QRectF(centre.x() - r, centre.y() - r * 1.2, 2 * r, 2.4 * r), 20 * 16, 140 * 16);
    p.drawImage(0, 0, makeEllipseFrame(size));
    return view;
}

QImage imageFingerView(const fp::FpEngineX& engine, QSize size, int marginX, int marginY)
{
    // A 32-bit format lets the engine write straight into the image's bits as 32-bit words; the
    // stride is bytesPerLine divided by 4, in pixels.
    QImage view(size, QImage::Format_RGB32);
    view.fill(kBlue);
    fp::PaintTarget target;
    target.pixels = reinterpret_cast<std::uint32_t*>(view.bits());
    target.width = view.width();
    target.height = view.height();
    target.stride = static_cast<int>(view.bytesPerLine() / 4);
    (void)engine.PaintImageAt(target, marginX, marginY, size.width() - 2 * marginX, size.height() - 2 * marginY,
                              kBlue.rgb());
    // The engine paints into the view inset by the margins (size 200x240 with margins 20 and 10
    // gives a 160x220 area at 20,10), then the frame hides everything outside the ellipse.
    QPainter p(&view);
    p.drawImage(0, 0, makeEllipseFrame(size));
    return view;
}

// Painting detaches the by-value copy, so the caller's image is left as it was; each stroke spans
// 70 by 80 pixels through the centre whatever the view's size.
QImage withErrorSign(QImage view)
{
    QPainter p(&view);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kRed, 15, Qt::SolidLine, Qt::RoundCap));
    const QPointF c(view.width() / 2.0, view.height() / 2.0);
    p.drawLine(c + QPointF(-35, -40), c + QPointF(35, 40));
    p.drawLine(c + QPointF(35, -40), c + QPointF(-35, 40));
    return view;
}

QPixmap makeLogo()
{
    // A 128x40 transparent pixmap: a rounded blue square with white half-circles of radius 5, 10
    // and 15 around (20,22), and bold text from x=44.
    QPixmap logo(128, 40);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(kBlue);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 1, 38, 38), 8, 8);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    for (int r = 5; r <= 15; r += 5)
        p.drawArc(QRectF(20 - r, 22 - r, 2 * r, 2 * r), 0, 180 * 16);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(26);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kBlue);
    p.drawText(QRectF(44, 0, 84, 40), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("ZENT"));
    return logo;
}

} // namespace zent
