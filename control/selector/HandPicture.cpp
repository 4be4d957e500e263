#include "selector/HandPicture.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace zent {
namespace {

// A finger as a capsule: rounded rectangle of the given box, turned by `angle` degrees about its centre.
struct Capsule {
    QRectF box;
    double angle;
};

// The left hand; the right hand is its mirror image about the picture's middle column (x -> 256 - x),
// which puts every right-hand seed inside the mirrored finger too.
constexpr std::array<Capsule, 5> kLeftFingers{{
    {{12, 19, 16, 46}, -4},  // little
    {{34, 5, 21, 60}, -2},   // ring
    {{56, 5, 21, 65}, 0},    // middle
    {{80, 22, 22, 57}, 4},   // index
    {{83, 105, 40, 18}, -32}, // thumb
}};

QPainterPath capsulePath(const Capsule& c)
{
    QPainterPath path;
    const double r = std::min(c.box.width(), c.box.height()) / 2.0;
    path.addRoundedRect(c.box, r, r);
    const QPointF centre = c.box.center();
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.rotate(c.angle);
    t.translate(-centre.x(), -centre.y());
    return t.map(path);
}

void drawLeftHand(QPainter& p)
{
    p.setPen(QPen(kHandOutline, 1));
    // Palm with the wrist below it; the fingers are drawn over its top edge, each closed by its own outline.
    QPainterPath palm;
    palm.setFillRule(Qt::WindingFill);
    palm.addRoundedRect(QRectF(10, 58, 96, 78), 16, 16);
    palm.addRect(QRectF(28, 120, 60, 29));
    p.setBrush(kHandPalm);
    p.drawPath(palm.simplified());
    p.setBrush(kHandFinger);
    for (const Capsule& c : kLeftFingers)
        p.drawPath(capsulePath(c));
}

} // namespace

QImage makeHandPicture()
{
    QImage image(kHandWidth, kHandHeight, QImage::Format_RGB32);
    image.fill(kHandBackground);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        drawLeftHand(p);
    }
    // Mirror the left half onto the right half.
    for (int y = 0; y < kHandHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kHandWidth / 2; ++x)
            row[kHandWidth - 1 - x] = row[x];
    }
    QPainter p(&image);
    p.setPen(kHandOutline);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(18);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(30, 92, 40, 30), Qt::AlignCenter, QStringLiteral("L"));
    p.drawText(QRectF(kHandWidth - 70, 92, 40, 30), Qt::AlignCenter, QStringLiteral("R"));
    return image;
}

} // namespace zent
