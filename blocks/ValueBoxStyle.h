#pragma once

#include <QProxyStyle>

// The style of the value boxes of the block windows: the program's style,
// with the box's frame and background drawn from a picture kept per size,
// state and palette instead of stroked afresh at every repaint. A running
// drive changes every shown value twice a second, so every box repaints.
class ValueBoxStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // The one instance the value boxes share.
    static ValueBoxStyle *instance();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

private:
    ValueBoxStyle();
};
