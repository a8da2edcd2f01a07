#pragma once

#include <QAnyStringView>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QRect>
#include <QString>

#include <initializer_list>
#include <utility>

class BlockDiagram;
class BlockWindow;
class QLabel;
class QWidget;

// Placing the controls of a drawn block window at fixed positions: a row's
// name label and value box side by side, a terminal box, and the button row.
struct BlockLayout
{
    static constexpr int RowHeight = 21;
    static constexpr int LabelWidth = 160;
    static constexpr int BoxWidth = 100;
    static constexpr int Gap = 4;
    static constexpr int RowWidth = LabelWidth + Gap + BoxWidth;

    // Row `row` with its name label's left edge at x and its top at y.
    static void placeRow(BlockWindow &w, int row, int x, int y);
    static void placeRow(BlockWindow &w, QAnyStringView row, int x, int y);
    // A window's plain row places, as a table: each row by name, its label's
    // left edge and its top.
    struct RowPlace {
        const char *row;
        int x;
        int y;
    };
    static void placeRows(BlockWindow &w, std::initializer_list<RowPlace> places);
    // A row whose wire comes in from the left: its name starts where the
    // wire ends (the label's left edge) instead of standing against its box.
    static void textFirst(BlockWindow &w, QAnyStringView row);
    // The point on the value box's right edge, halfway down (where a wire leaves).
    static QPoint rowRight(int x, int y) { return QPoint(x + RowWidth, y + RowHeight / 2); }
    // The point on the name label's left edge, halfway down.
    static QPoint rowLeft(int x, int y) { return QPoint(x, y + RowHeight / 2); }

    // A framed terminal box ("31") with its tooltip, named e.g. "LabelInputTerm(1)".
    static QLabel *terminal(QWidget *parent, const QString &name, const QString &text, const QString &tooltip,
                            const QRect &geometry);
    // A plain caption ("+24V", "NO") with its tooltip, if any.
    static QLabel *caption(QWidget *parent, const QString &name, const QString &text, const QRect &geometry,
                           const QString &tooltip = QString());

    // The ground symbol under a point.
    static void ground(BlockDiagram &diagram, const QPointF &top);
    // A wire through the points in order.
    static void wire(BlockDiagram &diagram, std::initializer_list<QPointF> points);
    // A multiplier (a box with a cross) and a divider (a box with one diagonal).
    static void multiplier(BlockDiagram &diagram, const QRectF &box);
    static void divider(BlockDiagram &diagram, const QRectF &box);
    // A summing point: a circle with a cross.
    static void summingPoint(BlockDiagram &diagram, const QPointF &centre, qreal radius);
    // A calculator: a box with its title at the top.
    static void titledBox(BlockDiagram &diagram, const QRectF &box, const QString &title);
    // Rows stacked at x from y down, pitch apart, each wired from its value
    // box to the left edge of a block at intoX.
    static void wiredColumn(BlockWindow &w, BlockDiagram &diagram, std::initializer_list<const char *> rows, int x,
                            int y, int pitch, qreal intoX);
    // The small sign ("+", "-") of an input at a point.
    static void sign(BlockDiagram &diagram, const QPointF &at, const QString &text);

    // One block of an input's signal chain: its title, top and height, and
    // the rows (name, top) wired into its left side.
    struct InputStage {
        const char *title;
        int top;
        int height;
        std::initializer_list<std::pair<const char *, int>> rows;
    };
    // An input's signal chain, shared by the analog and frequency inputs:
    // from the terminals down through the window's own stages, then the
    // gain (row "Gain" at y 184), bias ("Bias", 220) and sign or invert
    // (signRow, 256) blocks, the common terminal's ground, the link icon on
    // to the destination rows ("Destination" at y 222, "Link Label" at 258 in
    // the right-hand column) and the simulation scroll bar with its caption.
    static void inputChain(BlockWindow &w, BlockDiagram &diagram, std::initializer_list<InputStage> stages,
                           const char *signRow, QWidget *scrollBar, QLabel *scrollCaption);
    // An output's source: the selector ("Source", y 14) and its link label
    // ("Link Label", 44), the link icon beside it, and the wire on to toX and
    // down the output's chain (x OutputChain) to the first block at y 80.
    static void outputSource(BlockWindow &w, BlockDiagram &diagram, qreal toX);
    static constexpr int OutputChain = 330;
    // The caption of a simulation scroll bar, shown and hidden with it.
    static QLabel *simulateCaption(QWidget *parent);
    static constexpr int InputLeft = 10;
    static constexpr int InputRight = 440;
    static constexpr int InputChain = 300;

    // A comparator (a triangle with its corners top, bottom and out) working
    // an output switch at switchLeft, the two rows at the left (top edges
    // upperY and lowerY) wired to its upper and lower contacts and its pivot
    // wired to the row whose left edge is at output. Returns the switch's
    // index in the drawing, drawn on the lower contact.
    struct Comparator { QPointF top, bottom, out; };
    static int comparatorSwitch(BlockDiagram &diagram, const Comparator &comparator, qreal switchLeft, int upperY,
                                int lowerY, const QPoint &output);

    // Tab moves through the value boxes of these rows in this order (the
    // order they are drawn in), then on to Help and Close.
    static void tabOrder(BlockWindow &w, std::initializer_list<const char *> rows);

    // "I/O Tutorant..." at the left, "Help" and "Close" at the right, at y;
    // then the window takes its fixed size and the drawing covers it.
    static void placeButtons(BlockWindow &w, BlockDiagram &diagram, int y, int width);
};
