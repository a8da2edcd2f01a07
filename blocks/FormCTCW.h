#pragma once

#include "blocks/BlockWindow.h"

// The CTCW block: a winder's speed scaling, inertia, friction, diameter and
// taper calculators and the torque they sum to, over a static drawing.
class FormCTCW : public BlockWindow
{
    Q_OBJECT
public:
    using BlockWindow::BlockWindow;

protected:
    void layoutControls() override;
};
