#include "blocks/FormStartStopLogic.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockLayout.h"

namespace {

enum Row {
    DriveReady = 0, LogicSelect = 1, JogDelay = 2, StopMode = 3, Run = 4, Stop = 5, Jog = 6, RunStatus = 7,
    JogStatus = 8, ArmPilotStatus = 9, RunEnable = 10, DriveStatus = 11,
};

} // namespace

void FormStartStopLogic::layoutControls()
{
    using L = BlockLayout;
    BlockDiagram &d = *diagram();
    constexpr int left = 10;
    constexpr int pitch = 28;
    const QRectF logic(310, 10, 140, 6 * pitch + L::RowHeight);
    constexpr int right = 480;
    L::titledBox(d, logic, QStringLiteral("START/STOP\nLOGIC"));
    // The inputs and settings wired into the logic, Run Enable below them.
    L::wiredColumn(*this, d, {DriveReady, LogicSelect, JogDelay, StopMode, Run, Stop, Jog}, left, 10, pitch, logic.left());
    L::placeRow(*this, RunEnable, left, 10 + 7 * pitch);
    // The outputs.
    int y = 28;
    for (int row : {RunStatus, JogStatus, ArmPilotStatus, DriveStatus}) {
        L::placeRow(*this, row, right, y);
        d.addLine(QLineF(QPointF(logic.right(), y + L::RowHeight / 2), L::rowLeft(right, y)));
        y += 40;
    }
    L::placeButtons(*this, d, 10 + 8 * pitch + 12, right + L::RowWidth + 10);
}
