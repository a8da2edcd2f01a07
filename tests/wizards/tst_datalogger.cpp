// The data-log chart and the example waveforms: what is plotted where, the
// range boxes and their refusals, an empty recording; the nine generated
// pictures and the examples window's scroll bars.

#include <QCheckBox>
#include <QGraphicsTextItem>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QtCharts/QChartView>
#include <QtCharts/QCategoryAxis>
#include <QtTest>

#include "comms/DataLog.h"
#include "common/FakeWindowHost.h"
#include "common/TestSupport.h"
#include "platform/MessageService.h"
#include "ui/CheckedNumberEntry.h"
#include "wizards/FormDataLogger.h"
#include "wizards/FormExampleWaveforms.h"

namespace {
QString refusal(const QString &text)
{
    return QStringLiteral("48|DravixV2|") + text;
}

// The time labels the chart shows under its plot, left to right, each with
// the horizontal distance in pixels from where it stands to where `atSeconds`
// puts its row.
struct ShownLabel {
    QString text;
    double offset = 0;
};
QList<ShownLabel> timeLabels(FormDataLogger &chart, const QList<double> &atSeconds)
{
    auto *view = chart.findChild<QChartView *>(QStringLiteral("MSChart1"));
    QChart *c = view->chart();
    const QRectF plot = c->plotArea();
    QList<QGraphicsTextItem *> shown;
    for (QGraphicsItem *item : view->scene()->items()) {
        auto *text = dynamic_cast<QGraphicsTextItem *>(item);
        bool number = false;
        if (text && text->isVisible() && text->sceneBoundingRect().top() >= plot.bottom())
            text->toPlainText().toDouble(&number);
        if (number)
            shown << text;
    }
    std::sort(shown.begin(), shown.end(), [](QGraphicsTextItem *a, QGraphicsTextItem *b) {
        return a->sceneBoundingRect().center().x() < b->sceneBoundingRect().center().x();
    });
    QList<ShownLabel> labels;
    for (int i = 0; i < shown.size(); ++i) {
        const double x = shown.at(i)->sceneBoundingRect().center().x();
        const double row = i < atSeconds.size() ? c->mapToPosition(QPointF(atSeconds.at(i), 0)).x() : -1e9;
        labels.append({shown.at(i)->toPlainText(), x - row});
    }
    return labels;
}
} // namespace

class TestDataLogger : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestSupport::isolateUserFiles(); }
    void init()
    {
        MessageService::reset();
        MessageService::setScriptedAnswers({});
    }

    void wholeRecording_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<QString>("to");
        QTest::newRow("400 samples") << 400 << "1.108";
        QTest::newRow("100 samples") << 100 << ".275";
        QTest::newRow("one sample") << 1 << "0";
        QTest::newRow("never filled") << 0 << "0";
    }

    // The whole recording at first: From "0", To the end, sample k at
    // (k + 1) / 360 seconds, its value / 100.
    void wholeRecording()
    {
        QFETCH(int, samples);
        QFETCH(QString, to);
        DataLogBuffer = QVector<qint32>(samples);
        for (int k = 0; k < samples; ++k)
            DataLogBuffer[k] = k % 2 ? 1234 : -250;
        FakeWindowHost host;
        FormDataLogger chart(host);
        QCOMPARE(chart.windowTitle(), QStringLiteral("Data Logger"));
        QCOMPARE(chart.TextChartRange[0]->text(), QStringLiteral("0"));
        QCOMPARE(chart.TextChartRange[1]->text(), to);
        QVERIFY(chart.CheckAutoRange->isChecked());
        QVERIFY(!chart.TextChartRange[0]->isEnabled());
        const QList<QPointF> points = chart.plottedPoints();
        QCOMPARE(points.size(), samples);
        QCOMPARE(chart.axisX()->titleText(), QStringLiteral("Time (Seconds)"));
        QVERIFY(chart.axisX()->max() > chart.axisX()->min());
        if (samples < 2)
            return;
        QCOMPARE(QString::number(points.first().x(), 'f', 3), QStringLiteral("0.003"));
        QCOMPARE(points.first().y(), -2.5);
        QCOMPARE(points.at(1).y(), 12.34);
        if (samples == 400)
            QCOMPARE(QString::number(points.last().x(), 'f', 3), QStringLiteral("1.111"));
    }

    void rowLabels_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("3 samples: every row") << 3 << QList<int>{1, 2, 3} << QStringList{"0.003", "0.006", "0.008"};
        QTest::newRow("5 samples: every row")
            << 5 << QList<int>{1, 2, 3, 4, 5} << QStringList{"0.003", "0.006", "0.008", "0.011", "0.014"};
        QTest::newRow("50 samples: every 5th row")
            << 50 << QList<int>{1, 6, 11, 16, 21, 26, 31, 36, 41, 46}
            << QStringList{"0.003", "0.017", "0.031", "0.044", "0.058", "0.072", "0.086", "0.100", "0.114", "0.128"};
        QTest::newRow("400 samples: every 40th row")
            << 400 << QList<int>{1, 41, 81, 121, 161, 201, 241, 281, 321, 361}
            << QStringList{"0.003", "0.114", "0.225", "0.336", "0.447", "0.558", "0.669", "0.781", "0.892", "1.003"};
    }

    // The time axis labels sample rows, every round(n x 0.1) rows (every row
    // where that is 0), each with its row's time to the thousandth, standing
    // where the row is plotted.
    void rowLabels()
    {
        QFETCH(int, samples);
        QFETCH(QList<int>, rows);
        QFETCH(QStringList, labels);
        DataLogBuffer = QVector<qint32>(samples, 100);
        FakeWindowHost host;
        FormDataLogger chart(host);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QList<double> at;
        for (int row : rows)
            at << row * FormDataLogger::SampleSeconds;
        QTRY_VERIFY(!timeLabels(chart, at).isEmpty());
        const QList<ShownLabel> shown = timeLabels(chart, at);
        QStringList texts;
        for (const ShownLabel &label : shown)
            texts << label.text;
        QCOMPARE(texts, labels);
        for (const ShownLabel &label : shown)
            QVERIFY2(std::abs(label.offset) <= 3, qPrintable(label.text));
    }

    // From and To: a part of the recording, the three refusals, and no
    // redraw for a box left unchanged.
    void range()
    {
        DataLogBuffer = QVector<qint32>(400, 100);
        FakeWindowHost host;
        FormDataLogger chart(host);
        chart.CheckAutoRange->click();
        QVERIFY(chart.TextChartRange[0]->isEnabled());
        const int draws = chart.drawCount();
        QVERIFY(chart.TextChartRange_Validate(0));
        QCOMPARE(chart.drawCount(), draws);   // unchanged: not drawn again

        chart.TextChartRange[0]->setText(QStringLiteral("0.5"));
        emit chart.TextChartRange[0]->textEdited(QStringLiteral("0.5"));
        QVERIFY(chart.TextChartRange_Validate(0));
        chart.TextChartRange[1]->setText(QStringLiteral("1.0"));
        emit chart.TextChartRange[1]->textEdited(QStringLiteral("1.0"));
        QVERIFY(chart.TextChartRange_Validate(1));
        QCOMPARE(chart.plottedPoints().size(), 181);

        const struct { int box; const char *text; const char *message; } refused[] = {
            {1, "abc", "Please enter a numeric value."},
            {1, "1.2", "Please enter a numeric value between 0 and 1.108."},
            {0, "-1", "Please enter a numeric value between 0 and 1.108."},
            {1, "0.5", "The 'To' value must be greater than the 'From' value."},
        };
        for (const auto &r : refused) {
            chart.TextChartRange[0]->setText(QStringLiteral("0.5"));
            chart.TextChartRange[1]->setText(QStringLiteral("1.0"));
            chart.TextChartRange[r.box]->setText(QString::fromLatin1(r.text));
            QVERIFY2(!chart.TextChartRange_Validate(r.box), r.text);
            QCOMPARE(TestSupport::takeMessages(), QStringList{refusal(QString::fromLatin1(r.message))});
        }
        QCOMPARE(chart.plottedPoints().size(), 181);
    }

    // The nine pictures are 320 x 256, one bit deep, looked up without regard to case.
    void pictures()
    {
        for (int loop = 0; loop < 3; ++loop)
            for (const QString &name : FormExampleWaveforms::pictureNames(loop)) {
                const QImage image = FormExampleWaveforms::picture(name);
                QVERIFY2(!image.isNull(), qPrintable(name));
                QCOMPARE(image.size(), QSize(320, 256));
                QCOMPARE(image.depth(), 1);
                QCOMPARE(FormExampleWaveforms::picture(name.toUpper()), image);
            }
        QVERIFY(FormExampleWaveforms::picture(QStringLiteral("x_loop_ud")).isNull());
    }

    // The field loop's examples; a narrow window gets the horizontal bar,
    // whose end shows the critically damped picture at the right edge; a
    // very low one still moves its bar by at least 1.
    void examplesWindow()
    {
        FormExampleWaveforms examples(1);
        QCOMPARE(examples.windowTitle(), QStringLiteral("Field Loop Waveform Examples"));
        examples.show();
        QVERIFY(QTest::qWaitForWindowExposed(&examples));
        QScrollBar *h = examples.viewport()->horizontalScrollBar();
        QTRY_VERIFY(!h->isVisible());
        examples.resize(500, examples.height());
        QTRY_VERIFY(h->isVisible());
        h->setValue(h->maximum());
        QWidget *cd = examples.findChild<QWidget *>(QStringLiteral("Image1_2"));
        const QPoint right = cd->mapTo(examples.viewport()->viewport(), QPoint(cd->width(), 0));
        QVERIFY(right.x() <= examples.viewport()->viewport()->width());
        QVERIFY(h->singleStep() >= 1 && h->pageStep() >= 1);
        examples.resize(500, 40);
        QScrollBar *v = examples.viewport()->verticalScrollBar();
        QTRY_VERIFY(v->isVisible());
        QVERIFY(v->singleStep() >= 1 && v->pageStep() >= 1);
    }
};

QTEST_MAIN(TestDataLogger)
#include "tst_datalogger.moc"
