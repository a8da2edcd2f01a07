#pragma once

#include <QApplication>
#include <QKeySequence>
#include <QString>
#include <QTest>
#include <QWidget>

// What a user does in a window, as real key and mouse events sent to the
// control that has the focus (the window when none has): "tab", "backtab",
// "click:Name" (a control by its object name), "alt:X" (Alt+letter),
// "key:Name" (a key as QKeySequence spells it: "F1", "End", "Backspace"),
// "type:text". Header only: the window tests include it.
namespace UserInput {

inline bool step(QWidget *window, const QString &step)
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused || focused->window() != window)
        focused = window;
    const QString arg = step.section(QLatin1Char(':'), 1);
    if (step == QLatin1String("tab")) {
        QTest::keyClick(focused, Qt::Key_Tab);
    } else if (step == QLatin1String("backtab")) {
        QTest::keyClick(focused, Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (step.startsWith(QLatin1String("click:"))) {
        QWidget *control = window->findChild<QWidget *>(arg);
        if (!control)
            return false;
        QTest::mouseClick(control, Qt::LeftButton);
    } else if (step.startsWith(QLatin1String("alt:"))) {
        QTest::keyClick(focused, arg.at(0).toLatin1(), Qt::AltModifier);
    } else if (step.startsWith(QLatin1String("key:"))) {
        const QKeySequence key(arg);
        if (key.isEmpty())
            return false;
        QTest::keyClick(focused, key[0].key(), key[0].keyboardModifiers());
    } else if (step.startsWith(QLatin1String("type:"))) {
        QTest::keyClicks(focused, arg);
    } else {
        return false;
    }
    return true;
}

} // namespace UserInput
