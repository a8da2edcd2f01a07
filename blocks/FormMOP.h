#pragma once

#include "blocks/BlockWindow.h"

// The motor-operated potentiometer: increase, decrease, their times, the
// limits and reset at the left of the drawn block, the output at the right.
class FormMOP : public BlockWindow
{
    Q_OBJECT
public:
    using BlockWindow::BlockWindow;

protected:
    void layoutControls() override;
};
