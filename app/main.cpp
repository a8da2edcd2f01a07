#include "app/CommandLine.h"
#include "app/MDIFormMain.h"
#include "platform/ProgramTitle.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[0], &byte, 1);
}

// SIGTERM and SIGINT close the main window the normal way (going offline,
// saving the settings, releasing the devices). A request that comes while a
// modal window is up or start-up still runs waits for it.
void installSignalHandlers(MDIFormMain &window)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[1], &byte, 1);
        auto *retry = new QTimer(&window);
        retry->setInterval(100);
        QObject::connect(retry, &QTimer::timeout, &window, [&window, retry] {
            if (window.unloaded()) {
                retry->deleteLater();
                return;
            }
            if (window.loaded() && !QApplication::activeModalWidget()) {
                retry->deleteLater();
                window.close();
            }
        });
        retry->start();
    });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

} // namespace

int main(int argc, char *argv[])
{
    // Asked for its switches, the program prints them and ends, before any
    // window or setting is touched (it needs no display for that).
    for (int i = 1; i < argc; ++i) {
        if (CommandLine::SwitchOf(QString::fromLocal8Bit(argv[i])) == QLatin1String("/HELP")) {
            QString usage = CommandLine::UsageText();
            usage.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            std::fputs(qPrintable(usage + QLatin1Char('\n')), stdout);
            return 0;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(ProgramTitle);
    QApplication::setOrganizationName(ProgramTitle);
    QApplication::setQuitOnLastWindowClosed(false);

    // Every argument as the system hands it over; never split again.
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();

    MDIFormMain window;
    installSignalHandlers(window);
    if (!window.load(arguments))
        return 0;
    if (window.unloaded())
        return 0;
    return app.exec();
}
