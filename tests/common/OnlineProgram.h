#pragma once

#include "MainWindowRun.h"
#include "SimProcess.h"

#include "app/MDIFormMain.h"
#include "comms/OnlineEngine.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "platform/MessageService.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

// The whole program online against orvanta-sim, for the window tests that
// check what reaches the drive: a drive at address 1 whose values the test
// sets in its parameter file, the simulator logging every request (with
// times), the program's line set to the simulator's pseudo-terminal and the
// main window started with /ONLINE, Read answered, waited for until it
// dispatches and has read one tag the test names. Header only: only the
// window tests include it (they link the windows).
class OnlineProgram
{
public:
    explicit OnlineProgram(QTemporaryDir *&world) : m_world(world) {}
    ~OnlineProgram() { finish(); }

    // False (with a warning) when the simulator or the program did not come
    // up, or the drive's value of readTag was not read within 15 s.
    bool start(const std::function<void(ClassOrvanta &)> &driveValues, int readTag, qint32 readValue,
               const QStringList &switches = {})
    {
        return start(driveValues, [readTag, readValue](ClassOrvanta &device) {
            return device.ParamValue(readTag) == readValue;
        }, switches);
    }

    // The same, ready when `read` holds for the current device; switches go
    // to the program besides /ONLINE, simArguments to the simulator.
    bool start(const std::function<void(ClassOrvanta &)> &driveValues, const std::function<bool(ClassOrvanta &)> &read,
               const QStringList &switches, const QStringList &simArguments = {})
    {
        ClassOrvanta drive;
        drive.setNetworkAddress(1);
        if (driveValues)
            driveValues(drive);
        const QString file = m_world->filePath(QStringLiteral("drive.Orva"));
        QFile::remove(file);
        if (!drive.SaveSettingsToFile(file))
            return false;
        m_log = m_world->filePath(QStringLiteral("requests.log"));
        QFile::remove(m_log);
        QString error;
        if (!m_sim.start(QStringList{QStringLiteral("--no-pace"), QStringLiteral("--address"), QStringLiteral("1:") + file,
                                     QStringLiteral("--log"), m_log, QStringLiteral("--log-times")}
                             + simArguments,
                         &error)) {
            qWarning("orvanta-sim did not start: %s", qPrintable(error));
            return false;
        }
        {
            QSettings s(m_world->filePath(QStringLiteral("config/DravixV2/DravixV2.ini")), QSettings::IniFormat);
            s.setValue(QStringLiteral("Options/CommPort"), m_sim.portPath());
            s.setValue(QStringLiteral("Options/Show Tips at Startup"), QStringLiteral("False"));
        }
        MessageService::setScriptedAnswers({MessageService::IdYes});   // read the drive
        m_window = MainWindowRun::start(switches + QStringList{QStringLiteral("/ONLINE")});
        m_window->show();
        MDIFormMain &w = *m_window;
        if (!QTest::qWaitFor([&] { return w.portOpen() && w.onlineEngine()->CommState() >= OnlineEngine::DISPATCH; },
                             15000))
            return false;
        return QTest::qWaitFor([&] { return CurrentOrva() && read(*CurrentOrva()); }, 15000);
    }

    MDIFormMain &window() const { return *m_window; }
    SimProcess &sim() { return m_sim; }
    // The simulator's request log.
    QString log() const { return m_log; }

    // Closes the program and waits until it has unloaded, stops the
    // simulator and releases the devices; false when the program did not end.
    bool finish()
    {
        bool ended = true;
        m_sim.resume();
        if (m_window && !m_window->unloaded())
            m_window->close();
        if (m_window)
            ended = QTest::qWaitFor([this] { return m_window->unloaded(); }, 30000);
        m_window.reset();
        m_sim.stop();
        Devices::reset();
        // The command line's switches are program-wide: the next run starts clean.
        CheckoutMode = false;
        OnlineAtStartup = false;
        return ended;
    }

private:
    QTemporaryDir *&m_world;
    std::unique_ptr<MDIFormMain> m_window;
    SimProcess m_sim;
    QString m_log;
};
