// How long one emulation tick takes: 32 devices of 501 tags with every block
// in use, then the same on the program's own factory table when it is built.
//
//     bench_emulate [ticks]

#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "platform/MessageService.h"

#include "DriveFixture.h"
#include "common/PresetsFixture.h"
#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Thirty-two devices are built and each one is ticked once per pass, so the per-tick figure that
// report prints is this count times the time per device.
constexpr int DeviceCount = 32;

// Every selector names a tag, so that every block computes something.
void useEveryBlock(ClassOrvanta &d, int seed)
{
    // Bounds the source and destination pairs below, so that on a table shorter than the fixture's
    // no pair writes past the last tag.
    const int last = d.ParamCountSoftware() - 1;
    // Every selector points into tags 250 to 289, offset by the device's seed so that devices
    // differ. For seed 3 and k 10 this gives 250 + 13 = 263.
    auto tag = [&](int k) { return 250 + (seed + k) % 40; };
    for (int n = 1; n <= 7; ++n)
        d.ParamUpdate(n, tag(n));
    for (int n = 1; n <= 5; ++n) {
        d.ParamUpdate(n + 22, tag(10 + n));
        d.ParamUpdate(n + 37, 0);
        d.ParamUpdate(n + 42, 4000);
        d.ParamUpdate(n + 52, 10000);
        d.ParamUpdate(n + 138, 1000 + n);
    }
    d.ParamUpdate(63, tag(20));
    d.ParamUpdate(65, 20000);
    d.ParamUpdate(164, 5000);
    // Tags 366 to 405 come in pairs of a selector and the value beside it, and i steps by two. The
    // first pair gets tag(366) at 366 and 300 at 367, the next pair 301, and so on.
    for (int i = 366; i <= 404 && i + 1 <= last; i += 2) {
        d.ParamUpdate(i, tag(i));
        d.ParamUpdate(i + 1, 300 + (i - 366) / 2);
    }
    for (int t : {69, 70, 71, 81, 82, 89, 412})
        d.ParamUpdate(t, tag(t));
    d.ParamUpdate(90, seed % 2);
}

double measure(std::vector<std::unique_ptr<ClassOrvanta>> &devices, int ticks)
{
    // One untimed pass comes first, so that the first timed tick carries no one-off costs.
    for (auto &d : devices)   // warm up
        d->Emulate();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < ticks; ++i) {
        for (auto &d : devices) {
            // This is tag 139, the same tag useEveryBlock set to 1001. It cycles through 1000 to
            // 3999, so each tick sees a changed input.
            d->ParamUpdate(139, 1000 + i % 3000);   // a moving input
            d->Emulate();
        }
    }
    // Nanoseconds become microseconds, then are divided by ticks and by devices. For example, 64
    // ms over 2000 ticks of 32 devices reads as 1.00 us.
    return double(timer.nsecsElapsed()) / 1000.0 / ticks / double(devices.size());
}

void report(const char *what, std::vector<std::unique_ptr<ClassOrvanta>> &devices, int ticks)
{
    const double perDevice = measure(devices, ticks);
    std::printf("%s: %d devices of %d tags, %d ticks: %.2f us per device per tick, %.1f us per 500 ms tick\n",
                what, int(devices.size()), int(devices.front()->ParamCountSoftware()), ticks, perDevice,
                perDevice * double(devices.size()));
}

std::vector<std::unique_ptr<ClassOrvanta>> makeDevices()
{
    std::vector<std::unique_ptr<ClassOrvanta>> devices;
    for (int i = 0; i < DeviceCount; ++i) {
        devices.push_back(std::make_unique<ClassOrvanta>());
        useEveryBlock(*devices.back(), i);
    }
    return devices;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestSupport::isolateUserFiles();
    MessageService::setScriptedAnswers({});
    // The default is 2000 ticks. Zero, a negative count or text that atoi reads as 0 is raised to
    // 1, so measure never divides by zero.
    const int ticks = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;

    {
        // The scoped table and its devices live only inside this block, so the fixture table is
        // gone before the factory table is tried.
        PresetsFixture::ScopedPresets presets(DriveFixture::rows());
        auto devices = makeDevices();
        report("fixture table", devices, ticks);
    }
    // The second run happens only when the built factory table exists; otherwise only the fixture
    // figures are printed.
    if (QFileInfo::exists(TestSupport::presetsPath())) {
        ClassOrvanta::setPresetsFile(TestSupport::presetsPath());
        auto devices = makeDevices();
        report("Presets.fil", devices, ticks);
    }
    Devices::reset();
    return 0;
}
