// The data-log chart and the example waveforms: what is plotted where, the
// range boxes and their refusals, an empty recording; the nine generated
// pictures and the examples window's scroll bars.

#include <QCheckBox>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QtCharts/QValueAxis>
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
