#pragma once

#include "blocks/BlockWindow.h"

// The winder speed calculator: the line speed and its sum, times the core,
// divided by the diameter, give the winder speed. A static drawing.
class FormWinderSpeedCalculator : public BlockWindow
{
    Q_OBJECT
public:
    using BlockWindow::BlockWindow;

protected:
    void layoutControls() override;
};
