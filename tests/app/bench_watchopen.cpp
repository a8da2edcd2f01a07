// Watch-file opening benchmark: a shown watch window opens files of growing
// row counts (up to 32,767, the most a watch file holds), as Tools > Watch
// Window > Open does, then takes its first refresh tick. Prints the time of
// each and the time per row, which stays flat while the cost is linear.
//
//   QT_QPA_PLATFORM=offscreen build/tests/app/bench_watchopen [rows...]
#include "common/FakeWindowHost.h"
#include "common/TestSupport.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/ModelHost.h"
#include "model/WatchFile.h"
#include "tools/FormWatch.h"
#include "tools/WatchListModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

class OfflineHost : public ModelHost
{
public:
    bool isOnline() const override { return false; }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts << QString::fromLocal8Bit(argv[i]).toInt();
    if (counts.isEmpty())
        counts = {1000, 4000, 16000, 32767};
    TestSupport::isolateUserFiles();
    ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
    OfflineHost host;
    setModelHost(&host);
    ClassOrvanta *devices[2] = {Devices::Orva().Add("Orvanta1", 1), Devices::Orva().Add("Orvanta2", 2)};
    const int tagCount = devices[0]->ParamCountSoftware();
    QTemporaryDir dir;

    for (const int count : counts) {
        QList<WatchFile::Row> rows;
        for (int i = 0; i < count; ++i) {
            ClassOrvanta *d = devices[i % 2];
            const int tag = (i * 7) % tagCount;
            rows.append({qint16(tag), d->Name(), d->ParamName(tag), QStringLiteral("Orvanta")});
        }
        const QString path = dir.filePath(QStringLiteral("rows%1.wat").arg(count));
        const QString error = WatchFile::write(path, rows);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }

        FakeWindowHost windows;
        FormWatch watch(windows);
        watch.TimerUpdateWatch.stop();
        watch.resize(800, 600);
        watch.show();
        QCoreApplication::processEvents();
        watch.setFileName(path);

        QElapsedTimer clock;
        clock.start();
        watch.OpenWatch();
        QCoreApplication::processEvents();
        const double openMs = double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        watch.TimerUpdateWatch_Timer();
        QCoreApplication::processEvents();
        const double tickMs = double(clock.nsecsElapsed()) / 1e6;
        std::printf("%6d rows   open %9.1f ms (%6.2f us a row)   first tick %8.1f ms\n", count, openMs,
                    openMs * 1000.0 / count, tickMs);
        std::fflush(stdout);
    }
    setModelHost(nullptr);
    return 0;
}
