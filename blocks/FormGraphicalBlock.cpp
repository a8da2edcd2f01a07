/*
 * A fixed-size panel of block buttons on which the user draws connecting lines. A first button
 * click starts a line at that button's right edge, mouse presses on the panel add corners, and a
 * second button click ends the line at that button's left edge. Lines are kept in DrawnLines as
 * integer points; DrawingLine tells whether a line is open, and LinesStarted turns painting on.
 */
#include "blocks/FormGraphicalBlock.h"

#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <cmath>
#include <limits>

namespace {

constexpr int ButtonWidth = 110;
constexpr int ButtonHeight = 25;
constexpr int ColumnLeft = 24;
constexpr int ColumnTop = 16;
constexpr int ColumnPitch = 40;
constexpr int RightLeft = 330;

// Nearest integer, halves to the even neighbour, kept within int.
int roundHalfEven(float v)
{
    const double r = std::nearbyint(double(v));   // the default rounding mode: to nearest, ties to even
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    // Clamped to int's range before the cast; with halves going to the even neighbour, 2.5 gives 2
    // and 3.5 gives 4.
    return int(r < low ? low : r > high ? high : r);
}

} // namespace

FormGraphicalBlock::FormGraphicalBlock(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormGraphicalBlock"));
    setWindowTitle(QStringLiteral("Form1"));
    setAttribute(Qt::WA_DeleteOnClose);

    for (int i = 0; i < BlockCount; ++i) {
        auto *button = new QPushButton(QStringLiteral("DigIn"), this);
        button->setObjectName(QStringLiteral("CommandBlock(%1)").arg(i));
        if (i < 7) {
            button->setText(QStringLiteral("Digital Input %1").arg(i + 1));
            button->setGeometry(ColumnLeft, ColumnTop + i * ColumnPitch, ButtonWidth, ButtonHeight);
        }
        connect(button, &QPushButton::clicked, this, [this, i] { CommandBlock_Click(i); });
        CommandBlock << button;
    }
    // Buttons 7 and 8 move to the right column, level with rows 2 and 4 at y 96 and 176.
    CommandBlock[7]->setText(QStringLiteral("Start/Stop"));
    CommandBlock[7]->setGeometry(RightLeft, ColumnTop + 2 * ColumnPitch, ButtonWidth, ButtonHeight);
    CommandBlock[8]->setText(QStringLiteral("Setpoints"));
    CommandBlock[8]->setGeometry(RightLeft, ColumnTop + 4 * ColumnPitch, ButtonWidth, ButtonHeight);

    // bottom is 16 + 7 × 40 + 4 = 300, so Scan and Close sit below the left column's last button,
    // which is at y 256.
    const int bottom = ColumnTop + 7 * ColumnPitch + 4;
    CommandScan = new QPushButton(QStringLiteral("Scan"), this);
    CommandScan->setObjectName(QStringLiteral("CommandScan"));
    CommandScan->setGeometry(RightLeft - 90, bottom, 84, ButtonHeight);
    connect(CommandScan, &QPushButton::clicked, this, &FormGraphicalBlock::CommandScan_Click);
    CommandClose = new QPushButton(QStringLiteral("Close"), this);
    CommandClose->setObjectName(QStringLiteral("CommandClose"));
    CommandClose->setGeometry(RightLeft + ButtonWidth - 84, bottom, 84, ButtonHeight);
    // Inside an MDI subwindow, the subwindow itself is closed so that its frame goes along with
    // the panel.
    connect(CommandClose, &QPushButton::clicked, this, [this] {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
    });
    // 464 by 339: the right column's end plus a 24 px margin, and the button row plus 14.
    setFixedSize(RightLeft + ButtonWidth + 24, bottom + ButtonHeight + 14);
}

void FormGraphicalBlock::AddLinePoint(float x, float y)
{
    // Nothing is added before the first line exists, and a NaN coordinate is dropped.
    if (DrawnLines.isEmpty() || std::isnan(x) || std::isnan(y))
        return;
    DrawnLines.last().append(QPoint(roundHalfEven(x), roundHalfEven(y)));
}

void FormGraphicalBlock::CommandBlock_Click(int index)
{
    // An index outside CommandBlock gives a null geometry, and the click is ignored.
    const QRect g = CommandBlock.value(index) ? CommandBlock[index]->geometry() : QRect();
    if (g.isNull())
        return;
    // For button 0 at (24, 16, 110, 25) the start point is (134, 28.5), which rounds to (134, 28).
    const float middle = float(g.top()) + float(g.height()) / 2.0f;
    if (!DrawingLine) {
        DrawingLine = true;
        DrawnLines.append(QVector<QPoint>());
        AddLinePoint(float(g.left() + g.width()), middle);
        LinesStarted = true;
    } else {
        DrawingLine = false;
        AddLinePoint(float(g.left()), middle);
    }
}

void FormGraphicalBlock::CommandScan_Click()
{
    // Nothing to scan yet.
}

void FormGraphicalBlock::mousePressEvent(QMouseEvent *event)
{
    if (DrawingLine)
        AddLinePoint(float(event->position().x()), float(event->position().y()));
    // The new corner shows at the next repaint.
    event->accept();
}

void FormGraphicalBlock::paintEvent(QPaintEvent *)
{
    if (!LinesStarted)
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 0));
    for (const QVector<QPoint> &line : DrawnLines)
        if (line.size() > 1)
            painter.drawPolyline(line.constData(), int(line.size()));
    // A fixed mark near the corner, in device pixels.
    const qreal scale = 1.0 / devicePixelRatioF();
    painter.scale(scale, scale);
    const QPoint mark[] = {{10, 10}, {10, 20}, {20, 20}, {20, 30}};
    painter.drawPolyline(mark, 4);
}
