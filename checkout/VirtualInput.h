#pragma once

#include <QtGlobal>

// What the configure dialog sets on a virtual input window: its destination
// and, by kind, the scroll bar's ends and page step (a signal input) or the
// open and closed values (a digital input). One dialog serves both kinds.
class VirtualInput
{
public:
    enum InputType { SignalInput = 0, DigitalInput = 1 };

    virtual ~VirtualInput() = default;
    virtual void setDestinationTag(qint16 tag) = 0;
    // Signal input: the value at the far left (Bias), at the far right (Gain)
    // and the page step.
    virtual void setSignalRange(qint32, qint32, int) {}
    // Digital input: the values written when open and when closed.
    virtual void SetOpenClosedValues(qint32, qint32) {}
};
