#include "blocks/BlockLayout.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

void BlockLayout::placeRow(BlockWindow &w, int row, int x, int y)
{
    w.Label1[row]->setGeometry(x, y, LabelWidth, RowHeight);
    w.Text1[row]->setMinimumWidth(0);
    w.Text1[row]->setGeometry(x + LabelWidth + Gap, y, BoxWidth, RowHeight);
}

QLabel *BlockLayout::terminal(QWidget *parent, const QString &name, const QString &text, const QString &tooltip,
                              const QRect &geometry)
{
    auto *label = caption(parent, name, text, geometry, tooltip);
    label->setFrameShape(QFrame::Box);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel *BlockLayout::caption(QWidget *parent, const QString &name, const QString &text, const QRect &geometry,
                             const QString &tooltip)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(geometry);
    if (!tooltip.isEmpty())
        label->setToolTip(tooltip);
    return label;
}

void BlockLayout::ground(BlockDiagram &diagram, const QPointF &top)
{
    diagram.addLine(QLineF(top, top + QPointF(0, 8)));
    for (int i = 0; i < 3; ++i) {
        const qreal half = 9 - 3 * i;
        const qreal y = top.y() + 8 + 3 * i;
        diagram.addLine(QLineF(top.x() - half, y, top.x() + half, y));
    }
}

void BlockLayout::placeButtons(BlockWindow &w, BlockDiagram &diagram, int y, int width)
{
    constexpr int height = 25;
    if (w.CommandIOTutorant)
        w.CommandIOTutorant->setGeometry(10, y, 110, height);
    w.CommandClose->setGeometry(width - 10 - 80, y, 80, height);
    w.CommandHelp->setGeometry(width - 10 - 80 - 6 - 80, y, 80, height);
    w.setFixedSize(width, y + height + 10);
    diagram.setGeometry(w.rect());
    // Placed while the window is being shown: too late to be shown with it.
    diagram.show();
    // An empty layout marks the controls as placed, so a later show keeps them.
    auto *placed = new QVBoxLayout(&w);
    placed->setSizeConstraint(QLayout::SetNoConstraint);
}
