/*
 * Lays out the motor-operated potentiometer: eight inputs wired into a titled box, Output at its
 * right, buttons below.
 */
#include "blocks/FormMOP.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockLayout.h"

void FormMOP::layoutControls()
{
    using L = BlockLayout;
    BlockDiagram &d = *diagram();
    constexpr int left = 10;
    constexpr int pitch = 28;
    // As tall as the input column: the eighth row starts 7 × 28 below the first, plus one row
    // height.
    const QRectF mop(310, 10, 120, 7 * pitch + L::RowHeight);
    constexpr int right = 460;
    L::titledBox(d, mop, QStringLiteral("MOP"));
    L::wiredColumn(*this, d, {"Increase", "Decrease", "Increase Time", "Decrease Time", "Max Value", "Min Value",
                              "Reset", "Reset Value"},
                   left, 10, pitch, mop.left());
    // Output's row is centred on the box's height.
    const int outputY = int(mop.center().y()) - L::RowHeight / 2;
    L::placeRow(*this, "Output", right, outputY);
    d.addLine(QLineF(QPointF(mop.right(), outputY + L::RowHeight / 2), L::rowLeft(right, outputY)));
    L::textFirst(*this, "Output");
    L::placeButtons(*this, d, int(mop.bottom()) + 16, right + L::RowWidth + 10);
}
