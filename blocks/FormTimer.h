#pragma once

#include "blocks/BlockWindow.h"

#include <QTimer>

// The timer block: a timer counting while not held in reset, compared with
// a threshold, and an output switch between Greater Than and Less Than or
// Equal. Offline, and only while this window is open, the window also
// emulates the block on the current device: TimerEmulator (1000 ms) adds 10
// to the timer below 2400, and every refresh holds it at 0 in reset and
// sets the output by the comparison. Online it writes nothing.
class FormTimer : public BlockWindow
{
    Q_OBJECT
public:
    FormTimer(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent = nullptr);

    enum Contact { GreaterThanContact = 0, LessThanOrEqualContact = 1 };
    static constexpr qint32 TimerStop = 2400;   // the timer counts no further from here
    static constexpr qint32 TimerStep = 10;

    // The timer's value after one tick from `value`.
    static qint32 nextTimerValue(qint32 value);
    static Contact contactFor(qint32 timer, qint32 threshold);
    // The inversion bubble shows while Reset Invert shows "True".
    static bool invertShown(const QString &resetInvertText);

    // Refresh step 3: enables or stops the emulator, holds the timer in
    // reset and sets the output; nothing online.
    void EmulateTimerBlock();
    // One tick of TimerEmulator.
    void TimerEmulator_Timer();

    Contact contact() const { return m_contact; }
    bool invertVisible() const { return m_invert; }

    QTimer TimerEmulator;

protected:
    void layoutControls() override;
    void refreshOwn(ClassOrvanta &device) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Contact m_contact = LessThanOrEqualContact;
    bool m_invert = false;
    int m_switch = -1;
    int m_bubble = -1;
};
