/*
 * Exercises the sketch pad of FormGraphicalBlock: clicking a block button starts a line at that
 * button's right-edge middle, clicks on the pad add corners, and clicking a block ends the line at
 * its left-edge middle. The tests drive it through real mouse clicks on a shown window, and also
 * directly through CommandBlock_Click and AddLinePoint. They then read DrawnLines, DrawingLine and
 * LinesStarted, or grab the widget and inspect its pixels. Each test builds its own window, so no
 * drawing carries over from one test to the next.
 */
#include "blocks/FormGraphicalBlock.h"

#include <QImage>
#include <QPushButton>
#include <QtTest>

// The sketch pad: lines made of clicks, their rounding, and what is drawn.
class TestGraphicalBlock : public QObject
{
    Q_OBJECT

    static QPoint rightMiddle(const QPushButton *b) { return {b->x() + b->width(), b->y() + b->height() / 2}; }
    // rightMiddle and leftMiddle give the points where a line leaves and enters a button. For a
    // button at x 10, width 100, y 40 and height 30, these are (110, 55) and (10, 55).
    static QPoint leftMiddle(const QPushButton *b) { return {b->x(), b->y() + b->height() / 2}; }

    // Whether any pixel of the picture differs from its top-left corner's.
    static bool anythingDrawnIn(const QImage &picture, const QRect &area)
    {
        // The top-left pixel stands for the background, so the pad must leave (0, 0) blank. The
        // loops include both bounds, so QRect(10, 10, 1, 20) checks the single column x 10 from y
        // 10 to 29.
        const QRgb background = picture.pixel(0, 0);
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (picture.pixel(x, y) != background)
                    return true;
        return false;
    }

private slots:
    void buttons()
    {
        FormGraphicalBlock w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Form1"));
        QStringList captions;
        for (const QPushButton *b : w.CommandBlock)
            captions << b->text();
        QCOMPARE(captions, (QStringList{"Digital Input 1", "Digital Input 2", "Digital Input 3", "Digital Input 4",
                                        "Digital Input 5", "Digital Input 6", "Digital Input 7", "Start/Stop",
                                        "Setpoints"}));
        // The seven digital inputs form one column, each lower than the one before. Start/Stop and
        // Setpoints share a second column to the right of the first, with Start/Stop above.
        for (int i = 1; i < 7; ++i) {
            QCOMPARE(w.CommandBlock[i]->x(), w.CommandBlock[0]->x());
            QVERIFY(w.CommandBlock[i]->y() > w.CommandBlock[i - 1]->y());
        }
        QVERIFY(w.CommandBlock[7]->x() > w.CommandBlock[0]->x() + w.CommandBlock[0]->width());
        QCOMPARE(w.CommandBlock[8]->x(), w.CommandBlock[7]->x());
        QVERIFY(w.CommandBlock[7]->y() < w.CommandBlock[8]->y());
        QCOMPARE(w.CommandScan->text(), QStringLiteral("Scan"));
        QCOMPARE(w.CommandClose->text(), QStringLiteral("Close"));
    }

    void a_line_of_clicks()
    {
        FormGraphicalBlock w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The window must be exposed before this click so that the mouse events reach it; a click
        // on block 0 sets both flags.
        QTest::mouseClick(w.CommandBlock[0], Qt::LeftButton);
        QVERIFY(w.DrawingLine && w.LinesStarted);
        QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
        // Clicking block 8 finishes the line: its left-edge middle becomes the third and last
        // point, and DrawingLine is cleared.
        QTest::mouseClick(w.CommandBlock[8], Qt::LeftButton);
        QCOMPARE(w.DrawnLines.size(), 1);
        QCOMPARE(w.DrawnLines.at(0),
                 (QVector<QPoint>{rightMiddle(w.CommandBlock[0]), QPoint(200, 150), leftMiddle(w.CommandBlock[8])}));
        QVERIFY(!w.DrawingLine);

        // Any button adds a corner; with no line being drawn a click adds nothing.
        QTest::mouseClick(&w, Qt::RightButton, Qt::NoModifier, QPoint(220, 40));
        QCOMPARE(w.DrawnLines.size(), 1);
        QCOMPARE(w.DrawnLines.at(0).size(), 3);

        // The same block twice: from its right edge round to its left edge.
        QTest::mouseClick(w.CommandBlock[7], Qt::LeftButton);
        QTest::mouseClick(&w, Qt::RightButton, Qt::NoModifier, QPoint(220, 40));
        // Ending on the block the line started from is allowed and stores a separate second line.
        // LinesStarted stays true once any line has been begun.
        QTest::mouseClick(w.CommandBlock[7], Qt::LeftButton);
        QCOMPARE(w.DrawnLines.size(), 2);
        QCOMPARE(w.DrawnLines.at(1),
                 (QVector<QPoint>{rightMiddle(w.CommandBlock[7]), QPoint(220, 40), leftMiddle(w.CommandBlock[7])}));
        QVERIFY(w.LinesStarted);
    }

    void background_before_any_line()
    {
        FormGraphicalBlock w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // With no line begun, a click on the pad is ignored and neither flag is set.
        QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
        QVERIFY(w.DrawnLines.isEmpty());
        QVERIFY(!w.LinesStarted && !w.DrawingLine);
        w.AddLinePoint(5, 5);   // no line to add to
        QVERIFY(w.DrawnLines.isEmpty());
    }

    void halves_round_to_even_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<QPoint>("point");
        // Halves go to the even neighbour: 0.5 to 0, 1.5 to 2, 2.5 to 2, 3.5 to 4, -0.5 to 0 and
        // -1.5 to -2. Other fractions go to the nearer integer, so 2.4 becomes 2 and 2.6 becomes
        // 3.
        QTest::newRow("0.5, 1.5") << 0.5f << 1.5f << QPoint(0, 2);
        QTest::newRow("2.5, 3.5") << 2.5f << 3.5f << QPoint(2, 4);
        QTest::newRow("negative halves") << -0.5f << -1.5f << QPoint(0, -2);
        QTest::newRow("not halves") << 2.4f << 2.6f << QPoint(2, 3);
        // 1e12 is far outside the range of int, so the expected point is clamped to INT_MAX and
        // INT_MIN rather than wrapped.
        QTest::newRow("beyond int") << 1e12f << -1e12f << QPoint(INT_MAX, INT_MIN);
    }

    void halves_round_to_even()
    {
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(QPoint, point);
        FormGraphicalBlock w;
        // Starting a line without showing the window gives AddLinePoint a line to append to. The
        // rounded point is then the last one of the last line.
        w.CommandBlock_Click(0);
        w.AddLinePoint(x, y);
        QCOMPARE(w.DrawnLines.last().last(), point);
    }

    // Nothing is drawn before the first line, not even the fixed mark; then
    // the lines and the mark.
    void drawing()
    {
        FormGraphicalBlock w;
        // The window is grabbed without being shown. The background strip runs from the left edge
        // up to just before the first button.
        const QRect background(0, 0, w.CommandBlock[0]->x(), w.height());   // left of the buttons
        QVERIFY(!anythingDrawnIn(w.grab().toImage(), QRect(0, 0, w.width(), w.CommandBlock[0]->y())));
        QVERIFY(!anythingDrawnIn(w.grab().toImage(), background));

        w.CommandBlock_Click(0);
        // A line holding only its start point draws nothing between (150, 100) and (249, 199).
        QVERIFY(!anythingDrawnIn(w.grab().toImage(), QRect(150, 100, 100, 100)));   // one point draws no line
        w.AddLinePoint(200, 150);
        w.AddLinePoint(200, 250);
        // After two added points, the fixed mark appears at x 10, y 10 to 29. The leg from (200,
        // 150) to (200, 250) crosses x 200 between y 160 and 239. The strip at y 260 to 269, left
        // of x 190, stays blank.
        const QImage picture = w.grab().toImage();
        QVERIFY(anythingDrawnIn(picture, QRect(10, 10, 1, 20)));   // the fixed mark
        QVERIFY(anythingDrawnIn(picture, QRect(200, 160, 1, 80)));  // the second leg
        QVERIFY(!anythingDrawnIn(picture, QRect(150, 260, 40, 10)));
    }

    void scan_does_nothing()
    {
        FormGraphicalBlock w;
        // Block 2 starts a line. Scan then neither changes the stored lines nor ends the line in
        // progress.
        w.CommandBlock_Click(2);
        const QVector<QVector<QPoint>> before = w.DrawnLines;
        w.CommandScan->click();
        QCOMPARE(w.DrawnLines, before);
        QVERIFY(w.DrawingLine);
    }
};

QTEST_MAIN(TestGraphicalBlock)
#include "tst_graphicalblock.moc"
