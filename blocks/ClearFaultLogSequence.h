#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class ClassOrvanta;

// Clearing the drive's fault history: the unlock number on the command
// entry tag, a wait, then the clear command, both on the device the
// sequence started on (kept by key). Online the wait counts from the moment
// the unlock has gone to the drive, so the drive sees the two writes at
// least the wait apart. The sequence lives on its own, so closing the window
// that started it stops nothing; a device removed meanwhile gets no command.
// Neither write changes the device's modified mark.
class ClearFaultLogSequence : public QObject
{
    Q_OBJECT
public:
    static constexpr int DelayMs = 500;

    static void start(ClassOrvanta &device);

private:
    explicit ClearFaultLogSequence(const QString &key);
    void waitForUnlock();
    void finish();

    QString m_key;
    QTimer m_poll;
};
