#pragma once

#include "blocks/DiagramSwitch.h"

#include <QColor>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

// The drawing under a block window's rows: static lines, boxes, circles and
// labels, plus the two kinds of element a refresh changes: switches (moved
// to a chosen contact) and line segments drawn 5 wide while active and 1
// wide otherwise. Items are addressed by the index their add call returns.
class BlockDiagram : public QWidget
{
    Q_OBJECT
public:
    explicit BlockDiagram(QWidget *parent = nullptr);

    int addLine(const QLineF &line, bool dashed = false);
    int addBox(const QRectF &box, const QString &text = QString());
    int addCircle(const QPointF &centre, qreal radius, bool filled = false);
    int addLabel(const QRectF &box, const QString &text, Qt::Alignment alignment = Qt::AlignCenter);
    int addSegment(const QLineF &line);
    int addSwitch(const DiagramSwitch &diagramSwitch);

    // What a refresh changes; a repaint follows only when something moved.
    void setSegmentActive(int segment, bool active);
    bool segmentActive(int segment) const;
    int segmentWidth(int segment) const;
    void setSwitchPosition(int index, int contact);
    const DiagramSwitch &diagramSwitch(int index) const;
    void setLabelText(int label, const QString &text);
    QString labelText(int label) const;
    // A circle shown only while its element is (an inversion bubble).
    void setCircleVisible(int circle, bool visible);
    bool circleVisible(int circle) const;
    // The texts of every box and label, in the order they were added.
    QStringList texts() const;

    static constexpr int ActiveWidth = 5;
    static constexpr int InactiveWidth = 1;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Line { QLineF line; bool dashed = false; };
    struct Box { QRectF box; QString text; };
    struct Circle { QPointF centre; qreal radius = 0; bool filled = false; bool visible = true; };
    struct Label { QRectF box; QString text; Qt::Alignment alignment; };
    struct Segment { QLineF line; bool active = false; };
    QVector<Line> m_lines;
    QVector<Box> m_boxes;
    QVector<Circle> m_circles;
    QVector<Label> m_labels;
    QVector<Segment> m_segments;
    QVector<DiagramSwitch> m_switches;
};
