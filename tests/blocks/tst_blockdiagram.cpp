/*
 * Qt Test cases for BlockDiagram and SwitchPicture. The switch test is data-driven: it builds one
 * contact point per row, moves the switch to a chosen index, and checks the index reached, the
 * selector end and the actuator end. Other cases check that a segment's width follows its active
 * flag, that a label takes new text, and that a switch picture emits actuated only on the click it
 * is built for and only while it is offered.
 */
#include "blocks/BlockDiagram.h"
#include "blocks/SwitchPicture.h"

#include <QSignalSpy>
#include <QtTest>

// The drawing kit of the block windows: switches that move to the contact a
// refresh chooses, segments drawn wide while active, and switch pictures.
class TestBlockDiagram : public QObject
{
    Q_OBJECT

private slots:
    // Columns are the contact count, the index asked for and the index expected; the last two rows
    // show clamping: 7 with three contacts lands on 2, and -1 lands on 0.
    void switch_follows_the_chosen_contact_data()
    {
        QTest::addColumn<int>("contacts");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("reached");
        QTest::newRow("two, upper") << 2 << 0 << 0;
        QTest::newRow("two, lower") << 2 << 1 << 1;
        QTest::newRow("three, middle") << 3 << 1 << 1;
        QTest::newRow("four, last") << 4 << 3 << 3;
        QTest::newRow("beyond the last") << 3 << 7 << 2;
        QTest::newRow("below the first") << 2 << -1 << 0;
    }
    void switch_follows_the_chosen_contact()
    {
        QFETCH(int, contacts);
        QFETCH(int, chosen);
        QFETCH(int, reached);
        QVector<QPointF> dots;
        // Contacts stand at x 40 and y 10, 20, 30 and so on, so in "four, last" contact 3 sits at
        // (40, 40).
        for (int i = 0; i < contacts; ++i)
            dots << QPointF(40, 10 + 10 * i);
        BlockDiagram diagram;
        const QPointF pivot(10, 20);
        const int s = diagram.addSwitch(DiagramSwitch(QRectF(0, 0, 50, 50), pivot, dots, QPointF(25, 60)));
        diagram.setSwitchPosition(s, chosen);
        QCOMPARE(diagram.diagramSwitch(s).position(), reached);
        QCOMPARE(diagram.diagramSwitch(s).selectorEnd(), dots.at(reached));
        // The actuator end is expected halfway between the pivot and the reached contact: for
        // "two, upper", (10,20) and (40,10) give (25,15).
        QCOMPARE(diagram.diagramSwitch(s).actuatorEnd(), (pivot + dots.at(reached)) / 2.0);
    }

    void segments_and_labels()
    {
        BlockDiagram diagram;
        const int a = diagram.addSegment(QLineF(0, 0, 10, 0));
        const int b = diagram.addSegment(QLineF(0, 5, 10, 5));
        diagram.setSegmentActive(a, true);
        // An active segment is drawn 5 wide and an idle one 1 wide, and clearing the flag returns
        // it to 1.
        QCOMPARE(diagram.segmentWidth(a), 5);
        QCOMPARE(diagram.segmentWidth(b), 1);
        diagram.setSegmentActive(a, false);
        QCOMPARE(diagram.segmentWidth(a), 1);
        const int label = diagram.addLabel(QRectF(0, 0, 80, 20), QStringLiteral("DrvMode"));
        diagram.setLabelText(label, QStringLiteral("Velocity"));
        QCOMPARE(diagram.labelText(label), QStringLiteral("Velocity"));
        // Without a size, grab would have nothing to paint.
        diagram.resize(100, 100);
        QVERIFY(!diagram.grab().isNull());   // paints without failing
    }

    void switch_picture_acts_on_its_click_data()
    {
        QTest::addColumn<bool>("singleClick");
        QTest::newRow("double-click picture") << false;
        QTest::newRow("single-click picture") << true;
    }
    void switch_picture_acts_on_its_click()
    {
        QFETCH(bool, singleClick);
        SwitchPicture picture(QStringLiteral("Image1"), QCursor(Qt::PointingHandCursor), singleClick);
        picture.setTooltipText(SwitchPicture::DefaultTooltip());
        QSignalSpy acted(&picture, &SwitchPicture::actuated);
        QTest::mouseClick(&picture, Qt::LeftButton);
        // A plain click actuates only a single-click picture.
        QCOMPARE(acted.size(), singleClick ? 1 : 0);
        // A double-click is a press followed by a double-click event: one
        // step either way.
        acted.clear();
        QTest::mouseClick(&picture, Qt::LeftButton);
        QTest::mouseDClick(&picture, Qt::LeftButton);
        QCOMPARE(acted.size(), 1);
        // Both kinds of picture are expected to show the same default tooltip text.
        QCOMPARE(picture.toolTip(), QStringLiteral("Double Click to Actuate Switch"));
        QCOMPARE(picture.cursor().shape(), Qt::PointingHandCursor);

        // Withdrawing the offer stops actuation, empties the tooltip and puts back the arrow
        // cursor; offering again brings the tooltip back.
        picture.setOffered(false);
        acted.clear();
        QTest::mouseClick(&picture, Qt::LeftButton);
        QTest::mouseDClick(&picture, Qt::LeftButton);
        QCOMPARE(acted.size(), 0);
        QCOMPARE(picture.toolTip(), QString());
        QCOMPARE(picture.cursor().shape(), Qt::ArrowCursor);
        picture.setOffered(true);
        QCOMPARE(picture.toolTip(), QStringLiteral("Double Click to Actuate Switch"));
    }
};

QTEST_MAIN(TestBlockDiagram)
#include "tst_blockdiagram.moc"
