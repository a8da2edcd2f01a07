#pragma once

#include "TestSupport.h"

#include "app/MDIFormMain.h"
#include "model/ClassOrvanta.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QtGlobal>
#include <memory>

// The main window run inside a test program as the program runs it. Only the
// window tests include this (they link the windows).
namespace MainWindowRun {

// Gives the test program a world of its own, before its application object
// is made: settings, runtime folder (the single-copy lock), data folder, and
// a program folder with the factory table and the simulator (the log goes
// there). The world lasts as long as dir.
inline void makeWorld(const QTemporaryDir &dir)
{
    for (const char *folder : {"config", "runtime", "data", "bin"})
        QDir().mkpath(dir.filePath(QLatin1String(folder)));
    QFile::setPermissions(dir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::copy(TestSupport::presetsPath(), dir.filePath("bin/Presets.fil"));
    QFile::link(QDir(TestSupport::binDir()).filePath("orvanta-sim"), dir.filePath("bin/orvanta-sim"));
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", dir.filePath("runtime").toLocal8Bit());
    qputenv("XDG_DATA_HOME", dir.filePath("data").toLocal8Bit());
    qputenv("DRAVIX_BIN_DIR", dir.filePath("bin").toLocal8Bit());
}

// A parameter file made by the model: one drive at address 1. Empty when it
// could not be written.
inline QString parameterFile(const QString &path)
{
    ClassOrvanta device;
    device.setNetworkAddress(1);
    return device.SaveSettingsToFile(path) ? path : QString();
}

// Creates the main window and runs its start-up with these arguments; its
// closing does not end the test program. A refused start-up does.
inline std::unique_ptr<MDIFormMain> start(const QStringList &arguments)
{
    auto window = std::make_unique<MDIFormMain>();
    window->quitOnUnload = false;
    if (!window->load(arguments))
        qFatal("load refused");
    return window;
}

// A window test program's main: its world (world points at it while the
// tests run), the application, then the tests of Test.
template <class Test>
int exec(int argc, char *argv[], QTemporaryDir *&world)
{
    QTemporaryDir dir;
    world = &dir;
    makeWorld(dir);
    QApplication app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace MainWindowRun
