/*
 * Static helpers that place a block window's rows, captions and buttons at fixed pixel positions
 * and add the matching wires and symbols to its BlockDiagram. A row is a name label LabelWidth
 * wide with its value box Gap to the right. rowRight and rowLeft give the points where wires
 * attach to a row. Larger helpers such as inputChain, outputSource and comparatorSwitch combine
 * row placement with drawing. placeButtons fixes the window's size from the button row's y and
 * then stretches the diagram over the window.
 */
#include "blocks/BlockLayout.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockWindow.h"

#include <QLabel>
#include <QLineF>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

void BlockLayout::placeRow(BlockWindow &w, int row, int x, int y)
{
    w.Label1[row]->setGeometry(x, y, LabelWidth, RowHeight);
    // setGeometry is bounded by a widget's minimum size, so the minimum is cleared to let the box
    // take exactly BoxWidth.
    w.Text1[row]->setMinimumWidth(0);
    w.Text1[row]->setGeometry(x + LabelWidth + Gap, y, BoxWidth, RowHeight);
}

void BlockLayout::placeRow(BlockWindow &w, QAnyStringView row, int x, int y)
{
    // The name is resolved to a row index through the window, then placed like any other row.
    placeRow(w, w.row(row), x, y);
}

void BlockLayout::placeRows(BlockWindow &w, std::initializer_list<RowPlace> places)
{
    for (const RowPlace &p : places)
        placeRow(w, p.row, p.x, p.y);
}

void BlockLayout::textFirst(BlockWindow &w, QAnyStringView row)
{
    w.label(row)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QLabel *BlockLayout::terminal(QWidget *parent, const QString &name, const QString &text, const QString &tooltip,
                              const QRect &geometry)
{
    auto *label = caption(parent, name, text, geometry, tooltip);
    // The caption is built first and then framed, giving a boxed, centred label.
    label->setFrameShape(QFrame::Box);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel *BlockLayout::caption(QWidget *parent, const QString &name, const QString &text, const QRect &geometry,
                             const QString &tooltip)
{
    // The parent takes ownership of the label.
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(geometry);
    // An empty tooltip leaves none set.
    if (!tooltip.isEmpty())
        label->setToolTip(tooltip);
    return label;
}

void BlockLayout::ground(BlockDiagram &diagram, const QPointF &top)
{
    // The ground symbol is a stub 8 px down, then three bars 3 px apart with half-widths 9, 6 and
    // 3. For top (372,31), the bars sit at y 39, 42 and 45 and span 363–381, 366–378 and 369–375.
    diagram.addLine(QLineF(top, top + QPointF(0, 8)));
    for (int i = 0; i < 3; ++i) {
        const qreal half = 9 - 3 * i;
        const qreal y = top.y() + 8 + 3 * i;
        diagram.addMark(QLineF(top.x() - half, y, top.x() + half, y));
    }
}

void BlockLayout::wire(BlockDiagram &diagram, std::initializer_list<QPointF> points)
{
    // Each consecutive pair of points becomes one line, so n points give n - 1 lines, and fewer
    // than two give none. The pointer stays valid because the initializer_list's storage lives for
    // the whole call.
    const QPointF *previous = nullptr;
    for (const QPointF &p : points) {
        if (previous)
            diagram.addLine(QLineF(*previous, p));
        previous = &p;
    }
}

void BlockLayout::multiplier(BlockDiagram &diagram, const QRectF &box)
{
    diagram.addBox(box);
    diagram.addLine(QLineF(box.topLeft(), box.bottomRight()));
    diagram.addLine(QLineF(box.bottomLeft(), box.topRight()));
}

void BlockLayout::divider(BlockDiagram &diagram, const QRectF &box)
{
    diagram.addBox(box);
    diagram.addLine(QLineF(box.bottomLeft(), box.topRight()));
}

void BlockLayout::summingPoint(BlockDiagram &diagram, const QPointF &centre, qreal radius)
{
    diagram.addCircle(centre, radius);
    // d is radius times 1/√2, which puts the cross's ends on the circle at 45°. Radius 12 gives d
    // ≈ 8.49.
    const qreal d = radius * 0.7071;
    diagram.addLine(QLineF(centre + QPointF(-d, -d), centre + QPointF(d, d)));
    diagram.addLine(QLineF(centre + QPointF(-d, d), centre + QPointF(d, -d)));
}

void BlockLayout::titledBox(BlockDiagram &diagram, const QRectF &box, const QString &title)
{
    diagram.addBox(box);
    // The title area is inset 2 px at the sides and 4 px from the top, and is 34 px tall.
    diagram.addLabel(QRectF(box.left() + 2, box.top() + 4, box.width() - 4, 34), title, Qt::AlignHCenter | Qt::AlignTop);
}

void BlockLayout::wiredColumn(BlockWindow &w, BlockDiagram &diagram, std::initializer_list<const char *> rows, int x,
                              int y, int pitch, qreal intoX)
{
    for (const char *row : rows) {
        placeRow(w, row, x, y);
        // The wire leaves the value box's right edge halfway down and runs to x intoX at that
        // height. Rows are RowHeight / 2 = 10 px down in integer pixels.
        diagram.addLine(QLineF(rowRight(x, y), QPointF(intoX, y + RowHeight / 2)));
        y += pitch;
    }
}

void BlockLayout::sign(BlockDiagram &diagram, const QPointF &at, const QString &text)
{
    // A 12x16 area centred on the point.
    diagram.addLabel(QRectF(at.x() - 6, at.y() - 8, 12, 16), text);
}

QLabel *BlockLayout::simulateCaption(QWidget *parent)
{
    // The caption has no geometry and stays hidden until the owner places it and shows it.
    QLabel *simulate = caption(parent, QStringLiteral("LabelSimulate"), QStringLiteral("Simulate"), QRect());
    simulate->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    simulate->setHidden(true);
    return simulate;
}

void BlockLayout::inputChain(BlockWindow &w, BlockDiagram &d, std::initializer_list<InputStage> stages,
                             const char *signRow, QWidget *scrollBar, QLabel *scrollCaption)
{
    constexpr int left = InputLeft;
    constexpr int right = InputRight;
    constexpr int chain = InputChain;
    // mid (330) is the centre of the 60-wide blocks at x 300, where the vertical chain runs. It
    // starts at y 31, the ground's point, and after each stage y moves to that stage's bottom, so
    // the next wire joins it.
    constexpr int mid = chain + 30;
    // From the terminal down through the window's stages, each fed by its rows.
    qreal y = 31;
    for (const InputStage &stage : stages) {
        d.addLine(QLineF(mid, y, mid, stage.top));
        d.addBox(QRectF(chain, stage.top, 60, stage.height), QString::fromUtf8(stage.title));
        for (const auto &[row, top] : stage.rows) {
            placeRow(w, row, left, top);
            // Each stage row is wired from its value box to the block's left edge at the row's mid
            // height.
            d.addLine(QLineF(rowRight(left, top), QPointF(chain, top + RowHeight / 2)));
        }
        y = stage.top + stage.height;
    }
    // The fixed tail of the chain is a multiply box at 180–208, a summing circle centred at 231
    // with radius 12 (219–243), and a sign box at 252–280.
    d.addLine(QLineF(mid, y, mid, 180));
    placeRow(w, "Gain", left, 184);
    placeRow(w, "Bias", left, 220);
    placeRow(w, signRow, left, 256);
    placeRow(w, "Destination", right, 222);
    placeRow(w, "Link Label", right, 258);
    textFirst(w, "Link Label");
    d.addBox(QRectF(chain, 180, 60, 28), QStringLiteral("X"));
    d.addLine(QLineF(mid, 208, mid, 219));
    d.addCircle(QPointF(mid, 231), 12);
    d.addLabel(QRectF(mid - 12, 219, 24, 24), QStringLiteral("+"));
    d.addLine(QLineF(mid, 243, mid, 252));
    d.addBox(QRectF(chain, 252, 60, 28), QStringLiteral("+/-"));
    for (int top : {184, 256})
        d.addLine(QLineF(rowRight(left, top), QPointF(chain, top + RowHeight / 2)));
    // The bias row meets the circle's left point, (318,231), rather than a box edge.
    d.addLine(QLineF(rowRight(left, 220), QPointF(mid - 12, 231)));
    ground(d, QPointF(372, 31));

    // The output: the link icon and on to the destination.
    d.addLine(QLineF(chain + 60, 266, 396, 266));
    // A window without a link icon still gets both wires.
    if (w.LinkLine)
        w.LinkLine->setGeometry(396, 258, 24, 16);
    d.addLine(QLineF(QPointF(420, 266), rowLeft(right, 258)), true);

    // The scroll bar stands at x 410, 190 px tall, with its caption just to its right.
    scrollBar->setGeometry(410, 10, 17, 190);
    scrollCaption->setGeometry(430, 10, 80, 18);
}

void BlockLayout::outputSource(BlockWindow &w, BlockDiagram &d, qreal toX)
{
    constexpr int left = InputLeft;
    placeRow(w, "Source", left, 14);
    placeRow(w, "Link Label", left, 44);
    // The source row's wire point is (274,54). The 24x16 link icon sits 6 px beyond it at x
    // 280–304, and the wire resumes at 304.
    const QPoint source = rowRight(left, 44);
    if (w.LinkLine)
        w.LinkLine->setGeometry(source.x() + 6, source.y() - 8, 24, 16);
    d.addLine(QLineF(QPointF(source.x() + 30, source.y()), QPointF(toX, source.y())));
    // The output chain is a vertical drop at x 330 from the source's height down to y 80.
    d.addLine(QLineF(OutputChain, source.y(), OutputChain, 80));
}

void BlockLayout::placeButtons(BlockWindow &w, BlockDiagram &diagram, int y, int width)
{
    constexpr int height = 25;
    if (w.CommandIOTutorant)
        w.CommandIOTutorant->setGeometry(10, y, 110, height);
    // Close is right-aligned with a 10 px margin, and Help sits 6 px to its left. A width of 500
    // puts Close at x 410 and Help at x 324. The window height is y + 35.
    w.CommandClose->setGeometry(width - 10 - 80, y, 80, height);
    w.CommandHelp->setGeometry(width - 10 - 80 - 6 - 80, y, 80, height);
    w.setFixedSize(width, y + height + 10);
    diagram.setGeometry(w.rect());
    // Placed while the window is being shown: too late to be shown with it.
    diagram.show();
    // An empty layout marks the controls as placed, so a later show keeps them.
    auto *placed = new QVBoxLayout(&w);
    // SetNoConstraint keeps the empty layout from imposing any size on the fixed window.
    placed->setSizeConstraint(QLayout::SetNoConstraint);
}

void BlockLayout::tabOrder(BlockWindow &w, std::initializer_list<const char *> rows)
{
    QWidget *previous = nullptr;
    // Each row's box follows the previous row's box. The last box leads to Help, then Help to
    // Close, and with no rows only Help to Close is set.
    for (const char *row : rows) {
        if (previous)
            QWidget::setTabOrder(previous, w.box(row));
        previous = w.box(row);
    }
    if (previous)
        QWidget::setTabOrder(previous, w.CommandHelp);
    QWidget::setTabOrder(w.CommandHelp, w.CommandClose);
}

int BlockLayout::comparatorSwitch(BlockDiagram &d, const Comparator &c, qreal switchLeft, int upperY, int lowerY,
                                  const QPoint &output)
{
    // The comparator triangle is drawn as three lines.
    d.addLine(QLineF(c.top, c.bottom));
    d.addLine(QLineF(c.top, c.out));
    d.addLine(QLineF(c.bottom, c.out));
    // The frame spans from 4 px above the upper row to 36 px below the lower row's top. For
    // example, switchLeft 300 with rows 100 and 140 gives a frame (300,96,84,76), contacts
    // (316,110.5) and (316,150.5), a pivot (370,130.5) and an actuator (344,196).
    const QRectF frame(switchLeft, upperY - 4, 84, lowerY - upperY + 36);
    const QPointF upper(switchLeft + 16, upperY + RowHeight / 2.0);
    const QPointF lower(switchLeft + 16, lowerY + RowHeight / 2.0);
    const QPointF pivot(switchLeft + 70, (upper.y() + lower.y()) / 2);
    const QPointF actuator(switchLeft + 44, frame.bottom() + 24);
    // A dashed link runs from the comparator's output across, then down to the actuator point
    // below the frame.
    d.addLine(QLineF(c.out, QPointF(actuator.x(), c.out.y())), true);
    d.addLine(QLineF(QPointF(actuator.x(), c.out.y()), actuator), true);
    d.addLine(QLineF(rowRight(InputLeft, upperY), upper));
    d.addLine(QLineF(rowRight(InputLeft, lowerY), lower));
    const int index = d.addSwitch(DiagramSwitch(frame, pivot, {upper, lower}, actuator));
    // Contact 1 is the second point passed, the lower one.
    d.setSwitchPosition(index, 1);
    // The pivot is wired horizontally to the output row's x at the pivot's height.
    d.addLine(QLineF(pivot, QPointF(output.x(), pivot.y())));
    return index;
}
