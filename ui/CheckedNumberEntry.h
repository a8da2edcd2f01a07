#pragma once

#include <QLineEdit>
#include <QPointer>
#include <functional>

// A number entry whose value is checked when the user leaves it for another
// control of its window: by a click, by Tab or Shift+Tab, or by a button's
// accelerator key. The check (set by the window) shows its own message and
// answers false to refuse; the entry then selects its whole text and keeps
// the focus, and the control the user went to is not acted on (a clicked
// button does not click). Controls marked with setTakesPartInChecks(false),
// such as buttons that capture a value into the entry, do not trigger the
// check.
//
// The entry selects its whole text when it gets the focus and, with
// decimals set, rewrites a numeric text to that many decimal places when it
// loses the focus.
class CheckedNumberEntry : public QLineEdit
{
    Q_OBJECT
public:
    explicit CheckedNumberEntry(QWidget *parent = nullptr);
    ~CheckedNumberEntry() override;

    // The check run on leaving; none: every text passes.
    std::function<bool()> check;

    // Decimal places the text is rewritten to on leaving; -1: left as typed.
    int decimals() const { return m_decimals; }
    void setDecimals(int decimals) { m_decimals = decimals; }

    // Whether moving the focus to the control runs the check of the entry
    // being left (true unless set otherwise).
    static void setTakesPartInChecks(QWidget *control, bool takesPart);
    static bool takesPartInChecks(const QWidget *control);

    // Runs the check as leaving the entry would; false: refused (the text is
    // selected and the entry keeps the focus).
    bool checkLeaving();

signals:
    // The entry got the focus (before its text is selected).
    void focusEntered();
    // A refused check kept the focus in the entry.
    void refused();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // The control Tab (or Shift+Tab) moves the focus to.
    QWidget *tabTarget(bool forward) const;
    // Runs the check for a move to the control; false when it was refused.
    bool allowLeavingFor(QWidget *target);
    void watchApplication(bool on);

    int m_decimals = -1;
    bool m_watching = false;
    bool m_checking = false;
    QPointer<QWidget> m_dropClicksOn;
};
