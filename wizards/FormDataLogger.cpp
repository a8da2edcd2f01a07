/*
 * Shows the drive's data log as one line chart against time, inside a dialog with Auto Range, From
 * and To boxes, and Close and Help buttons. The constructor builds the chart and controls and
 * draws once over the whole recording. After that, DrawDataLogChart runs again when Auto Range is
 * clicked, and when an accepted box check follows an edit. RangeChanged, set by any typed edit and
 * cleared by each redraw through the check, decides whether a check redraws. Every drawing reads
 * DataLogBuffer afresh, scaling each value by 1/100, and rebuilds both axes.
 */
#include "wizards/FormDataLogger.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>

#include "comms/DataLog.h"
#include "model/Global.h"
#include "platform/MessageService.h"
#include "platform/gui/DialogFrame.h"
#include "ui/WindowHelpers.h"
#include "ui/AppSettings.h"
#include "ui/CheckedNumberEntry.h"
#include "ui/ClassMyHtmlHelp.h"
#include "ui/WindowHost.h"

namespace {

// Halves to the even number, as the range conversions round.
qint64 roundEven(double value)
{
    // With the default rounding mode, 2.5 gives 2 and 3.5 gives 4.
    return qint64(std::nearbyint(value));
}

double numberOf(const QString &text)
{
    return text.trimmed().toDouble();
}

} // namespace

QString FormDataLogger::formatSeconds(double seconds)
{
    QString text = QString::number(seconds, 'f', 3);
    // Strips trailing zeros and then a bare point, for example 2.5 gives "2.500" and then "2.5",
    // and 3 gives "3.000" and then "3".
    while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    // Drops the zero before the point, for example 0.275 gives ".275" and -0.5 gives "-.5".
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    // A value that printed as "-0.000" (such as -0.0004) has been cut to "-0" by now and is
    // returned as "0".
    return text.isEmpty() || text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

FormDataLogger::FormDataLogger(WindowHost &host, QWidget *parent) : QDialog(parent), m_host(host)
{
    setObjectName(QStringLiteral("FormDataLogger"));
    setWindowTitle(QStringLiteral("Data Logger"));

    m_chart = new QChart;
    m_chart->legend()->hide();
    m_series = new QLineSeries;
    m_chart->addSeries(m_series);
    // Labels and ticks on sample rows, set at each drawing.
    m_axisX = new QCategoryAxis;
    m_axisX->setTitleText(QStringLiteral("Time (Seconds)"));
    m_axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_axisY = new QValueAxis;
    m_chart->addAxis(m_axisX, Qt::AlignBottom);
    m_chart->addAxis(m_axisY, Qt::AlignLeft);
    m_series->attachAxis(m_axisX);
    m_series->attachAxis(m_axisY);
    m_view = new QChartView(m_chart);
    m_view->setObjectName(QStringLiteral("MSChart1"));
    m_view->setMinimumSize(560, 300);

    // Seen while the chart is hidden for drawing.
    Label3 = new QLabel(QStringLiteral("Generating Chart..."));
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignCenter);
    QFont big = Label3->font();
    big.setPointSize(12);
    Label3->setFont(big);

    CheckAutoRange = new QCheckBox(QStringLiteral("Auto Range"));
    CheckAutoRange->setObjectName(QStringLiteral("CheckAutoRange"));
    CheckAutoRange->setToolTip(QStringLiteral("Auto scaling of X-Axis"));
    const QStringList captions = {QStringLiteral("From"), QStringLiteral("To")};
    const QStringList tips = {QStringLiteral("X-Axis beginning point"), QStringLiteral("X-Axis ending point")};
    CommandClose = new QPushButton(QStringLiteral("Close"));
    CommandClose->setObjectName(QStringLiteral("CommandClose"));
    CommandClose->setToolTip(QStringLiteral("Close window"));
    CommandClose->setAutoDefault(false);
    CommandHelp = new QPushButton(QStringLiteral("Help"));
    CommandHelp->setObjectName(QStringLiteral("CommandHelp"));
    CommandHelp->setToolTip(QStringLiteral("Display help screens"));
    CommandHelp->setAutoDefault(false);

    auto *row = new QHBoxLayout;
    row->addWidget(CheckAutoRange);
    for (int i = 0; i < 2; ++i) {
        LabelChartRange[i] = new QLabel(captions.at(i));
        LabelChartRange[i]->setObjectName(QStringLiteral("LabelChartRange%1").arg(i));
        TextChartRange[i] = new CheckedNumberEntry;
        TextChartRange[i]->setObjectName(QStringLiteral("TextChartRange%1").arg(i));
        TextChartRange[i]->setToolTip(tips.at(i));
        TextChartRange[i]->setMaximumWidth(90);
        LabelChartRange[i]->setBuddy(TextChartRange[i]);
        row->addSpacing(12);
        row->addWidget(LabelChartRange[i]);
        row->addWidget(TextChartRange[i]);
        // The box's own check calls TextChartRange_Validate with this box's index.
        TextChartRange[i]->check = [this, i] { return TextChartRange_Validate(i); };
        // textEdited fires only on typing, not on setText, so the values put in below do not mark
        // the range as changed.
        connect(TextChartRange[i], &QLineEdit::textEdited, this, [this] { RangeChanged = true; });
        // Enter runs the check and keeps the focus in the box.
        connect(TextChartRange[i], &QLineEdit::returnPressed, this, [this, i] {
            TextChartRange_Validate(i);
            TextChartRange[i]->selectAll();
        });
    }
    row->addStretch(1);
    row->addWidget(CommandClose);
    row->addWidget(CommandHelp);

    auto *chartArea = new QGridLayout;
    // The label and the chart view share one grid cell, so the label shows in that place whenever
    // the view is hidden.
    chartArea->addWidget(Label3, 0, 0);
    chartArea->addWidget(m_view, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(chartArea, 1);
    layout->addLayout(row);

    connect(CommandClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(CommandHelp, &QPushButton::clicked, this, [this] { m_host.showHelp(this, QString::fromLatin1(HelpTopic)); });
    connect(CheckAutoRange, &QCheckBox::clicked, this, &FormDataLogger::CheckAutoRange_Click);
    InstallHelpKey(this, [this] { m_host.showHelp(this, QString::fromLatin1(HelpTopic)); });
    for (QWidget *control : {static_cast<QWidget *>(CommandHelp)})
        CheckedNumberEntry::setTakesPartInChecks(control, false);

    DialogFrame::apply(this, DialogFrame::WithCloseBox, DialogFrame::Resizable);
    resize(760, 480);

    // The whole recording to start with.
    TextChartRange[0]->setText(QStringLiteral("0"));
    // Shows the time of the last sample, for example 361 samples give 360 × SampleSeconds = 1,
    // shown as "1".
    TextChartRange[1]->setText(formatSeconds(lastSeconds()));
    // setChecked does not emit clicked, so CheckAutoRange_Click does not run here, and the boxes
    // are disabled by hand below.
    CheckAutoRange->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        LabelChartRange[i]->setEnabled(false);
        TextChartRange[i]->setEnabled(false);
    }
    // Cleared so that a check with no edit after opening does not draw a second time.
    RangeChanged = false;
    DrawDataLogChart();
    CenterOnOwner(this, parent);
}

FormDataLogger::~FormDataLogger() = default;

double FormDataLogger::lastSeconds() const
{
    // Sample k is counted as k × SampleSeconds here, so with 361 samples the recording ends at 1
    // second.
    return DataLogBuffer.isEmpty() ? 0.0 : (DataLogBuffer.size() - 1) * SampleSeconds;
}

void FormDataLogger::CheckAutoRange_Click()
{
    const bool manual = !CheckAutoRange->isChecked();
    for (int i = 0; i < 2; ++i) {
        LabelChartRange[i]->setEnabled(manual);
        TextChartRange[i]->setEnabled(manual);
    }
    // Redraws in both states; when the boxes become enabled, their current text sets the range.
    DrawDataLogChart();
}

bool FormDataLogger::TextChartRange_Validate(int index)
{
    const QString text = TextChartRange[index]->text();
    const double last = lastSeconds();
    QString refusal;
    if (!AppSettings::IsNumeric(text)) {
        refusal = QStringLiteral("Please enter a numeric value.");
    } else {
        const double value = numberOf(text);
        // The value is checked against 0 and the end of the recording, for example with a 1-second
        // log, 1.2 is refused.
        if (value < 0 || value > last)
            refusal = QStringLiteral("Please enter a numeric value between 0 and ") + QString::number(last, 'f', 3)
                      + QLatin1Char('.');
        else if (!AppSettings::IsNumeric(TextChartRange[0]->text()) || !AppSettings::IsNumeric(TextChartRange[1]->text())
                 || numberOf(TextChartRange[1]->text()) <= numberOf(TextChartRange[0]->text()))
            refusal = QStringLiteral("The 'To' value must be greater than the 'From' value.");
    }
    if (!refusal.isEmpty()) {
        ShowMessage(refusal, MessageService::Exclamation, m_host.programTitle());
        // After a refusal the text stays selected in the box, ready to be typed over.
        TextChartRange[index]->selectAll();
        return false;
    }
    // An accepted value redraws only when an edit has happened since the last redraw done through
    // a check.
    if (RangeChanged) {
        RangeChanged = false;
        DrawDataLogChart();
    }
    return true;
}

void FormDataLogger::DrawDataLogChart()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_view->hide();
    // An immediate repaint, so "Generating Chart..." shows before the loop below blocks the event
    // loop.
    Label3->repaint();

    qint64 first = 0;
    qint64 last = DataLogBuffer.size() - 1;
    if (!CheckAutoRange->isChecked()) {
        // Seconds are turned into sample indices, for example 0.5 s / SampleSeconds = 180.
        first = roundEven(numberOf(TextChartRange[0]->text()) / SampleSeconds);
        last = roundEven(numberOf(TextChartRange[1]->text()) / SampleSeconds);
    }
    // With an empty buffer, first is 0 and last is -1, so no points are made.
    first = std::clamp<qint64>(first, 0, std::max<qint64>(0, DataLogBuffer.size() - 1));
    last = std::min<qint64>(last, DataLogBuffer.size() - 1);

    ChartValues.clear();
    QList<QPointF> points;
    if (last >= first) {
        ChartValues.reserve(last - first + 1);
        points.reserve(last - first + 1);
        for (qint64 k = first; k <= last; ++k) {
            const double value = DataLogBuffer.at(k) / 100.0;
            ChartValues.append(value);
            // Sample k is plotted at (k + 1) × SampleSeconds, so sample 0 sits at 1/360 s.
            points.append(QPointF((k + 1) * SampleSeconds, value));
        }
    }
    m_series->replace(points);

    // A range of one sample (or none) still gets an axis of its own.
    double from = (first + 1) * SampleSeconds;
    double to = (last + 1) * SampleSeconds;
    if (points.size() < 2) {
        // A single point gets an axis five samples wide on each side of it; with no points the
        // axis runs from 0 to 10 samples.
        from = points.isEmpty() ? 0.0 : points.first().x() - 5 * SampleSeconds;
        to = from + 10 * SampleSeconds;
    }
    // A label (and tick) on row 1 and every `step` rows after it, about ten
    // over the range; with five rows or fewer, on every row. Row r stands for
    // sample First + r - 1 and carries its time.
    for (const QString &label : m_axisX->categoriesLabels())
        m_axisX->remove(label);
    m_axisX->setStartValue(from);
    const qint64 rows = points.size();
    // The step is about a tenth of the rows, for example 361 rows give 36, so labels fall at rows
    // 0, 36, …, 360 (11 labels), and 25 rows give 2.5, which rounds to 2.
    const qint64 step = std::max<qint64>(1, roundEven(rows * 0.1));
    for (qint64 r = 0; r < rows; r += step)
        m_axisX->append(QString::number(points.at(r).x(), 'f', 3), points.at(r).x());
    m_axisX->setRange(from, to);
    if (points.isEmpty()) {
        m_axisY->setRange(-1, 1);
    } else {
        const auto [low, high] = std::minmax_element(ChartValues.cbegin(), ChartValues.cend());
        double bottom = *low;
        double top = *high;
        // A flat curve is widened by 1 each way, for example all values 2.5 give an axis from 1.5
        // to 3.5, before applyNiceNumbers rounds the ends.
        if (top - bottom < 1e-9) {
            bottom -= 1;
            top += 1;
        }
        m_axisY->setRange(bottom, top);
        m_axisY->applyNiceNumbers();
    }
    // Counts the drawings, as read by drawCount().
    ++m_drawCount;

    m_view->show();
    QApplication::restoreOverrideCursor();
}

QList<QPointF> FormDataLogger::plottedPoints() const
{
    // The points placed by the last drawing, in seconds and logged value / 100.
    return m_series->points();
}
