/*
 * Builds the pictures shown inside the enrollment ellipse. It draws a frame picture with a
 * transparent oval, places the engine's last capture behind that frame, and draws a red X error
 * sign over a picture. fingerView and ellipseView both overlay the frame on top, so only the oval
 * shows what lies beneath it.
 */
#include "FingerPictures.h"

#include "EngineBridge.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tavo::client {

QImage ellipsePicture()
{
    QImage image(kEllipseWidth, kEllipseHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring covers the corners of the picture inside it, so only the oval shows the finger.
    QPainterPath outside;
    outside.addRect(image.rect());
    QPainterPath oval;
    oval.addEllipse(QRectF(12, 12, kEllipseWidth - 24, kEllipseHeight - 24));
    painter.fillPath(outside.subtracted(oval), QColor(kEllipseBackground));
    painter.setPen(QPen(QColor(kBlue), 8));
    painter.drawEllipse(QRectF(12, 12, kEllipseWidth - 24, kEllipseHeight - 24));
    return image;
}

QImage ellipseView(const QImage& view)
{
    // A picture that is already present is returned unchanged; only a null one is replaced by the
    // plain framed oval.
    if (!view.isNull())
        return view;
    QImage shown(kEllipseWidth, kEllipseHeight, QImage::Format_RGB32);
    shown.fill(kEllipseBackground);
    QPainter painter(&shown);
    painter.drawImage(0, 0, ellipsePicture());
    return shown;
}

QImage fingerView(const EngineBridge& engine, int widthCut, int heightCut)
{
    const QSize size(kEllipseWidth, kEllipseHeight);
    // The capture is drawn from (18,19). The cuts shrink its rectangle, so a cut of 38 makes it
    // kEllipseWidth - 38 wide.
    QImage view = engine.paintFinger(size, QRect(18, 19, size.width() - widthCut, size.height() - heightCut), kBlue);
    QPainter painter(&view);
    painter.drawImage(0, 0, ellipsePicture());
    return view;
}

std::array<QPolygon, 2> errorSignPolygons(QSize size, int a, int b, int c, int d)
{
    // e is the sign's width between the side margins a, and f is its height, scaled to the
    // picture's aspect ratio. A 100x120 picture with a=10 gives e=80 and f=round(1.2*80)=96.
    const int e = size.width() - 2 * a;
    const int f = int(std::lround(double(size.height()) / double(size.width()) * e));
    QPolygon first;
    // Each quadrilateral is one diagonal bar: the first runs from top-left to bottom-right, the
    // second from top-right to bottom-left. c and b set the bar's thickness along the edges, and d
    // is the top offset.
    first << QPoint(a + c, d) << QPoint(a + e, d + f - b) << QPoint(a + e - c, d + f) << QPoint(a, d + b);
    QPolygon second;
    second << QPoint(a + e - c, d) << QPoint(a + e, d + b) << QPoint(a + c, d + f) << QPoint(a, d + f - b);
    return {first, second};
}

void drawErrorSign(QImage& image, int a, int b, int c, int d)
{
    QPainter painter(&image);
    // The pen and brush share the same red, so each bar is drawn as a solid shape with no outline
    // of another colour.
    painter.setPen(QColor(kErrorRed));
    painter.setBrush(QColor(kErrorRed));
    for (const QPolygon& polygon : errorSignPolygons(image.size(), a, b, c, d))
        painter.drawPolygon(polygon);
}

} // namespace tavo::client
