// Drawing the data-log chart for a recording of 10,000 samples: the time to
// open the window on the whole recording and paint it, and to draw it again
// (Auto Range off and on). Not run by ctest.

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTextStream>
#include <cmath>

#include "comms/DataLog.h"
#include "common/FakeWindowHost.h"
#include "platform/MessageService.h"
#include "wizards/FormDataLogger.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    MessageService::setScriptedAnswers({});
    DataLogBuffer.resize(10000);
    for (int k = 0; k < DataLogBuffer.size(); ++k)
        DataLogBuffer[k] = qint32(5000 * (1 - std::exp(-k / 400.0) * std::cos(k / 150.0)));
    FakeWindowHost host;
    const int rounds = 10;
    double openMs = 0;
    double redrawMs = 0;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        FormDataLogger chart(host);
        chart.show();
        chart.grab();   // painted
        openMs += clock.nsecsElapsed() / 1e6;
        clock.restart();
        chart.CheckAutoRange->click();
        chart.CheckAutoRange->click();
        chart.grab();
        redrawMs += clock.nsecsElapsed() / 1e6 / 2;
    }
    out << "10000 samples: open and paint " << QString::number(openMs / rounds, 'f', 1) << " ms, draw again "
        << QString::number(redrawMs / rounds, 'f', 1) << " ms (mean of " << rounds << ")" << Qt::endl;
    return 0;
}
