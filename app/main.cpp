#include "platform/gui/MessageBoxHandler.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("DravixV2"));
    QApplication::setApplicationDisplayName(QStringLiteral("DravixV2"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("DravixV2"));
    MessageBoxHandler::install(&window);
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
