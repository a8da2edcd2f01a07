// Opens every window of the block catalog (every instance) offscreen, each
// as the program registers it (the drawn windows with their own refresh),
// and times their refresh ticks: all windows together, per tick. Two cases:
// "quiet" (a couple of values move between ticks) and "running" (every
// parameter changes on every tick, as a running drive's do online).
//   bench_blockrefresh [ticks] [quiet|running]

#include "app/WindowRegistry.h"
#include "blocks/BlockCatalog.h"
#include "blocks/BlockWindow.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "ui/FormCatalog.h"

#include "common/FakeWindowHost.h"
#include "common/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <memory>
#include <vector>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestSupport::isolateUserFiles();
    const int ticks = argc > 1 ? QByteArray(argv[1]).toInt() : 200;
    const bool running = argc > 2 && QByteArray(argv[2]) == "running";
    ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
    InitStateColors();
    if (!AddNewDevice())
        return 1;
    CurrentDevice = 1;
    WindowRegistry::registerAll();

    FakeWindowHost host;
    std::vector<std::unique_ptr<QWidget>> windows;
    std::vector<BlockWindow *> blocks;
    for (const BlockDescription &s : BlockCatalog::all()) {
        const FormCatalog::Entry *entry = FormCatalog::find(s.formName);
        for (int n = s.numbered ? s.firstInstance : 0; n <= (s.numbered ? s.lastInstance : 0); ++n) {
            auto *b = entry ? qobject_cast<BlockWindow *>(entry->create(nullptr, host, n)) : nullptr;
            if (!b) {
                QTextStream(stderr) << "no block window for " << s.captionOf(n) << "\n";
                return 1;
            }
            b->setAttribute(Qt::WA_DeleteOnClose, false);
            b->TimerUpdateScreen.stop();
            b->show();
            windows.emplace_back(b);
            blocks.push_back(b);
        }
    }
    QCoreApplication::processEvents();
    ClassOrvanta *device = CurrentOrva();
    QElapsedTimer timer;
    qint64 worst = 0;
    qint64 first = 0;
    timer.start();
    for (int t = 0; t < ticks; ++t) {
        // Values move between ticks, as they do online.
        if (running) {
            // Every value, selectors and states included, differs from the last tick's.
            for (int tag = 0; tag < device->ParamCountSoftware(); ++tag)
                device->ParamUpdate(tag, (tag + t) % 2 ? device->ParamMax(tag) : device->ParamMin(tag));
        } else {
            device->ParamUpdate(115, t);
            device->ParamUpdate(1, t % 2 ? 115 : 0);
        }
        QElapsedTimer one;
        one.start();
        for (BlockWindow *b : blocks)
            b->RefreshBlockValues();
        QCoreApplication::processEvents();
        // The first tick fills every box for the first time.
        if (t == 0)
            first = one.nsecsElapsed();
        else
            worst = std::max(worst, one.nsecsElapsed());
    }
    const double total = double(timer.nsecsElapsed()) / 1e6;
    QTextStream(stdout) << (running ? "running" : "quiet") << ": windows " << blocks.size() << ", ticks " << ticks << ": " << QString::number(total / ticks, 'f', 2)
                        << " ms per tick (all windows, with painting), first " << QString::number(first / 1e6, 'f', 2)
                        << " ms, worst of the others " << QString::number(worst / 1e6, 'f', 2) << " ms\n";
    return 0;
}
