#include "blocks/FormCTCW.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockLayout.h"

#include <QLabel>

namespace {

enum Row {
    InertiaComp = 0, FrictionComp = 1, LineSpeed = 2, ScaledWinderSpeed = 3, DiameterRatio = 4, CoreDiameter = 5,
    DiaMemoryReset = 6, DiameterSelect = 7, TensionSetpoint = 8, TaperDiameter = 9, TaperPercentage = 10,
    FullWinderSpeed = 11, InertiaTorque = 12, FrictionTorque = 13, DiameterTorque = 14, Diameter = 15,
    TensionDemand = 16, TotalTorque = 17, WinderSpeed = 18, StaticFricTorque = 19, TorqueSum = 20,
    ActualTension = 21,
};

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
    const auto into = [&](int row, int y) {
        L::placeRow(*this, row, Inputs, y);
        d.addLine(QLineF(L::rowRight(Inputs, y), QPointF(Box, wireY(y))));
    };
    const auto result = [&](int row, int y, qreal fromX) {
        L::placeRow(*this, row, Results, y);
        d.addLine(QLineF(QPointF(fromX, wireY(y)), L::rowLeft(Results, y)));
    };

    // Winder speed scaling.
    L::titledBox(d, QRectF(Box, 8, BoxWidth, 60), QStringLiteral("WINDER SPEED\nCALCULATOR"));
    into(WinderSpeed, 14);
    into(FullWinderSpeed, 42);
    result(ScaledWinderSpeed, 28, boxRight);
    // The longest caption takes room from the gap before the column.
    Label1[ScaledWinderSpeed]->setGeometry(Results - 24, 28, L::LabelWidth + 24, L::RowHeight);

    // Inertia.
    L::titledBox(d, QRectF(Box, 80, BoxWidth, 60), QStringLiteral("INERTIA\nCALCULATOR"));
    into(InertiaComp, 86);
    into(LineSpeed, 114);
    result(InertiaTorque, 100, boxRight);

    // Friction: Friction Comp times the line speed.
    const QRectF friction(340, 150, 40, 40);
    L::multiplier(d, friction);
    L::placeRow(*this, FrictionComp, Inputs, 152);
    d.addLine(QLineF(L::rowRight(Inputs, 152), QPointF(friction.left(), wireY(152))));
    result(FrictionTorque, 160, friction.right());
    // The line speed also feeds the friction and the diameter.
    const qreal branch = L::RowWidth + Inputs + 10;
    L::wire(d, {QPointF(branch, wireY(114)), QPointF(branch, 182), QPointF(friction.left(), 182)});
    L::wire(d, {QPointF(branch, 182), QPointF(branch, 214), QPointF(Box, 214)});
    d.addCircle(QPointF(branch, wireY(114)), 2, true);
    d.addCircle(QPointF(branch, 182), 2, true);

    // Diameter.
    L::titledBox(d, QRectF(Box, 205, BoxWidth, 130), QStringLiteral("DIAMETER\nCALCULATOR"));
    into(DiameterRatio, 226);
    into(CoreDiameter, 254);
    into(DiaMemoryReset, 282);
    into(DiameterSelect, 310);
    result(Diameter, 260, boxRight);
    // The scaled winder speed runs into the diameter calculator too.
    const qreal scaled = boxRight + 12;
    L::wire(d, {QPointF(scaled, wireY(28)), QPointF(scaled, 240), QPointF(boxRight, 240)});
    d.addCircle(QPointF(scaled, wireY(28)), 2, true);

    // Taper.
    L::titledBox(d, QRectF(Box, 350, BoxWidth, 94), QStringLiteral("TAPER\nCALCULATOR"));
    into(TensionSetpoint, 358);
    into(TaperDiameter, 386);
    into(TaperPercentage, 414);
    result(TensionDemand, 385, boxRight);

    // Diameter times tension demand.
    const qreal resultsRight = Results + L::RowWidth;
    const QRectF torque(770, 310, 40, 40);
    L::multiplier(d, torque);
    const qreal feed = resultsRight + 8;
    L::wire(d, {L::rowRight(Results, 260), QPointF(torque.center().x(), wireY(260)), QPointF(torque.center().x(), torque.top())});
    L::wire(d, {L::rowRight(Results, 385), QPointF(torque.center().x(), wireY(385)),
                QPointF(torque.center().x(), torque.bottom())});
    // ... and the diameter back into the taper calculator.
    L::wire(d, {QPointF(feed, wireY(260)), QPointF(feed, 460), QPointF(Box + BoxWidth / 2, 460),
                QPointF(Box + BoxWidth / 2, 444)});
    d.addCircle(QPointF(feed, wireY(260)), 2, true);

    // The torques summed.
    L::placeRow(*this, TorqueSum, Results, 190);
    L::placeRow(*this, StaticFricTorque, Results, 220);
    const QPointF sum(830, 200);
    const qreal r = 14;
    L::summingPoint(d, sum, r);
    L::wire(d, {L::rowRight(Results, 100), QPointF(sum.x(), wireY(100)), sum - QPointF(0, r)});
    L::wire(d, {L::rowRight(Results, 160), QPointF(800, wireY(160)), sum + QPointF(-r * 0.7, -r * 0.7)});
    d.addLine(QLineF(L::rowRight(Results, 190), sum - QPointF(r, 0)));
    L::wire(d, {L::rowRight(Results, 220), QPointF(800, wireY(220)), sum + QPointF(-r * 0.7, r * 0.7)});
    L::wire(d, {QPointF(torque.right(), torque.center().y()), L::rowLeft(Outputs, 320)});
    L::wire(d, {QPointF(sum.x(), torque.center().y()), sum + QPointF(0, r)});
    d.addCircle(QPointF(sum.x(), torque.center().y()), 2, true);
    L::placeRow(*this, DiameterTorque, Outputs, 320);
    for (const QPointF &at : {QPointF(sum.x() + 8, 176), QPointF(802, 178), QPointF(806, 190), QPointF(802, 222),
                              QPointF(sum.x() + 8, 224)})
        L::sign(d, at, QStringLiteral("+"));
    L::placeRow(*this, TotalTorque, Outputs, 190);
    d.addLine(QLineF(sum + QPointF(r, 0), L::rowLeft(Outputs, 190)));

    // On its own.
    L::placeRow(*this, ActualTension, Inputs, 476);
    L::placeButtons(*this, d, 510, Outputs + L::RowWidth + 10);
}
