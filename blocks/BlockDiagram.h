#pragma once

#include "blocks/DiagramSwitch.h"

#include <QColor>
#include <QLineF>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QPainter;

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
    // A stroke of a symbol (the bars of a ground) rather than a wire: its
    // ends need not meet anything.
    int addMark(const QLineF &line);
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

    // What the drawing holds, as painted, for checks of its geometry.
    struct Stroke {
        QLineF line;
        bool wire = true;   // a wire's ends meet something; a mark's need not
    };
    // Every straight stroke: lines, marks, segments, the outlines of the
    // switches, and each switch's selector and actuator in every position.
    QVector<Stroke> strokes() const;
    QVector<QRectF> boxes() const;
    // The circles as their bounding squares, those shown only at times
    // (inversion bubbles) too: a wire may end on one.
    QVector<QRectF> circles() const;
    // The switches' contacts and pivots, and their outlines.
    QVector<QPointF> switchPoints() const;
    QVector<QRectF> switchOutlines() const;
    struct TextArea {
        QRectF rect;
        QString text;
    };
    // Where the texts of the labels and boxes stand.
    QVector<TextArea> textAreas() const;

    static constexpr int ActiveWidth = 5;
    static constexpr int InactiveWidth = 1;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void changed();
    // Everything but the segments and switches, which a refresh moves.
    void paintStill(QPainter &painter) const;
    QImage m_picture;   // the window's background with the still drawing on it
    bool m_pictureStale = true;

    struct Line { QLineF line; bool dashed = false; bool mark = false; };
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
