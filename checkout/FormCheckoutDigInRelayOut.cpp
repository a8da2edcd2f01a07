/*
 * Colours each box in Text1 from the text it shows, and draws the lines that join inputs to the
 * outputs they drive. refreshOwn recolours the boxes at each refresh; paintEvent draws the lines
 * after the base page has painted.
 */
#include "checkout/FormCheckoutDigInRelayOut.h"

#include "model/Devices.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {

// The lines: input n's box to the box of what it drives.
const char *const Joined[][2] = {
    {"Digital Input 1", "Relay Output 1"}, {"Digital Input 2", "Relay Output 2"},
    {"Digital Input 3", "Relay Output 3"}, {"Digital Input 4", "Fans"}};

} // namespace

quint32 FormCheckoutDigInRelayOut::BackgroundOf(const QString &text)
{
    const ClassOrvantas &texts = Devices::Orva();
    // The active texts are the device list's units at (7, 1) and (19, 1) and the literal "1". Any
    // other text, empty included, is idle.
    const bool active = text == texts.Units(7, 1) || text == QLatin1String("1") || text == texts.Units(19, 1);
    return active ? ActiveColor : IdleColor;
}

void FormCheckoutDigInRelayOut::refreshOwn(ClassOrvanta &)
{
    for (QLineEdit *box : Text1) {
        const quint32 bgr = BackgroundOf(box->text());
        // Colours are stored as 0x00BBGGRR, so the low byte is red: 0x00FFFF gives red 255, green
        // 255, blue 0.
        const QColor c(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
        if (box->palette().color(QPalette::Base) == c)
            continue;
        QPalette p = box->palette();
        p.setColor(QPalette::Base, c);
        // The disabled group is set too, so a disabled box shows the same colour.
        p.setColor(QPalette::Disabled, QPalette::Base, c);
        box->setPalette(p);
    }
}

void FormCheckoutDigInRelayOut::paintEvent(QPaintEvent *event)
{
    CheckoutPage::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    for (const auto &pair : Joined) {
        const QRect from(box(QLatin1String(pair[0]))->mapTo(this, QPoint(0, 0)), box(QLatin1String(pair[0]))->size());
        const QRect to(box(QLatin1String(pair[1]))->mapTo(this, QPoint(0, 0)), box(QLatin1String(pair[1]))->size());
        const int y = from.center().y();
        // The line runs at the input box's middle, from just past its right edge to just before
        // the target's left edge. Boxes that touch, overlap or sit the other way round get no
        // line.
        if (to.left() - 1 > from.right() + 1)
            painter.drawLine(from.right() + 1, y, to.left() - 1, y);
    }
}
