/*
 * Lays out the start/stop logic window from fixed coordinates: a titled logic box in the middle,
 * seven input and setting rows wired into its left edge with an unwired Run Enable row below them,
 * and four status rows at the right, each joined by a line from the box's right edge.
 */
#include "blocks/FormStartStopLogic.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockLayout.h"

void FormStartStopLogic::layoutControls()
{
    using L = BlockLayout;
    BlockDiagram &d = *diagram();
    constexpr int left = 10;
    constexpr int pitch = 28;
    // The height covers the seven wired rows: they start at y 10, 10, 38 … 178, so the box runs
    // from 10 to 178 plus one row height.
    const QRectF logic(310, 10, 140, 6 * pitch + L::RowHeight);
    constexpr int right = 480;
    L::titledBox(d, logic, QStringLiteral("START/STOP\nLOGIC"));
    // The inputs and settings wired into the logic, Run Enable below them.
    L::wiredColumn(*this, d, {"Drive Ready", "Logic Select", "Jog Delay", "Stop Mode", "Run", "Stop", "Jog"}, left, 10,
                              pitch, logic.left());
    // This row sits at 10 + 7 × 28 = 206, the slot after the last wired row.
    L::placeRow(*this, "Run Enable", left, 10 + 7 * pitch);
    // The outputs.
    int y = 28;
    for (const char *name : {"Run Status", "Jog Status", "Arm Pilot Status", "Drive Status"}) {
        L::placeRow(*this, name, right, y);
        L::textFirst(*this, name);
        // The line leaves the box's right edge at the middle of the row's height.
        d.addLine(QLineF(QPointF(logic.right(), y + L::RowHeight / 2), L::rowLeft(right, y)));
        y += 40;
    }
    // The buttons go at 10 + 8 × 28 + 12 = 246, one slot below Run Enable with a gap.
    L::placeButtons(*this, d, 10 + 8 * pitch + 12, right + L::RowWidth + 10);
}
