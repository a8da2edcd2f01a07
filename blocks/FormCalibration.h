#pragma once

#include "blocks/BlockWindow.h"

// The nameplate and speed-feedback calibration: its rows in one column, top
// to bottom in row order, with Close and Help beside the column.
class FormCalibration : public BlockWindow
{
    Q_OBJECT
public:
    using BlockWindow::BlockWindow;

protected:
    void layoutControls() override;
};
