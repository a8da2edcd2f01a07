#include "ui/CascadePlacement.h"

#include <QtTest>

// Where new child windows open: in cascade from the top left, starting again
// at the top when the next would leave the workspace.
class TestCascadePlacement : public QObject
{
    Q_OBJECT

private slots:
    void places_in_cascade_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QList<QPoint>>("corners");
        const QPoint s(25, 25);
        // Workspace 1280 x 700; step 25.
        QTest::newRow("small windows cascade") << QSize(400, 300) << QList<QPoint>{{0, 0}, s, 2 * s, 3 * s};
        // 700 - 600 leaves room for four steps (0..100), the fifth starts again.
        QTest::newRow("tall windows start again at the top")
            << QSize(500, 600) << QList<QPoint>{{0, 0}, s, 2 * s, 3 * s, 4 * s, {0, 0}, s};
        // 1280 - 1230 leaves room for two steps.
        QTest::newRow("wide windows start again at the left") << QSize(1230, 200) << QList<QPoint>{{0, 0}, s, 2 * s, {0, 0}};
        QTest::newRow("larger than the workspace: top left") << QSize(1400, 900) << QList<QPoint>{{0, 0}, {0, 0}, {0, 0}};
    }
    void places_in_cascade()
    {
        QFETCH(QSize, window);
        QFETCH(QList<QPoint>, corners);
        const QRect workspace(0, 0, 1280, 700);
        CascadePlacement placement;
        for (const QPoint &expected : corners) {
            const QPoint corner = placement.place(window, workspace, 25);
            QCOMPARE(corner, expected);
            if (window.width() <= workspace.width() && window.height() <= workspace.height())
                QVERIFY(workspace.contains(QRect(corner, window)));
        }
    }

    void restart_goes_back_to_the_top_left()
    {
        CascadePlacement placement;
        placement.place(QSize(100, 100), QRect(0, 0, 800, 600), 20);
        placement.place(QSize(100, 100), QRect(0, 0, 800, 600), 20);
        placement.restart();
        QCOMPARE(placement.place(QSize(100, 100), QRect(0, 0, 800, 600), 20), QPoint(0, 0));
    }
};

QTEST_MAIN(TestCascadePlacement)
#include "tst_cascadeplacement.moc"
