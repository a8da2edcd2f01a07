/*
 * Lays out the winder speed diagram from fixed coordinates. Line Speed and Line Speed Sum are
 * added at a summing point, the sum is multiplied by Core and divided by Diameter, and the result
 * feeds Winder Speed. Diameter Ratio is wired into Diameter. Everything is drawn once here, with
 * no refresh logic in this window.
 */
#include "blocks/FormWinderSpeedCalculator.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockLayout.h"

void FormWinderSpeedCalculator::layoutControls()
{
    using L = BlockLayout;
    BlockDiagram &d = *diagram();
    constexpr int left = 10;
    constexpr int middle = 300;
    constexpr int right = 560;
    L::placeRows(*this, {{"Core", middle, 10}, {"Line Speed", left, 50}, {"Line Speed Sum", left, 120},
                         {"Diameter Ratio", left, 200}, {"Diameter", middle, 200}, {"Winder Speed", right, 86}});
    L::textFirst(*this, "Diameter");
    L::textFirst(*this, "Winder Speed");

    // Line Speed plus Line Speed Sum.
    const QPointF sum(320, 96);
    // The summing point at (320, 96) with radius 12 spans y 84 to 108, so the two inputs meet it
    // at its top and its bottom.
    L::summingPoint(d, sum, 12);
    L::wire(d, {L::rowRight(left, 50), QPointF(sum.x(), 61), sum - QPointF(0, 12)});
    L::sign(d, QPointF(sum.x() + 10, 74), QStringLiteral("+"));
    L::wire(d, {L::rowRight(left, 120), QPointF(sum.x(), 131), sum + QPointF(0, 12)});
    L::sign(d, QPointF(sum.x() + 10, 118), QStringLiteral("+"));
    // Times the core, divided by the diameter.
    const QRectF times(370, 76, 40, 40);
    const QRectF by(440, 76, 40, 40);
    // The sum's right edge, x 332, joins the multiplier's left edge along y 96.
    d.addLine(QLineF(sum + QPointF(12, 0), QPointF(times.left(), 96)));
    L::multiplier(d, times);
    // This is the x of the centre of the value box in the middle column. It serves both Core,
    // which enters the multiplier from above, and Diameter, which enters the divider from below.
    const int coreBox = middle + L::LabelWidth + L::Gap + L::BoxWidth / 2;
    L::wire(d, {QPointF(coreBox, 10 + L::RowHeight), QPointF(coreBox, 50), QPointF(times.center().x(), 50),
                QPointF(times.center().x(), times.top())});
    d.addLine(QLineF(QPointF(times.right(), 96), QPointF(by.left(), 96)));
    L::divider(d, by);
    // The wire goes from the Diameter box's top at y 200, up to 160, across to the divider's
    // centre, and into its bottom.
    L::wire(d, {QPointF(coreBox, 200), QPointF(coreBox, 160), QPointF(by.center().x(), 160),
                QPointF(by.center().x(), by.bottom())});
    d.addLine(QLineF(QPointF(by.right(), 96), L::rowLeft(right, 86)));
    // The diameter ratio sets the diameter.
    d.addLine(QLineF(L::rowRight(left, 200), L::rowLeft(middle, 200)));
    // The buttons go at y 244, below the lowest rows at 200.
    L::placeButtons(*this, d, 244, right + L::RowWidth + 10);
}
