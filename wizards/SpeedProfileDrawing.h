#pragma once

#include <QWidget>

// The speed profile beside the ramp times: a forward run (accel 0, flat 4,
// decel 1), a pause at zero (5), and a reverse run (accel 2, flat 6, decel 3),
// over a time axis. Each of the seven segments has its own line width and
// can be hidden (a drive without reverse shows no reverse run).
class SpeedProfileDrawing : public QWidget
{
    Q_OBJECT
public:
    static constexpr int SegmentCount = 7;

    explicit SpeedProfileDrawing(QWidget *parent = nullptr);

    int segmentWidth(int segment) const;
    void setSegmentWidth(int segment, int width);
    bool segmentVisible(int segment) const;
    void setSegmentVisible(int segment, bool visible);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_width[SegmentCount] = {1, 1, 1, 1, 1, 1, 1};
    bool m_visible[SegmentCount] = {true, true, true, true, true, true, true};
};
