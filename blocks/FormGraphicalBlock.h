#pragma once

#include <QPoint>
#include <QVector>
#include <QWidget>

class QPushButton;

// A sketch pad for block diagrams: a click on a block button starts a line
// at the middle of its right edge, clicks on the background add corners, and
// a click on a block button ends the line at the middle of its left edge.
// It changes nothing in the drives and sends nothing.
class FormGraphicalBlock : public QWidget
{
    Q_OBJECT
public:
    explicit FormGraphicalBlock(QWidget *parent = nullptr);

    static constexpr int BlockCount = 9;
    QVector<QPushButton *> CommandBlock;
    QPushButton *CommandScan = nullptr;
    QPushButton *CommandClose = nullptr;

    // The lines in the order they were started, each through its points in
    // window coordinates.
    QVector<QVector<QPoint>> DrawnLines;
    bool DrawingLine = false;
    bool LinesStarted = false;

    // Appends (x, y), each rounded to the nearest integer with halves to the
    // even neighbour, to the last line.
    void AddLinePoint(float x, float y);

    void CommandBlock_Click(int index);
    void CommandScan_Click();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
