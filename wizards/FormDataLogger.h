#pragma once

#include <QDialog>
#include <QList>
#include <QPointF>
#include <QString>
#include <QVector>

class CheckedNumberEntry;
class QCheckBox;
class QCategoryAxis;
class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QPushButton;
class QValueAxis;
class WindowHost;

// The drive's recorded data log (DataLogBuffer) as one curve against time:
// sample k lies (k + 1) / 360 seconds from the start of the recording, its
// value the logged number / 100. The time axis labels sample rows, about ten
// over the plotted range (every row when it holds five or fewer), each with
// its row's time. Auto Range shows the whole recording; From
// and To (seconds) choose a part of it, checked when the box is left.
class FormDataLogger : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char *HelpTopic = "Data Logger.htm";
    // One sample in seconds (360 samples a second).
    static constexpr double SampleSeconds = 0.002777777777777778;

    explicit FormDataLogger(WindowHost &host, QWidget *parent = nullptr);
    ~FormDataLogger() override;

    // Seconds as the range boxes show the end of the recording: up to three
    // decimals, no trailing zeros, no leading zero below 1 (".275"); "0" for 0.
    static QString formatSeconds(double seconds);

    // What is plotted (x in seconds, y the logged value / 100), and how
    // often the chart was drawn.
    QList<QPointF> plottedPoints() const;
    int drawCount() const { return m_drawCount; }
    QCategoryAxis *axisX() const { return m_axisX; }

    QCheckBox *CheckAutoRange = nullptr;
    CheckedNumberEntry *TextChartRange[2] = {nullptr, nullptr};
    QLabel *LabelChartRange[2] = {nullptr, nullptr};
    QPushButton *CommandClose = nullptr;
    QPushButton *CommandHelp = nullptr;

    // The box check: true when the box's value is accepted (and the chart
    // redrawn when the range changed).
    bool TextChartRange_Validate(int index);

private:
    void CheckAutoRange_Click();
    void DrawDataLogChart();
    // The end of the recording in seconds (0 without samples).
    double lastSeconds() const;

    WindowHost &m_host;
    QVector<double> ChartValues;
    bool RangeChanged = false;
    int m_drawCount = 0;
    QChartView *m_view = nullptr;
    QChart *m_chart = nullptr;
    QLineSeries *m_series = nullptr;
    QCategoryAxis *m_axisX = nullptr;
    QValueAxis *m_axisY = nullptr;
    QLabel *Label3 = nullptr;
};
