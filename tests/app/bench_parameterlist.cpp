// How long the parameter list takes to build every parameter of a 512-tag
// device, and one refresh tick in which nothing changed. Goals: under
// 100 ms and under 5 ms. Run by hand; prints the best and median of a few
// rounds.
#include "common/TestSupport.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "tools/FormViewParameters.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>

namespace {

struct Figures {
    double best = 0;
    double median = 0;
};

Figures measure(int rounds, const std::function<void()> &work)
{
    QVector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        ms.append(clock.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.first(), ms.at(ms.size() / 2)};
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TestSupport::isolateUserFiles();
    ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
    InitStateColors();
    if (!AddNewDevice())
        return 1;
    CurrentDevice = 1;

    FormViewParameters form(0);
    form.TimerUpdate.stop();
    form.show();
    QCoreApplication::processEvents();
    const int rows = form.ListView1->topLevelItemCount();

    const Figures build = measure(20, [&] {
        form.BuildList(0);
        QCoreApplication::processEvents();   // the repaint the build causes
    });
    form.RefreshParameterValues();   // the first tick sets every tooltip and colour
    QCoreApplication::processEvents();
    const Figures tick = measure(50, [&] {
        form.RefreshParameterValues();
        QCoreApplication::processEvents();
    });

    std::printf("rows: %d\n", rows);
    std::printf("build all parameters: best %.2f ms, median %.2f ms (goal < 100 ms)\n", build.best, build.median);
    std::printf("refresh tick, nothing changed: best %.3f ms, median %.3f ms (goal < 5 ms)\n", tick.best, tick.median);
    return build.median < 100 && tick.median < 5 ? 0 : 2;
}
