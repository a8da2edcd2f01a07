/*
 * Collects the window's visible direct children and the drawing's text areas into one list of
 * named rectangles, then checks them. Items are compared pairwise for overlap and checked against
 * the window. Strokes and drawn shapes must stay inside the window, and strokes must not cross
 * texts. Wires must not pass through switch outlines, and each wire end must lie near some other
 * stroke, box, circle, switch point or item. Plain labels count by the rectangle their text covers
 * rather than their whole geometry, so a wide label with short text does not collide with its
 * neighbours. Faults collect as text lines, with repeats dropped at the end.
 */
#include "DrawingCheck.h"

#include "blocks/BlockDiagram.h"
#include "blocks/SwitchPicture.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QLabel>
#include <QLineEdit>
#include <QRectF>
#include <QWidget>

#include <cmath>

namespace DrawingCheck {

namespace {

// One thing placed in the window: its rectangle in window coordinates and the name used in fault
// lines.
struct Item
{
    QRectF rect;
    QString name;
    bool text = false;   // a text: lines must not cross it, wires may end beside it
};

QString describe(const QRectF &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString describe(const QLineF &l)
{
    return QStringLiteral("line (%1,%2)-(%3,%4)").arg(l.x1()).arg(l.y1()).arg(l.x2()).arg(l.y2());
}

// The rectangle a label's text covers in the window.
QRectF textRect(const QLabel &label)
{
    const QRect contents = label.contentsRect();
    int flags = int(label.alignment());
    if (label.wordWrap())
        flags |= Qt::TextWordWrap;
    // Lays the text out in the contents rectangle with the label's alignment, plus word wrap when
    // set. It is then clipped to that rectangle and moved from label coordinates to the parent's.
    const QRectF r = QFontMetricsF(label.font()).boundingRect(QRectF(contents), flags, label.text());
    return r.intersected(QRectF(contents)).translated(label.geometry().topLeft());
}

// Distance from p to the nearest point of segment l; t is clamped to [0,1], so points beyond an
// end measure to that end. For l=(0,0)-(10,0), p=(5,5) gives t=0.5 and distance 5, and p=(15,0)
// gives t=1.5 clamped to 1 and distance 5. A zero-length segment is measured to its single point.
qreal distance(const QPointF &p, const QLineF &l)
{
    const QPointF d = l.p2() - l.p1();
    const qreal length2 = d.x() * d.x() + d.y() * d.y();
    if (length2 == 0)
        return QLineF(p, l.p1()).length();
    const qreal t = std::clamp(((p.x() - l.x1()) * d.x() + (p.y() - l.y1()) * d.y()) / length2, 0.0, 1.0);
    return QLineF(p, l.p1() + t * d).length();
}

// Whether a line passes through the inside of a rectangle.
bool crosses(const QLineF &l, const QRectF &r)
{
    // Shrinking by a pixel per side lets a line that only touches or runs along the edge pass; a
    // rectangle 2 pixels or less across has no inside and is never crossed.
    const QRectF inner = r.adjusted(1, 1, -1, -1);
    if (inner.isEmpty())
        return false;
    // An end inside counts; otherwise the line must cut one of the four inner edges.
    if (inner.contains(l.p1()) || inner.contains(l.p2()))
        return true;
    const QLineF edges[4] = {QLineF(inner.topLeft(), inner.topRight()), QLineF(inner.topRight(), inner.bottomRight()),
                             QLineF(inner.bottomRight(), inner.bottomLeft()), QLineF(inner.bottomLeft(), inner.topLeft())};
    for (const QLineF &e : edges)
        if (l.intersects(e, nullptr) == QLineF::BoundedIntersection)
            return true;
    return false;
}

bool overlaps(const QRectF &a, const QRectF &b)
{
    // Each rectangle shrinks by a pixel per side, so items sharing a border or overlapping by up
    // to two pixels pass.
    return a.adjusted(1, 1, -1, -1).intersects(b.adjusted(1, 1, -1, -1));
}

} // namespace

QStringList faults(QWidget &window)
{
    QStringList found;
    const QRectF frame(QPointF(0, 0), QSizeF(window.size()));
    QVector<Item> items;
    // The drawing and switch widgets are skipped as rectangles, because their content is checked
    // from what the drawing reports.
    for (QWidget *w : window.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w->isHidden() || qobject_cast<BlockDiagram *>(w) || qobject_cast<SwitchPicture *>(w))
            continue;
        const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        auto *label = qobject_cast<QLabel *>(w);
        // A label with no pixmap and no frame counts as text. Its text must fit the contents width
        // unless it wraps or holds a line break; those two cases are not checked for cutting.
        if (label && label->pixmap().isNull() && label->frameShape() == QFrame::NoFrame) {
            if (label->text().trimmed().isEmpty())
                continue;
            const QString what = name + QStringLiteral(" \"") + label->text() + QLatin1Char('"');
            items.push_back({textRect(*label), what, true});
            if (!label->wordWrap() && !label->text().contains(QLatin1Char('\n'))
                && label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
                found << what + QStringLiteral(" is cut off");
            continue;
        }
        // Any other control counts by its full geometry, as a non-text item.
        items.push_back({QRectF(w->geometry()), name, false});
    }

    const BlockDiagram *diagram = window.findChild<BlockDiagram *>(QString(), Qt::FindDirectChildrenOnly);
    QVector<BlockDiagram::Stroke> strokes;
    QVector<QRectF> boxes, circles;
    QVector<QPointF> points;
    QVector<QRectF> switches;
    // Without a BlockDiagram child, only the controls are checked and every stroke check runs on
    // empty lists.
    if (diagram) {
        switches = diagram->switchOutlines();
        for (const BlockDiagram::TextArea &t : diagram->textAreas())
            items.push_back({t.rect, QStringLiteral("drawn \"") + t.text + QLatin1Char('"'), true});
        strokes = diagram->strokes();
        boxes = diagram->boxes();
        circles = diagram->circles();
        points = diagram->switchPoints();
    }

    // Nothing overlaps, nothing leaves the window.
    for (int i = 0; i < items.size(); ++i) {
        const Item &a = items.at(i);
        if (!frame.contains(a.rect))
            found << a.name + QStringLiteral(" leaves the window ") + describe(a.rect);
        for (int j = i + 1; j < items.size(); ++j) {
            const Item &b = items.at(j);
            // Two texts on one line need a gap, or they read as one.
            const qreal gap = a.text && b.text ? 3 : 0;
            // Only horizontal widening. With text edges at x=100 and x=103, the widened and shrunk
            // rectangles still share 101 to 102, so the pair is reported. At x=104 they only touch
            // and pass.
            if (overlaps(a.rect.adjusted(-gap, 0, gap, 0), b.rect.adjusted(-gap, 0, gap, 0)))
                found << a.name + QStringLiteral(" overlaps ") + b.name;
        }
    }
    // Half a pixel of slack applies to strokes and drawn shapes only; controls and texts use the
    // exact frame.
    const QRectF loose = frame.adjusted(-0.5, -0.5, 0.5, 0.5);
    for (const BlockDiagram::Stroke &s : strokes)
        if (!loose.contains(s.line.p1()) || !loose.contains(s.line.p2()))
            found << describe(s.line) + QStringLiteral(" leaves the window");
    // Circles are checked by their bounding rectangles.
    for (const QRectF &b : boxes + circles)
        if (!loose.contains(b))
            found << QStringLiteral("drawn box ") + describe(b) + QStringLiteral(" leaves the window");

    // No line crosses a text.
    for (const BlockDiagram::Stroke &s : strokes)
        for (const Item &t : items)
            if (t.text && crosses(s.line, t.rect))
                found << describe(s.line) + QStringLiteral(" crosses ") + t.name;

    // A wire passes a switch only to reach its contacts or pivot.
    for (const BlockDiagram::Stroke &s : strokes)
        for (const QRectF &o : switches)
            if (s.wire && crosses(s.line, o) && !o.contains(s.line.p1()) && !o.contains(s.line.p2()))
                found << describe(s.line) + QStringLiteral(" runs through the switch at ") + describe(o);

    // Every wire's ends meet something.
    constexpr qreal near = 1.5;
    constexpr qreal besideText = 8;
    // Whether p lies near something other than stroke self. Qualifying targets are: within 1.5 of
    // another stroke, inside a box grown by 1.5, or within a circle's radius plus 1.5. A point
    // within 4 of a switch point also counts. Otherwise it must fall inside an item padded by 8
    // sideways and 4 vertically for texts, or 2 both ways for controls. For example, an end at
    // x=92 meets a text starting at x=100.
    const auto meets = [&](const QPointF &p, int self) {
        for (int k = 0; k < strokes.size(); ++k)
            if (k != self && distance(p, strokes.at(k).line) <= near)
                return true;
        for (const QRectF &b : boxes)
            if (b.adjusted(-near, -near, near, near).contains(p))
                return true;
        for (const QRectF &c : circles)
            if (QLineF(p, c.center()).length() <= c.width() / 2 + near)
                return true;
        for (const QPointF &q : points)
            if (QLineF(p, q).length() <= 4)
                return true;
        for (const Item &t : items) {
            const qreal pad = t.text ? besideText : 2;
            const qreal under = t.text ? 4 : 2;
            if (t.rect.adjusted(-pad, -under, pad, under).contains(p))
                return true;
        }
        return false;
    };
    // Only wire strokes are checked, and each failing end yields its own fault line.
    for (int k = 0; k < strokes.size(); ++k) {
        const BlockDiagram::Stroke &s = strokes.at(k);
        if (!s.wire)
            continue;
        for (const QPointF &end : {s.line.p1(), s.line.p2()})
            if (!meets(end, k))
                found << describe(s.line) + QStringLiteral(" ends on nothing at (%1,%2)").arg(end.x()).arg(end.y());
    }
    // Identical fault lines, such as those of two equal strokes, are kept once.
    found.removeDuplicates();
    return found;
}

} // namespace DrawingCheck
