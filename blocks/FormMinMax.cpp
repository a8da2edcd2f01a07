/*
 * Lays out the peak detector over a static drawing: Source through the link icon into the detector
 * box, Reset into its foot, Max and Min out to the right, and a summing circle giving Difference.
 */
#include "blocks/FormMinMax.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockLayout.h"

#include <QLabel>

void FormMinMax::layoutControls()
{
    BlockDiagram &d = *diagram();
    constexpr int left = 10;
    constexpr int right = 470;
    BlockLayout::placeRows(*this, {{"Source", left, 14}, {"Link Label", left, 74}, {"Reset", left, 150},
                                   {"Max", right, 50}, {"Min", right, 110}, {"Difference", right, 180}});

    // The source through the link icon into the peak detector.
    const QPoint source = BlockLayout::rowRight(left, 74);
    // The link icon, when present, spans 6 to 30 pixels right of Link Label's row, so the wire
    // starts where the icon ends.
    if (LinkLine)
        LinkLine->setGeometry(source.x() + 6, source.y() - 8, 24, 16);
    d.addLine(QLineF(QPointF(source.x() + 30, source.y()), QPointF(320, source.y())));
    d.addBox(QRectF(320, 40, 120, 110), QStringLiteral("Peak Detector"));
    // Reset rises into the middle of the box's bottom edge: x 320 + 60 = 380, bottom at 40 + 110 =
    // 150.
    d.addLine(QLineF(BlockLayout::rowRight(left, 150), QPointF(380, 161)));
    d.addLine(QLineF(380, 161, 380, 150));
    d.addLine(QLineF(QPointF(440, 61), BlockLayout::rowLeft(right, 50)));
    d.addLine(QLineF(QPointF(440, 121), BlockLayout::rowLeft(right, 110)));
    // Max minus Min.
    const QPointF sum(right + BlockLayout::RowWidth + 28, 150);
    d.addCircle(sum, 12);
    d.addLine(QLineF(QPointF(right + BlockLayout::RowWidth, 61), QPointF(sum.x(), 61)));
    // Max comes down onto the circle's top and Min across onto its left, under the + and - labels.
    d.addLine(QLineF(QPointF(sum.x(), 61), sum - QPointF(0, 12)));
    d.addLabel(QRectF(sum.x() + 4, 120, 14, 14), QStringLiteral("+"));
    d.addLine(QLineF(QPointF(right + BlockLayout::RowWidth, 121), QPointF(sum.x() - 12, 121)));
    d.addLine(QLineF(QPointF(sum.x() - 12, 121), sum - QPointF(12, 0)));
    d.addLabel(QRectF(sum.x() - 26, 134, 14, 14), QStringLiteral("-"));
    d.addLine(QLineF(sum + QPointF(0, 12), QPointF(sum.x(), 191)));
    d.addLine(QLineF(QPointF(sum.x(), 191), BlockLayout::rowRight(right, 180)));
    BlockLayout::textFirst(*this, "Max");
    BlockLayout::textFirst(*this, "Min");
    BlockLayout::placeButtons(*this, d, 224, int(sum.x()) + 30);
}
