#include "ui/CheckedNumberEntry.h"

#include "model/EnteredValueChecks.h"
#include "model/Global.h"
#include "platform/AppError.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTimer>
#include <QValidator>

#include <utility>

namespace {

// Set to false on a control whose taking the focus must not run checks.
constexpr const char *TakesPartProperty = "dravixTakesPartInChecks";

// Hands every change of the entry's text to the entry's typing limit; it
// accepts whatever the limit leaves.
class TypingLimit : public QValidator
{
public:
    TypingLimit(QObject *parent, std::function<void(QString &, int &)> limit)
        : QValidator(parent)
        , m_limit(std::move(limit))
    {
    }
    State validate(QString &input, int &pos) const override
    {
        m_limit(input, pos);
        return Acceptable;
    }

private:
    std::function<void(QString &, int &)> m_limit;
};

// Focus moves the user makes; the program's own (a page change, a message
// box closing) run no check.
bool byUser(Qt::FocusReason reason)
{
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
           || reason == Qt::ShortcutFocusReason;
}

} // namespace

CheckedNumberEntry::CheckedNumberEntry(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) { m_shownText = text; });
}

CheckedNumberEntry::~CheckedNumberEntry()
{
    watchApplication(false);
}

void CheckedNumberEntry::setTypingLimit(int characters)
{
    m_typingLimit = characters;
    if (!m_typingValidator) {
        m_typingValidator = new TypingLimit(this, [this](QString &text, int &cursor) { limitTyping(text, cursor); });
        setValidator(m_typingValidator);
    }
}

void CheckedNumberEntry::limitTyping(QString &text, int &cursor) const
{
    if (!m_userEditing || m_typingLimit <= 0)
        return;
    const QString &before = m_shownText;
    // A longer text the program set may still be edited, never lengthened.
    const qsizetype excess = text.size() - qMax(qsizetype(m_typingLimit), before.size());
    if (excess <= 0)
        return;
    // What went in lies between the parts the text shares with the one before.
    const qsizetype shorter = qMin(text.size(), before.size());
    qsizetype prefix = 0;
    while (prefix < shorter && text.at(prefix) == before.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && text.at(text.size() - 1 - suffix) == before.at(before.size() - 1 - suffix))
        ++suffix;
    const qsizetype insertedEnd = text.size() - suffix;
    const qsizetype cut = qMin(excess, insertedEnd - prefix);
    text.remove(insertedEnd - cut, cut);
    if (cursor > insertedEnd - cut)
        cursor = int(qMax(insertedEnd - cut, qsizetype(cursor) - cut));
}

void CheckedNumberEntry::setTakesPartInChecks(QWidget *control, bool takesPart)
{
    if (control)
        control->setProperty(TakesPartProperty, takesPart);
}

bool CheckedNumberEntry::takesPartInChecks(const QWidget *control)
{
    if (!control)
        return false;
    const QVariant v = control->property(TakesPartProperty);
    return !v.isValid() || v.toBool();
}

void CheckedNumberEntry::watchApplication(bool on)
{
    if (on == m_watching)
        return;
    m_watching = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void CheckedNumberEntry::dropClickOn(QWidget *control)
{
    // The click that moved the focus is delivered once the refusal returns:
    // the control hears nothing of it, and of nothing after it.
    m_dropClicksOn = control;
    QTimer::singleShot(0, this, [this] { m_dropClicksOn = nullptr; });
}

bool CheckedNumberEntry::sameWindow(const QWidget *widget) const
{
    return widget && widget != this && widget->window() == window();
}

QWidget *CheckedNumberEntry::tabTarget(bool forward) const
{
    QWidget *w = const_cast<CheckedNumberEntry *>(this);
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == this)
            return nullptr;
        if (w->window() == window() && w->isVisibleTo(window()) && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            return w;
    }
}

bool CheckedNumberEntry::allowLeavingFor(QWidget *target)
{
    if (!target || target == this || !takesPartInChecks(target))
        return true;
    return checkLeaving();
}

bool CheckedNumberEntry::runPendingFor(QWidget *control)
{
    if (!takesPartInChecks(control))
        return true;
    m_pending = false;
    watchApplication(false);
    // An entry the program has hidden or disabled meanwhile cannot be
    // corrected; what it holds is the window's own checks' concern.
    if (!isVisible() || !isEnabled())
        return true;
    return checkLeaving();
}

bool CheckedNumberEntry::checkLeaving()
{
    if (!check || m_checking)
        return true;
    m_checking = true;
    const bool passed = check();
    m_checking = false;
    if (!passed) {
        setFocus(Qt::OtherFocusReason);
        selectAll();
        emit refused();
    }
    return passed;
}

bool CheckedNumberEntry::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            if (!allowLeavingFor(tabTarget(forward)))
                return true;
        }
    }
    // What the user types, pastes or drops in is held to the typing limit;
    // texts the program sets are not.
    const bool edit = type == QEvent::KeyPress || type == QEvent::InputMethod || type == QEvent::Drop
                      || type == QEvent::MouseButtonRelease || type == QEvent::ContextMenu;
    const QScopedValueRollback<bool> editing(m_userEditing, m_userEditing || edit);
    return QLineEdit::event(event);
}

bool CheckedNumberEntry::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return QLineEdit::eventFilter(watched, event);
    // The click that took the focus away from a refused entry goes no further.
    if (m_dropClicksOn
        && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
            || type == QEvent::MouseButtonRelease)
        && (widget == m_dropClicksOn || m_dropClicksOn->isAncestorOf(widget)))
        return true;
    if (m_checking || !sameWindow(widget))
        return QLineEdit::eventFilter(watched, event);

    // An accelerator key: checked before its control takes the focus or
    // clicks. A label's stands for its buddy.
    if (type == QEvent::Shortcut && (hasFocus() || m_pending)) {
        QWidget *target = widget;
        if (auto *label = qobject_cast<QLabel *>(widget); label && label->buddy())
            target = label->buddy();
        if (target == this) {
            // The entry's own label: no leaving; the text is selected as on
            // getting the focus (a pending entry gets it back).
            if (!hasFocus())
                return QLineEdit::eventFilter(watched, event);
            selectAll();
            return true;
        }
        const bool allowed = hasFocus() ? allowLeavingFor(target) : runPendingFor(target);
        return allowed ? QLineEdit::eventFilter(watched, event) : true;
    }

    if (!m_pending)
        return QLineEdit::eventFilter(watched, event);
    // The control the focus leaves: when the program disables or hides the
    // control that holds the focus, Qt moves the focus on as Tab would, and
    // only the control left tells that move from the user's Tab.
    if (type == QEvent::FocusOut)
        m_focusLeft = widget;
    // A control that takes part, getting the focus by the user's move, runs
    // the pending check; refused, the focus comes back and a click on it is
    // dropped. A move the program made leaves the check pending.
    if (type == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const QPointer<QWidget> left = std::exchange(m_focusLeft, nullptr);
        const bool programMove = (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && left
                                 && (!left->isEnabled() || !left->isVisible());
        if (byUser(reason) && !programMove && !runPendingFor(widget)) {
            if (reason == Qt::MouseFocusReason) {
                dropClickOn(widget);
            }
            return true;
        }
    }
    // A control that takes part and holds the focus got it from the program:
    // its first use, a key or a click, runs the check instead. A modifier
    // alone is no use, nor Escape, which cancels as it would have from the
    // control the program moved the focus from.
    if ((type == QEvent::KeyPress || type == QEvent::MouseButtonPress) && widget->hasFocus()
        && takesPartInChecks(widget)) {
        const bool noUse = type == QEvent::KeyPress && [key = static_cast<QKeyEvent *>(event)->key()] {
            return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
                   || key == Qt::Key_AltGr || key == Qt::Key_Escape;
        }();
        if (!noUse && !runPendingFor(widget)) {
            if (type == QEvent::MouseButtonPress)
                dropClickOn(widget);
            return true;
        }
    }
    // So does a click on a button that takes no focus.
    if (type == QEvent::MouseButtonPress && qobject_cast<QAbstractButton *>(widget) && widget->isEnabled()
        && !(widget->focusPolicy() & Qt::ClickFocus) && !runPendingFor(widget)) {
        dropClickOn(widget);
        return true;
    }
    return QLineEdit::eventFilter(watched, event);
}

void CheckedNumberEntry::focusInEvent(QFocusEvent *event)
{
    m_pending = false;
    m_focusLeft = nullptr;
    watchApplication(true);
    QLineEdit::focusInEvent(event);
    emit focusEntered();
    selectAll();
}

void CheckedNumberEntry::focusOutEvent(QFocusEvent *event)
{
    // What leaving does to the text is the program's, also when a key the
    // user pressed in the entry (Tab) moved the focus.
    const QScopedValueRollback<bool> programText(m_userEditing, false);
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    // Another window (a message box) taking the focus is no leaving.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    QWidget *target = QApplication::focusWidget();
    const bool inWindow = sameWindow(target);
    // A click has already moved the focus when the entry hears of it: the
    // check runs now, and a refusal takes the focus back and drops the click
    // (it is delivered once this returns). Tab and accelerators were checked
    // before the focus moved.
    if (reason == Qt::MouseFocusReason && inWindow && !allowLeavingFor(target)) {
        dropClickOn(target);
        return;
    }
    // Left by the user for a control exempt from checks: the check waits for
    // the first use of one that takes part.
    m_pending = check && byUser(reason) && inWindow && !takesPartInChecks(target);
    watchApplication(m_pending);
    if (m_decimals >= 0 && EnteredValue::IsNumeric(text())) {
        try {
            setText(FormatByDecimals(text().trimmed(), m_decimals));
        } catch (const AppError &) {
            // A number too large to rewrite stays as typed.
        }
    }
}
