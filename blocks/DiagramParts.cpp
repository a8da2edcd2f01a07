/*
 * Helpers that place a BlockWindow's rows at given positions and add drawing parts (a contact
 * switch, a summing circle, a limiter, wires) to a BlockDiagram. row returns the left edge of the
 * label and the right edge of the box at mid-height, the points where a wire can join.
 */
#include "blocks/DiagramParts.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockLayout.h"
#include "blocks/BlockWindow.h"

#include <QLabel>
#include <QLineEdit>

DiagramParts::Row DiagramParts::row(BlockWindow &w, int row, int x, int y, int labelWidth)
{
    w.Label1[row]->setGeometry(x, y, labelWidth, BlockLayout::RowHeight);
    // Clears the constructor's minimum width of 90, which would otherwise hold the box wider than
    // BoxWidth.
    w.Text1[row]->setMinimumWidth(0);
    const int boxLeft = x + labelWidth + BlockLayout::Gap;
    w.Text1[row]->setGeometry(boxLeft, y, BlockLayout::BoxWidth, BlockLayout::RowHeight);
    const qreal middle = y + BlockLayout::RowHeight / 2.0;
    return {QPointF(x, middle), QPointF(boxLeft + BlockLayout::BoxWidth, middle)};
}

DiagramParts::Row DiagramParts::row(BlockWindow &w, QAnyStringView name, int x, int y, int labelWidth)
{
    return row(w, w.row(name), x, y, labelWidth);
}

// Contacts are spread evenly down the left side. Example: height 60 with 2 contacts gives step 20,
// contacts at top + 20 and top + 40, 10 in from the left; the pivot sits 10 in from the right at
// mid-height. With 0 contacts there are no points.
DiagramSwitch DiagramParts::leftContacts(const QRectF &outline, int contacts, const QPointF &actuatorOrigin)
{
    constexpr qreal inset = 10;
    QVector<QPointF> points;
    const qreal step = outline.height() / (contacts + 1);
    for (int i = 1; i <= contacts; ++i)
        points << QPointF(outline.left() + inset, outline.top() + step * i);
    const QPointF pivot(outline.right() - inset, outline.center().y());
    return DiagramSwitch(outline, pivot, points, actuatorOrigin);
}

// Up to three marks at fixed offsets round the circle; a space leaves its place empty and
// characters past the third are ignored. Example: "+ -" puts "+" at the first place and "-" at the
// third.
void DiagramParts::sum(BlockDiagram &diagram, const QPointF &centre, const QString &marks)
{
    diagram.addCircle(centre, SumRadius);
    const QPointF offsets[3] = {QPointF(8, -22), QPointF(-24, -16), QPointF(8, 8)};
    for (int i = 0; i < marks.size() && i < 3; ++i)
        if (marks.at(i) != QLatin1Char(' '))
            diagram.addLabel(QRectF(centre + offsets[i], QSizeF(12, 14)), QString(marks.at(i)));
}

// Draws a flat negative part along the bottom of the first third, a slope across the middle third
// and a flat positive part along the top of the last third; only the two flat parts are returned.
DiagramParts::Limiter DiagramParts::limiter(BlockDiagram &diagram, const QRectF &box)
{
    diagram.addBox(box);
    const qreal third = box.width() / 3.0;
    const qreal top = box.top() + 12;
    const qreal bottom = box.bottom() - 12;
    const qreal left = box.left() + 6;
    const qreal right = box.right() - 6;
    Limiter l;
    l.negative = diagram.addSegment(QLineF(left, bottom, box.left() + third, bottom));
    diagram.addLine(QLineF(box.left() + third, bottom, box.right() - third, top));
    l.positive = diagram.addSegment(QLineF(box.right() - third, top, right, top));
    return l;
}

// Joins each point to the next; fewer than two points draw nothing. The pointer stays valid, since
// the initializer_list outlives the loop.
void DiagramParts::wire(BlockDiagram &diagram, std::initializer_list<QPointF> points, bool dashed)
{
    const QPointF *previous = nullptr;
    for (const QPointF &p : points) {
        if (previous)
            diagram.addLine(QLineF(*previous, p), dashed);
        previous = &p;
    }
}
