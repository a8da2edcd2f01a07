/*
 * Draws the auxiliary PI window's static diagram in layoutControls; the window adds no refresh of
 * its own. Five settings feed a bus into the top of the PI block. A summing point turns setpoint
 * and feedback into Error at the block's left. Reset and PI Enable enter from below, and the
 * block's output passes two multipliers before reaching Output beside the status rows.
 */
#include "blocks/FormAuxPI.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockLayout.h"

#include <QLabel>

void FormAuxPI::layoutControls()
{
    using L = BlockLayout;
    BlockDiagram &d = *diagram();
    constexpr int left = 10;
    constexpr int middle = 340;
    constexpr int right = 900;
    constexpr int flow = 230;   // the height of the signal's path
    const QRectF pi(630, 190, 90, 80);
    const QRectF trim(750, 210, 40, 40);
    const QRectF scale(830, 210, 40, 40);

    // The settings join one bus into the top of the PI block.
    constexpr int bus = 290;
    int y = 10;
    // The rows stand at 10, 36, 62, 88 and 114. Each row's wire runs to the bus at x 290 at that
    // row's middle height.
    for (const char *setting : {"Prop Gain", "Integral Time", "Integral Clamp", "Polarity", "Deadband"}) {
        L::placeRow(*this, setting, left, y);
        d.addLine(QLineF(L::rowRight(left, y), QPointF(bus, y + L::RowHeight / 2)));
        y += 26;
    }
    // The bus runs down from 20 to 150, across to 675 (the PI block's centre, 630 + 45) and down
    // to the block's top at 190.
    L::wire(d, {QPointF(bus, 20), QPointF(bus, 150), QPointF(675, 150), QPointF(675, pi.top())});
    d.addBox(pi, QStringLiteral("PI"));

    // Setpoint minus feedback is the error.
    const QPointF sum(310, flow);
    L::summingPoint(d, sum, 12);
    L::placeRow(*this, "Setpoint", left, 190);
    // Setpoint enters the sum's top at (310,218) and Feedback its bottom at (310,242), each 12
    // from the centre.
    L::wire(d, {L::rowRight(left, 190), QPointF(sum.x(), 200), sum - QPointF(0, 12)});
    // The + stands beside the top input and the - beside the bottom one.
    L::sign(d, QPointF(sum.x() + 10, 210), QStringLiteral("+"));
    L::placeRow(*this, "Feedback", left, 250);
    L::wire(d, {L::rowRight(left, 250), QPointF(sum.x(), 260), sum + QPointF(0, 12)});
    L::sign(d, QPointF(sum.x() + 10, 251), QStringLiteral("-"));
    L::placeRow(*this, "Error", middle, flow - 10);
    L::textFirst(*this, "Error");
    // Error runs from the sum's right edge at (322,230) to its row's left end.
    d.addLine(QLineF(sum + QPointF(12, 0), L::rowLeft(middle, flow - 10)));
    d.addLine(QLineF(L::rowRight(middle, flow - 10), QPointF(pi.left(), flow)));

    // Reset and enable from below.
    L::placeRow(*this, "Reset", middle, 300);
    // Reset enters the block's bottom at x 655 and PI Enable at 695, one on each side of the
    // centre at 675.
    L::wire(d, {L::rowRight(middle, 300), QPointF(655, 310), QPointF(655, pi.bottom())});
    L::placeRow(*this, "PI Enable", middle, 330);
    L::wire(d, {L::rowRight(middle, 330), QPointF(695, 340), QPointF(695, pi.bottom())});

    // Trimmed, then scaled by the absolute value of PI Scale.
    d.addLine(QLineF(QPointF(pi.right(), flow), QPointF(trim.left(), flow)));
    L::multiplier(d, trim);
    // PI Trim's row is shifted left of the trim centre (770) by half a box width, the gap and the
    // label width. The wire drops from the row's bottom at x 770 to the multiplier's top.
    const int trimX = int(trim.center().x()) - L::BoxWidth / 2 - L::Gap - L::LabelWidth;
    L::placeRow(*this, "PI Trim", trimX, 110);
    d.addLine(QLineF(QPointF(trim.center().x(), 110 + L::RowHeight), QPointF(trim.center().x(), trim.top())));
    d.addLine(QLineF(QPointF(trim.right(), flow), QPointF(scale.left(), flow)));
    L::multiplier(d, scale);
    // The |X| label spans the scale multiplier's width, 830 to 870, from y 150 to 180, between the
    // PI Scale row and the multiplier's top at 210.
    const QRect absolute(int(scale.left()), 150, int(scale.width()), 30);
    QLabel *abs = L::terminal(this, QStringLiteral("LabelAbsolute"), QStringLiteral("|X|"),
                              QStringLiteral("Absolute Value Function"), absolute);
    // The label is shown explicitly, since a child widget created after its parent is visible
    // stays hidden until shown.
    abs->show();
    const int scaleX = int(scale.center().x()) - L::BoxWidth / 2 - L::Gap - L::LabelWidth;
    L::placeRow(*this, "PI Scale", scaleX, 30);
    d.addLine(QLineF(QPointF(scale.center().x(), 30 + L::RowHeight), QPointF(scale.center().x(), absolute.top())));
    // The scale wire is split around the label. QRect's bottom() is 179 here, so + 1 restarts the
    // line at the label's lower edge, 180.
    d.addLine(QLineF(QPointF(scale.center().x(), absolute.bottom() + 1), QPointF(scale.center().x(), scale.top())));

    // The output with the controller's status beside it.
    L::placeRow(*this, "Output", right, flow - 10);
    L::textFirst(*this, "Output");
    d.addLine(QLineF(QPointF(scale.right(), flow), L::rowLeft(right, flow - 10)));
    L::placeRows(*this, {{"Prop Status", right, 260}, {"Integral Status", right, 290}, {"At Limit", right, 320}});
    // The buttons go at y 374.
    L::placeButtons(*this, d, 374, right + L::RowWidth + 10);
}
