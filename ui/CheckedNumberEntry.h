#pragma once

#include <QLineEdit>
#include <QPointer>
#include <functional>

class QValidator;

// A number entry whose value is checked when the user leaves it for another
// control of its window: by a click, by Tab or Shift+Tab, or by an
// accelerator key (a button's, or a label's whose buddy is another control).
// The check (set by the window) shows its own message and answers false to
// refuse; the entry then selects its whole text and keeps the focus, and the
// control the user went to is not acted on (a clicked button does not
// click).
//
// Controls marked with setTakesPartInChecks(false), such as Help or buttons
// that capture a value into the entry, do not trigger the check. Leaving the
// entry for one of them keeps its check pending: the first later use of a
// control that takes part (its getting the focus by Tab, click or
// accelerator, or its accelerator) runs it, with the refusal rules above.
// So a value is never used or passed on unchecked whatever way the user
// goes, and the text checked is the one the entry shows then (a capture
// button may have replaced it meanwhile). Only the user's actions run it:
// when the program disables or hides the control that holds the focus (a
// timer turning a capture button off), the focus Qt moves on runs nothing,
// and the check waits for the user's first key or click in the control that
// got the focus, or for a move to another.
//
// An accelerator of the entry's own label is no leaving: it only selects the
// whole text, as getting the focus does.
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

    // How long typing (keys, paste, drop) may make the text; 0: no limit.
    // Unlike a maximum length, texts the program sets (setText) are kept
    // whole, and typing into a longer text may still shorten it. What does
    // not fit of an insertion is cut where it went in.
    int typingLimit() const { return m_typingLimit; }
    void setTypingLimit(int characters);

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
    // The pending check, run for the use of the control; false: refused
    // (the control is not to be acted on).
    bool runPendingFor(QWidget *control);
    bool sameWindow(const QWidget *widget) const;
    // Drops the mouse events of the click under way on the control.
    void dropClickOn(QWidget *control);
    // Cuts what does not fit of a user's insertion into the typing limit.
    void limitTyping(QString &text, int &cursor) const;
    void watchApplication(bool on);

    int m_decimals = -1;
    int m_typingLimit = 0;
    QValidator *m_typingValidator = nullptr;
    // The text before the change being made (kept by textChanged).
    QString m_shownText;
    // A user's edit is being handled (typing, paste, drop).
    bool m_userEditing = false;
    bool m_watching = false;
    bool m_checking = false;
    bool m_pending = false;
    // While a check is pending: the control the focus last left.
    QPointer<QWidget> m_focusLeft;
    QPointer<QWidget> m_dropClicksOn;
};
