#pragma once

#include "blocks/BlockWindow.h"

// The peak detector: source, reset, maximum, minimum and their difference
// over a static drawing.
class FormMinMax : public BlockWindow
{
    Q_OBJECT
public:
    using BlockWindow::BlockWindow;

protected:
    void layoutControls() override;
};
