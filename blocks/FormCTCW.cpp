/*
 * Draws the winder window's static diagram in layoutControls. Input rows in the left column wire
 * into four titled calculator boxes and a friction multiplier. Their results stand in a middle
 * column, and those results meet in a summing point and a torque multiplier, whose outputs stand
 * in the right column. Two lambdas keep rows and wires aligned: into feeds a box from the left,
 * and result places a text-first row fed from a given x. Filled dots mark where a signal branches
 * to a second consumer.
 */
#include "blocks/FormCTCW.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockLayout.h"

#include <QLabel>

namespace {


// Columns: inputs, the calculators, results, the torque sum, its outputs.
constexpr int Inputs = 10;
constexpr int Box = 295;
constexpr int BoxWidth = 160;
constexpr int Results = 480;
constexpr int Outputs = 880;

// The wire height of a row placed at y.
constexpr qreal wireY(int y) { return y + BlockLayout::RowHeight / 2; }

} // namespace

void FormCTCW::layoutControls()
{
    using L = BlockLayout;
    BlockDiagram &d = *diagram();
    const qreal boxRight = Box + BoxWidth;
    // into places a row in the input column and draws its wire to the box's left edge at x 295, at
    // the row's wire height.
    const auto into = [&](const char *row, int y) {
        L::placeRow(*this, row, Inputs, y);
        d.addLine(QLineF(L::rowRight(Inputs, y), QPointF(Box, wireY(y))));
    };
    // A result fed from the left; a long caption takes `wider` from the gap before the column.
    const auto result = [&](const char *row, int y, qreal fromX, int wider = 0) {
        L::placeRow(*this, row, Results, y);
        L::textFirst(*this, row);
        // With wider = 16, as for Scaled Winder Speed, the label starts at 464 instead of 480 and
        // is 16 wider. The feeding line stops at 464 so it still meets the label.
        label(row)->setGeometry(Results - wider, y, L::LabelWidth + wider, L::RowHeight);
        d.addLine(QLineF(QPointF(fromX, wireY(y)), L::rowLeft(Results - wider, y)));
    };

    // Winder speed scaling.
    L::titledBox(d, QRectF(Box, 8, BoxWidth, 60), QStringLiteral("WINDER SPEED\nCALCULATOR"));
    into("Winder Speed", 14);
    into("100% Winder Speed", 42);
    result("Scaled Winder Speed", 28, boxRight, 16);

    // Inertia.
    L::titledBox(d, QRectF(Box, 80, BoxWidth, 60), QStringLiteral("INERTIA\nCALCULATOR"));
    into("Inertia Comp", 86);
    into("Line Speed", 114);
    result("Inertia Torque", 100, boxRight);

    // Friction: Friction Comp times the line speed.
    const QRectF friction(340, 150, 40, 40);
    L::multiplier(d, friction);
    L::placeRow(*this, "Friction Comp", Inputs, 152);
    d.addLine(QLineF(L::rowRight(Inputs, 152), QPointF(friction.left(), wireY(152))));
    result("Friction Torque", 160, friction.right());
    // The line speed also feeds the friction and the diameter.
    const qreal branch = L::RowWidth + Inputs + 10;
    L::wire(d, {QPointF(branch, wireY(114)), QPointF(branch, 182), QPointF(friction.left(), 182)});
    L::wire(d, {QPointF(branch, 182), QPointF(branch, 214), QPointF(Box, 214)});
    // The dots mark the two taps.
    d.addCircle(QPointF(branch, wireY(114)), 2, true);
    d.addCircle(QPointF(branch, 182), 2, true);

    // Diameter.
    L::titledBox(d, QRectF(Box, 205, BoxWidth, 130), QStringLiteral("DIAMETER\nCALCULATOR"));
    into("Diameter Ratio", 226);
    into("Core Diameter", 254);
    into("Dia Memory Reset", 282);
    into("Diameter Select", 310);
    result("Diameter", 260, boxRight);
    // The scaled winder speed runs into the diameter calculator too.
    const qreal scaled = boxRight + 4;
    L::wire(d, {QPointF(scaled, wireY(28)), QPointF(scaled, 240), QPointF(boxRight, 240)});
    d.addCircle(QPointF(scaled, wireY(28)), 2, true);

    // Taper.
    L::titledBox(d, QRectF(Box, 350, BoxWidth, 94), QStringLiteral("TAPER\nCALCULATOR"));
    into("Tension Setpoint", 358);
    into("Taper Diameter", 386);
    into("Taper Percentage", 414);
    result("Tension Demand", 385, boxRight);

    // Diameter times tension demand.
    const qreal resultsRight = Results + L::RowWidth;
    const QRectF torque(770, 310, 40, 40);
    L::multiplier(d, torque);
    const qreal feed = resultsRight + 8;
    // Diameter enters the torque multiplier's top at (790,310), and Tension Demand its bottom at
    // (790,350).
    L::wire(d, {L::rowRight(Results, 260), QPointF(torque.center().x(), wireY(260)), QPointF(torque.center().x(), torque.top())});
    L::wire(d, {L::rowRight(Results, 385), QPointF(torque.center().x(), wireY(385)),
                QPointF(torque.center().x(), torque.bottom())});
    // ... and the diameter back into the taper calculator.
    L::wire(d, {QPointF(feed, wireY(260)), QPointF(feed, 460), QPointF(Box + BoxWidth / 2, 460),
                QPointF(Box + BoxWidth / 2, 444)});
    d.addCircle(QPointF(feed, wireY(260)), 2, true);

    // The torques summed.
    L::placeRow(*this, "Torque Sum", Results, 190);
    L::placeRow(*this, "Static Fric Torque", Results, 220);
    // The inputs meet the radius-14 circle at its top (830,186), the upper-left diagonal (about
    // 820.2,190.2), the left (816,200), the lower-left (about 820.2,209.8) and the bottom
    // (830,214), using 0.7 for the diagonal offsets.
    const QPointF sum(830, 200);
    const qreal r = 14;
    L::summingPoint(d, sum, r);
    L::wire(d, {L::rowRight(Results, 100), QPointF(sum.x(), wireY(100)), sum - QPointF(0, r)});
    L::wire(d, {L::rowRight(Results, 160), QPointF(800, wireY(160)), sum + QPointF(-r * 0.7, -r * 0.7)});
    d.addLine(QLineF(L::rowRight(Results, 190), sum - QPointF(r, 0)));
    L::wire(d, {L::rowRight(Results, 220), QPointF(800, wireY(220)), sum + QPointF(-r * 0.7, r * 0.7)});
    // The torque output leaves the multiplier's right edge at y 330 for Diameter Torque. The tap
    // at x 830 on that wire feeds the sum's bottom.
    L::wire(d, {QPointF(torque.right(), torque.center().y()), L::rowLeft(Outputs, 320)});
    L::wire(d, {QPointF(sum.x(), torque.center().y()), sum + QPointF(0, r)});
    d.addCircle(QPointF(sum.x(), torque.center().y()), 2, true);
    L::placeRow(*this, "Diameter Torque", Outputs, 320);
    L::textFirst(*this, "Diameter Torque");
    // There is one + sign for each of the five inputs of the sum.
    for (const QPointF &at : {QPointF(sum.x() + 8, 176), QPointF(806, 160), QPointF(806, 190), QPointF(806, 240),
                              QPointF(sum.x() + 8, 224)})
        L::sign(d, at, QStringLiteral("+"));
    L::placeRow(*this, "Total Torque", Outputs, 190);
    L::textFirst(*this, "Total Torque");
    // Total Torque leaves from the sum's right edge at (844,200).
    d.addLine(QLineF(sum + QPointF(r, 0), L::rowLeft(Outputs, 190)));

    // On its own.
    L::placeRow(*this, "Actual Tension", Inputs, 476);
    L::placeButtons(*this, d, 510, Outputs + L::RowWidth + 10);
}
