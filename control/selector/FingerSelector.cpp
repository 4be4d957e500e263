/*
 * Implements the finger selector widget: it keeps the hand picture as RGB32, paints finger states
 * into it pixel by pixel through the regions, and turns mouse and key input into the current
 * finger and colour. Painting goes through the cached copy m_shown, which is rebuilt only when
 * setPicture, SetFingerColor or setTransparent set m_shownDirty. Regions must be built by
 * LoadHandPicture or BuildFingerRegions before colouring or hit testing finds any finger. Until
 * then fingerAt returns 0 and SetFingerColor paints nothing.
 */
#include "selector/FingerSelector.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace zent {

FingerSelector::FingerSelector(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    resize(kHandWidth, kHandHeight);
}

void FingerSelector::LoadHandPicture()
{
    setPicture(makeHandPicture());
    // Regions are built after setPicture, so they come from the picture before any finger is
    // coloured.
    BuildFingerRegions();
}

void FingerSelector::setPicture(const QImage& picture)
{
    // RGB32 lets SetFingerColor write QRgb values straight into scan lines.
    m_picture = picture.convertToFormat(QImage::Format_RGB32);
    m_shownDirty = true;
    update();
}

void FingerSelector::BuildFingerRegions()
{
    m_regions.build(m_picture);
}

void FingerSelector::SetFingerColor(int finger, const QColor& colour)
{
    if (finger < 1 || finger > kFingerCount || m_picture.isNull())
        return;
    const QRgb value = colour.rgb();
    // Writes each region pixel directly. The region was fixed at build time, so repainting one
    // finger never spreads into a neighbour, even one of the same colour.
    for (const QPoint& p : m_regions.region(finger))
        reinterpret_cast<QRgb*>(m_picture.scanLine(p.y()))[p.x()] = value;
    m_shownDirty = true;
    update();
}

QColor FingerSelector::fingerColor(int finger) const
{
    if (finger < 1 || finger > kFingerCount || m_picture.isNull())
        return {};
    // The seed is the first pixel of its region, so after SetFingerColor this reads back the
    // colour just painted.
    return m_picture.pixelColor(kFingerSeeds[finger - 1]);
}

void FingerSelector::setCurrent(int finger, const QColor& colour)
{
    // Any number outside 1..10 becomes 0, meaning no finger.
    m_curFinger = finger >= 1 && finger <= kFingerCount ? finger : 0;
    m_curColor = colour;
}

void FingerSelector::setStretch(bool on)
{
    m_stretch = on;
    update();
}

void FingerSelector::setTransparent(bool on)
{
    m_transparent = on;
    m_shownDirty = true;
    update();
}

QPoint FingerSelector::toPicture(QPointF controlPoint) const
{
    // Scale factors from the current size: a hidden widget gets no resize events.
    double scaleX = 1.0;
    double scaleY = 1.0;
    if (m_stretch && width() > 0 && height() > 0 && !m_picture.isNull()) {
        // Example: a 257-pixel-wide picture stretched to 514 gives scaleX 0.5, so control x 200 is
        // hit-tested at picture x 100.
        scaleX = static_cast<double>(m_picture.width()) / width();
        scaleY = static_cast<double>(m_picture.height()) / height();
    }
    return {static_cast<int>(std::lround(controlPoint.x() * scaleX)),
            static_cast<int>(std::lround(controlPoint.y() * scaleY))};
}

void FingerSelector::trackPoint(QPointF controlPoint)
{
    // Reset first, so a point over no finger leaves the colour black.
    m_curColor = QColor(0, 0, 0);
    const QPoint p = toPicture(controlPoint);
    m_curFinger = m_regions.fingerAt(p.x(), p.y());
    if (m_curFinger > 0) {
        setCursor(Qt::PointingHandCursor);
        // Read at the hit point, which inside a region is the finger's painted colour.
        m_curColor = m_picture.pixelColor(p);
    } else {
        unsetCursor();
    }
}

void FingerSelector::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    if (m_shownDirty) {
        if (m_transparent) {
            // The picture's lower-left pixel is its transparent colour.
            m_shown = m_picture.convertToFormat(QImage::Format_ARGB32);
            // Alpha is masked off so pixels match by RGB alone; every pixel of that colour becomes
            // fully transparent, wherever it lies in the picture.
            const QRgb key = m_picture.pixel(0, m_picture.height() - 1) & 0x00FFFFFFu;
            for (int y = 0; y < m_shown.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(m_shown.scanLine(y));
                for (int x = 0; x < m_shown.width(); ++x)
                    if ((row[x] & 0x00FFFFFFu) == key)
                        row[x] = 0;
            }
        } else {
            m_shown = m_picture;
        }
        m_shownDirty = false;
    }
    QPainter p(this);
    if (m_stretch)
        p.drawImage(rect(), m_shown);
    else
        p.drawImage(QPoint(0, 0), m_shown);
    if (hasFocus() && m_curFinger > 0) {
        // Where the keyboard is: a dotted frame around the current finger.
        QRectF box = m_regions.bounds(m_curFinger).adjusted(-2, -2, 2, 2);
        if (m_stretch)
            box = QRectF(box.x() * width() / m_picture.width(), box.y() * height() / m_picture.height(),
                         box.width() * width() / m_picture.width(), box.height() * height() / m_picture.height());
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.drawRect(box);
    }
}

void FingerSelector::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int step = event->key() == Qt::Key_Right ? 1 : -1;
        // Wraps around. From finger 10, Right gives (10-1+1+10)%10+1 = 1; from finger 1, Left
        // gives (0-1+10)%10+1 = 10. With no current finger, Right starts at 1 and Left at 10.
        const int next = m_curFinger == 0 ? (step > 0 ? 1 : kFingerCount) : (m_curFinger - 1 + step + kFingerCount) % kFingerCount + 1;
        // With no mouse point, the colour is read at the finger's seed.
        setCurrent(next, fingerColor(next));
        update();
        return;
    }
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With no current finger, or while the widget is disabled, the key falls through to
        // QWidget.
        if (m_curFinger > 0 && isEnabled()) {
            emit clicked();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void FingerSelector::mouseMoveEvent(QMouseEvent* event)
{
    trackPoint(event->position());
    // Reports control coordinates, truncated, not picture coordinates.
    emit mouseMoved(static_cast<int>(event->position().x()), static_cast<int>(event->position().y()));
    QWidget::mouseMoveEvent(event);
}

void FingerSelector::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left release inside the widget counts. The point is tracked again so curFinger and
    // curColor reflect where the button went up, even with no move before it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        trackPoint(event->position());
        emit clicked();
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace zent
