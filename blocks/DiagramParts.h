#pragma once

#include "blocks/DiagramSwitch.h"

#include <QAnyStringView>
#include <QPointF>
#include <QRectF>
#include <QString>

class BlockDiagram;
class BlockWindow;

// Drawing pieces of the loop diagrams: rows with a name label of their own
// width, switches whose contacts stand one above the other on the left and
// whose output leaves on the right, summing points and limit elements.
struct DiagramParts
{
    // Where a placed row meets the wires: the middle of its left and right edges.
    struct Row {
        QPointF left;
        QPointF right;
    };
    // Row `row` with its name label `labelWidth` wide, its left edge at x and its top at y.
    static Row row(BlockWindow &w, int row, int x, int y, int labelWidth);
    static Row row(BlockWindow &w, QAnyStringView row, int x, int y, int labelWidth);

    // A switch in `outline` with its contacts (top first) on the left edge
    // inset by a dot and its pivot in the middle of the right edge; the
    // actuator comes from `actuatorOrigin`.
    static DiagramSwitch leftContacts(const QRectF &outline, int contacts, const QPointF &actuatorOrigin);

    // A summing circle; `marks` are drawn beside its inputs: the top input
    // gets marks[0], the left input marks[1], the bottom input marks[2]
    // (a blank for none).
    static void sum(BlockDiagram &diagram, const QPointF &centre, const QString &marks);
    static constexpr qreal SumRadius = 12;

    // A limit element in `box`: a rising slope between a lower (negative)
    // and an upper (positive) limit segment. The two segments' indices are
    // returned; the frame and slope are static.
    struct Limiter {
        int positive = -1;
        int negative = -1;
    };
    static Limiter limiter(BlockDiagram &diagram, const QRectF &box);

    // A wire through the given corner points.
    static void wire(BlockDiagram &diagram, std::initializer_list<QPointF> points, bool dashed = false);
};
