// Watch-window refresh benchmark: one tick of a watch window of 1000 rows
// spread over two devices, shown, with nothing changed since the last tick
// and with every value changed, including the repaint the tick causes.
// Prints the median and the worst of the runs for each case.
//
//   QT_QPA_PLATFORM=offscreen build/tests/app/bench_watchrefresh [ticks]
#include "common/TestSupport.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "common/FakeWindowHost.h"
#include "model/ModelHost.h"
#include "tools/FormWatch.h"
#include "tools/WatchListModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdio>

namespace {

class OfflineHost : public ModelHost
{
public:
    bool isOnline() const override { return false; }
};

// Microseconds of one tick and the events it posts (the repaint).
double tickMicroseconds(FormWatch &watch)
{
    QElapsedTimer clock;
    clock.start();
    watch.TimerUpdateWatch_Timer();
    QCoreApplication::processEvents();
    return double(clock.nsecsElapsed()) / 1000.0;
}

void report(const char *name, std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    std::printf("%-22s median %8.3f ms   worst %8.3f ms   (%zu ticks)\n", name, samples[samples.size() / 2] / 1000.0,
                samples.back() / 1000.0, samples.size());
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int ticks = argc > 1 ? QString(argv[1]).toInt() : 50;
    TestSupport::isolateUserFiles();
    ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
    OfflineHost host;
    setModelHost(&host);
    ClassOrvanta *devices[2] = {Devices::Orva().Add("Orvanta1", 1), Devices::Orva().Add("Orvanta2", 2)};

    FakeWindowHost windows;
    FormWatch watch(windows);
    watch.TimerUpdateWatch.stop();
    watch.resize(800, 600);
    const int tagCount = devices[0]->ParamCountSoftware();
    for (int i = 0; i < 1000; ++i) {
        ClassOrvanta *d = devices[i % 2];
        const int tag = (i * 7) % tagCount;
        watch.AddWatch("Orvanta", qint16(tag), d->Name(), d->ParamName(tag));
    }
    watch.show();
    QCoreApplication::processEvents();
    watch.TimerUpdateWatch_Timer();
    QCoreApplication::processEvents();

    std::vector<double> unchanged, changed;
    for (int t = 0; t < ticks; ++t)
        unchanged.push_back(tickMicroseconds(watch));
    for (int t = 0; t < ticks; ++t) {
        // Every watched value moves (the devices' own rules and ranges aside:
        // the refresh only reads what is stored).
        for (ClassOrvanta *d : devices)
            for (int tag = 0; tag < tagCount; ++tag)
                d->ParamUpdate(tag, (t % 2) ? tag + 1 : -tag - 1);
        changed.push_back(tickMicroseconds(watch));
    }
    report("nothing changed", unchanged);
    report("every value changed", changed);
    setModelHost(nullptr);
    return 0;
}
