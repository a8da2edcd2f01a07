/*
 * Waits in a nested event loop that a single-shot precise timer quits, so events keep being
 * handled meanwhile.
 */
#include "comms/DelaySeconds.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

void DelaySeconds(float seconds)
{
    if (seconds <= 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Rounds to the nearest millisecond: 0.0015 s gives 2 ms.
    timer.start(int(seconds * 1000.0f + 0.5f));
    loop.exec();
}
