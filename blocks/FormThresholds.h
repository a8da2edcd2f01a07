#pragma once

#include "blocks/BlockWindow.h"

class QLabel;

// One threshold block, A (instance 0) or B (1): the absolute value of the
// input compared with the threshold, with hysteresis, working an output
// switch between Greater Than and Less Than or Equal. Each window keeps the
// switch's own state, below when it is created; the state follows the same
// rule as the offline emulation of the comparator.
class FormThresholds : public BlockWindow
{
    Q_OBJECT
public:
    FormThresholds(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent = nullptr);

    enum Contact { GreaterThanContact = 0, LessThanOrEqualContact = 1 };
    // Above: the switch stands on Greater Than.
    bool above() const { return m_above; }
    Contact contact() const { return m_above ? GreaterThanContact : LessThanOrEqualContact; }

    QLabel *Label3 = nullptr;   // the "X" of the absolute-value block

protected:
    void layoutControls() override;
    void refreshOwn(ClassOrvanta &device) override;

private:
    bool m_above = false;
    int m_switch = -1;
};
