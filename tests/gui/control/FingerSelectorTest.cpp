// The finger selector: regions from the seeds, hit tests on fingers, outlines and palms, colours read
// back through the mouse, stretch.
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "selector/FingerSelector.h"

using namespace zent;

// Each test loads the hand picture into a fresh selector and checks finger regions, hit tests and
// mouse or key handling against kFingerSeeds.
class FingerSelectorTest : public QObject {
    Q_OBJECT

private:
    // The move goes straight to the widget with no buttons held, so curFinger and curColor update
    // without a shown window; the global point comes from mapToGlobal.
    static void moveTo(FingerSelector& s, QPointF p)
    {
        QMouseEvent move(QEvent::MouseMove, p, s.mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&s, &move);
    }

private slots:
    void regionsHoldTheirSeedsAndStayApart()
    {
        FingerSelector s;
        s.LoadHandPicture();
        const QImage& picture = s.picture();
        QCOMPARE(picture.size(), QSize(kHandWidth, kHandHeight));
        QSet<quint64> seen;
        for (int f = 1; f <= kFingerCount; ++f) {
            const auto& region = s.regions().region(f);
            // A plausible size range for every finger: a fill that leaked past its outline or
            // stopped early would fall outside 300 to 1400 pixels.
            QVERIFY2(region.size() > 300 && region.size() < 1400, qPrintable(QString("finger %1: %2 pixels").arg(f).arg(region.size())));
            // The region's first point is its seed, which must itself lie on the finger colour.
            QCOMPARE(region.first(), kFingerSeeds[f - 1]);
            QCOMPARE(picture.pixelColor(kFingerSeeds[f - 1]), kHandFinger);
            for (const QPoint& p : region) {
                QCOMPARE(picture.pixelColor(p), kHandFinger);
                // x goes in the upper 32 bits and y in the lower, giving one key per pixel so the
                // set catches a pixel claimed by two fingers. Points come from the picture, so
                // neither part is negative.
                const quint64 key = (quint64(p.x()) << 32) | quint64(p.y());
                QVERIFY2(!seen.contains(key), "regions overlap");
                seen.insert(key);
            }
            // Closed by the outline: never reaches the picture's border.
            const QRect box = s.regions().bounds(f);
            // Strict bounds on all four sides: a region touching any edge of the picture would
            // mean its outline is open.
            QVERIFY(box.left() > 0 && box.top() > 0 && box.right() < kHandWidth - 1 && box.bottom() < kHandHeight - 1);
        }
    }

    void fingersAreMirrorImages()
    {
        FingerSelector s;
        s.LoadHandPicture();
        for (int f = 1; f <= 5; ++f) {
            const QRect left = s.regions().bounds(f);
            const QRect right = s.regions().bounds(11 - f);
            // Finger f is paired with 11 − f, so 1 with 10 and 5 with 6. For a picture of width W,
            // a left box ending at x = 40 must mirror to a right box starting at W − 41.
            QCOMPARE(right.left(), kHandWidth - 1 - left.right());
            QCOMPARE(s.regions().region(f).size(), s.regions().region(11 - f).size());
        }
    }

    void hitTest_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("finger");
        // One row per finger: each seed must hit its own finger number.
        for (int f = 1; f <= kFingerCount; ++f)
            QTest::addRow("seed %d", f) << kFingerSeeds[f - 1] << f;
        QTest::addRow("left palm") << QPoint(50, 100) << 0;
        QTest::addRow("right palm") << QPoint(206, 100) << 0;
        QTest::addRow("background") << QPoint(2, 2) << 0;
        QTest::addRow("between the hands") << QPoint(128, 60) << 0;
        // A point with a negative y, outside the picture, gives 0 rather than an error.
        QTest::addRow("outside the picture") << QPoint(400, -3) << 0;
    }

    void hitTest()
    {
        QFETCH(QPoint, point);
        QFETCH(int, finger);
        FingerSelector s;
        s.LoadHandPicture();
        QCOMPARE(s.FingerAt(point.x(), point.y()), finger);
    }

    void outlinePixelsHitNothing()
    {
        FingerSelector s;
        s.LoadHandPicture();
        int outlines = 0;
        // Every pixel is scanned and each outline pixel must hit no finger. The count of more than
        // 500 keeps the test from passing on a picture with no outline.
        for (int y = 0; y < kHandHeight; ++y)
            for (int x = 0; x < kHandWidth; ++x)
                if (s.picture().pixelColor(x, y) == kHandOutline) {
                    ++outlines;
                    QCOMPARE(s.FingerAt(x, y), 0);
                }
        QVERIFY(outlines > 500);
    }

    void mouseMoveOverOutlineAndPalm()
    {
        FingerSelector s;
        s.LoadHandPicture();
        moveTo(s, QPointF(kFingerSeeds[2]));
        QCOMPARE(s.curFinger(), 3);
        QCOMPARE(s.curColor(), kHandFinger);
        QCOMPARE(s.cursor().shape(), Qt::PointingHandCursor);
        // First outline pixel to the left of finger 3's seed.
        int x = kFingerSeeds[2].x();
        // Walks left from the seed until it meets the outline; the first test shows each region is
        // closed, so the loop ends inside the picture.
        while (s.picture().pixelColor(x, kFingerSeeds[2].y()) != kHandOutline)
            --x;
        moveTo(s, QPointF(x, kFingerSeeds[2].y()));
        QCOMPARE(s.curFinger(), 0);
        // Off any finger, curColor reads black (0, 0, 0) rather than the colour of the pixel under
        // the mouse.
        QCOMPARE(s.curColor(), QColor(0, 0, 0));
        QCOMPARE(s.cursor().shape(), Qt::ArrowCursor);
        moveTo(s, QPointF(50, 100));
        QCOMPARE(s.curFinger(), 0);
        QCOMPARE(s.curColor(), QColor(0, 0, 0));
    }

    void paintedColourReadBackButRegionsStay()
    {
        FingerSelector s;
        s.LoadHandPicture();
        const auto before = s.regions().region(3);
        s.SetFingerColor(3, QColor(0, 255, 0));
        // Fingers 11 and 0 lie outside 1 to kFingerCount; finger 4 keeps the plain hand colour.
        s.SetFingerColor(11, QColor(255, 0, 0)); // ignored
        s.SetFingerColor(0, QColor(255, 0, 0));
        moveTo(s, QPointF(kFingerSeeds[2]));
        QCOMPARE(s.curFinger(), 3);
        QCOMPARE(s.curColor(), QColor(0, 255, 0));
        QCOMPARE(s.fingerColor(4), kHandFinger);
        // After finger 3 is recoloured, rebuilding from the seeds gives the same pixel set, so
        // regions do not depend on the painted colour.
        s.BuildFingerRegions(); // rebuilt from the lime picture: same area
        QCOMPARE(s.regions().region(3), before);
        QCOMPARE(s.FingerAt(kFingerSeeds[2].x(), kFingerSeeds[2].y()), 3);
    }

    void stretchScalesControlToPicturePoints()
    {
        FingerSelector s;
        s.LoadHandPicture();
        s.SetFingerColor(8, QColor(255, 255, 0));
        s.setStretch(true);
        // At twice the picture size with stretch on, control point (2x, 2y) maps back to seed (x,
        // y) of finger 8.
        s.resize(2 * kHandWidth, 2 * kHandHeight);
        const QPoint seed = kFingerSeeds[7];
        QCOMPARE(s.toPicture(QPointF(2 * seed.x(), 2 * seed.y())), seed);
        moveTo(s, QPointF(2 * seed.x(), 2 * seed.y()));
        QCOMPARE(s.curFinger(), 8);
        QCOMPARE(s.curColor(), QColor(255, 255, 0));
        s.setStretch(false);
        // With stretch off, the same control point (2x, 2y) is read unscaled and misses finger 8,
        // so curFinger is 0.
        moveTo(s, QPointF(2 * seed.x(), 2 * seed.y()));
        QCOMPARE(s.curFinger(), 0);
    }

    void seedOnOutlineGivesOnlyConnectedOutline()
    {
        // Two outlined boxes; the seed on the first box's outline gets that outline only.
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::white);
        // The second box is drawn only as a top line, from x = 22 to 32, and is separated from the
        // first box by white columns 13 to 21.
        for (int x = 2; x <= 12; ++x) {
            picture.setPixelColor(x, 2, Qt::black);
            picture.setPixelColor(x, 12, Qt::black);
            picture.setPixelColor(x + 20, 2, Qt::black);
        }
        for (int y = 2; y <= 12; ++y) {
            picture.setPixelColor(2, y, Qt::black);
            picture.setPixelColor(12, y, Qt::black);
        }
        const auto region = FingerRegions::floodFillRegion(picture, QPoint(2, 5));
        // The seed (2, 5) lies on the first box's left side. Its outline has 11 pixels on each
        // side with the 4 corners shared: 4 × 11 − 4 = 40.
        QCOMPARE(region.size(), 40);
        for (const QPoint& p : region)
            QVERIFY(p.x() <= 12);
        // A seed outside the picture gives an empty region.
        QCOMPARE(FingerRegions::floodFillRegion(picture, QPoint(-1, 5)).size(), 0);
    }

    void clickReportsTheFinger()
    {
        FingerSelector s;
        s.LoadHandPicture();
        QSignalSpy spy(&s, &FingerSelector::clicked);
        // kFingerSeeds[5] is finger 6's seed, because fingers are numbered from 1.
        QTest::mouseClick(&s, Qt::LeftButton, Qt::NoModifier, kFingerSeeds[5]);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(s.curFinger(), 6);
    }

    void keyboardMovesAndClicks()
    {
        FingerSelector s;
        s.LoadHandPicture();
        s.SetFingerColor(10, QColor(0, 255, 0));
        QSignalSpy spy(&s, &FingerSelector::clicked);
        QTest::keyClick(&s, Qt::Key_Left); // from none, Left goes to the last finger
        QCOMPARE(s.curFinger(), 10);
        QCOMPARE(s.curColor(), QColor(0, 255, 0));
        QTest::keyClick(&s, Qt::Key_Right); // wraps round
        QCOMPARE(s.curFinger(), 1);
        QCOMPARE(s.curColor(), kHandFinger);
        QTest::keyClick(&s, Qt::Key_Right);
        QTest::keyClick(&s, Qt::Key_Space);
        // Arrow keys only move between fingers; Space emits clicked once, for finger 2.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(s.curFinger(), 2);
    }
};

QTEST_MAIN(FingerSelectorTest)
#include "FingerSelectorTest.moc"
