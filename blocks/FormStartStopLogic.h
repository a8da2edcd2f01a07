#pragma once

#include "blocks/BlockWindow.h"

// The run, stop and jog logic: its inputs and settings at the left, wired
// into one drawn logic block, its status outputs at the right.
class FormStartStopLogic : public BlockWindow
{
    Q_OBJECT
public:
    using BlockWindow::BlockWindow;

protected:
    void layoutControls() override;
};
