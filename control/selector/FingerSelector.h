#pragma once
// The finger selector: shows the hand picture and lets the user pick one of ten fingers with the mouse.
// The state of each finger (free, selected, enrolled) is the colour painted into its area of the picture,
// so a click handler learns a finger's state from curColor(). Owners connect clicked() and read
// curFinger() and curColor() there.
#include <QColor>
#include <QImage>
#include <QWidget>

#include "selector/FingerRegions.h"

namespace zent {

class FingerSelector : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int CurFinger READ curFinger)
    Q_PROPERTY(QColor CurColor READ curColor)
    Q_PROPERTY(bool Stretch READ stretch WRITE setStretch)
    Q_PROPERTY(bool Transparent READ transparent WRITE setTransparent)

public:
    explicit FingerSelector(QWidget* parent = nullptr);

    // Loads our hand picture and builds the regions; owners call it once after creating the selector.
    void LoadHandPicture();
    // Uses another picture (regions are rebuilt by BuildFingerRegions only).
    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }
    void BuildFingerRegions();
    // Paints every pixel of finger 1..10's region; other numbers are ignored.
    void SetFingerColor(int finger, const QColor& colour);
    // Hit test in picture coordinates.
    int FingerAt(int x, int y) const { return m_regions.fingerAt(x, y); }
    const FingerRegions& regions() const { return m_regions; }
    // Colour of finger 1..10 as painted now (the colour at its seed).
    QColor fingerColor(int finger) const;

    // Finger under the mouse at the last move (0 = none) and the picture's colour there (black when none).
    int curFinger() const { return m_curFinger; }
    QColor curColor() const { return m_curColor; }
    // Sets both as a mouse move would, for owners that run their click handling for a chosen finger.
    void setCurrent(int finger, const QColor& colour);

    bool stretch() const { return m_stretch; }
    void setStretch(bool on);
    bool transparent() const { return m_transparent; }
    void setTransparent(bool on);

    // Picture point that a control point is hit-tested at (scaled when stretched, rounded).
    QPoint toPicture(QPointF controlPoint) const;
    // Runs the mouse-move rule for a control point: CurFinger, CurColor and the cursor.
    void trackPoint(QPointF controlPoint);

    QSize sizeHint() const override { return m_picture.isNull() ? QSize(kHandWidth, kHandHeight) : m_picture.size(); }

signals:
    void clicked();
    void mouseMoved(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Keyboard: Left/Right move among the fingers, Space or Enter clicks the finger.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QImage m_picture;
    QImage m_shown; // the picture as painted: transparent colour cleared when Transparent is on
    bool m_shownDirty = true;
    FingerRegions m_regions;
    bool m_stretch = false;
    bool m_transparent = false;
    int m_curFinger = 0;
    QColor m_curColor{0, 0, 0};
};

} // namespace zent
