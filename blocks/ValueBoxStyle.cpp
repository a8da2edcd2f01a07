#include "blocks/ValueBoxStyle.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>

namespace {

// What the panel's picture depends on: its size, state and the colours the
// panel uses (the boxes' palettes differ in their text colour, which it does
// not).
struct PanelKey
{
    int width = 0;
    int height = 0;
    quint32 state = 0;
    qreal ratio = 1;
    QRgb colors[8] = {};
    bool operator==(const PanelKey &o) const
    {
        return width == o.width && height == o.height && state == o.state && ratio == o.ratio
               && std::equal(std::begin(colors), std::end(colors), std::begin(o.colors));
    }
};

size_t qHash(const PanelKey &k, size_t seed = 0)
{
    size_t h = qHashMulti(seed, k.width, k.height, k.state, k.ratio);
    for (QRgb c : k.colors)
        h = qHashMulti(h, c);
    return h;
}

constexpr QPalette::ColorRole PanelRoles[8] = {QPalette::Base,   QPalette::Window, QPalette::Highlight, QPalette::Shadow,
                                               QPalette::Light,  QPalette::Dark,   QPalette::Mid,       QPalette::Button};

// A handful of sizes and states: the pictures are few and small.
QHash<PanelKey, QPixmap> &pictures()
{
    static QHash<PanelKey, QPixmap> cache;
    return cache;
}

} // namespace

ValueBoxStyle::ValueBoxStyle()
    : QProxyStyle()
{
    // Owned by the application; a later change of the application's style
    // reaches the boxes through the proxy.
    setParent(qApp);
}

ValueBoxStyle *ValueBoxStyle::instance()
{
    static ValueBoxStyle *style = new ValueBoxStyle;
    return style;
}

void ValueBoxStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                  const QWidget *widget) const
{
    if (element != PE_PanelLineEdit || !option || !painter) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    PanelKey key;
    key.width = option->rect.width();
    key.height = option->rect.height();
    key.state = quint32(option->state);
    key.ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    for (int i = 0; i < 8; ++i)
        key.colors[i] = option->palette.color(PanelRoles[i]).rgba();
    QHash<PanelKey, QPixmap> &cache = pictures();
    auto found = cache.constFind(key);
    if (found == cache.constEnd()) {
        // Bounded, should the boxes ever take many sizes or colours.
        if (cache.size() > 256)
            cache.clear();
        QPixmap picture((QSizeF(option->rect.size()) * key.ratio).toSize());
        picture.setDevicePixelRatio(key.ratio);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        // The option copied whole, with its own type (QStyleOption has no
        // virtual destructor, so the copy is never deleted through a base).
        QStyleOptionFrame frame;
        QStyleOption plain;
        QStyleOption *at = &plain;
        if (const auto *given = qstyleoption_cast<const QStyleOptionFrame *>(option)) {
            frame = *given;
            at = &frame;
        } else {
            plain = *option;
        }
        at->rect = QRect(QPoint(0, 0), option->rect.size());
        QProxyStyle::drawPrimitive(element, at, &p, widget);
        p.end();
        found = cache.insert(key, picture);
    }
    painter->drawPixmap(option->rect.topLeft(), *found);
}
