#pragma once

#include "blocks/BlockWindow.h"

// The auxiliary PI controller over its static block diagram: settings on a
// bus into the PI block, the error of setpoint and feedback, the trim and
// the scaled output.
class FormAuxPI : public BlockWindow
{
    Q_OBJECT
public:
    using BlockWindow::BlockWindow;

protected:
    void layoutControls() override;
};
