#include "ui/CheckedNumberEntry.h"

#include "model/EnteredValueChecks.h"
#include "model/Global.h"
#include "platform/AppError.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

namespace {

// Set to false on a control whose taking the focus must not run checks.
constexpr const char *TakesPartProperty = "dravixTakesPartInChecks";

} // namespace

CheckedNumberEntry::CheckedNumberEntry(QWidget *parent)
    : QLineEdit(parent)
{
}

CheckedNumberEntry::~CheckedNumberEntry()
{
    watchApplication(false);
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
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            if (!allowLeavingFor(tabTarget(forward)))
                return true;
        }
    }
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
    // A button's accelerator key: checked before the button takes the focus.
    if (type == QEvent::Shortcut && hasFocus() && widget != this && widget->window() == window()
        && !allowLeavingFor(widget))
        return true;
    return QLineEdit::eventFilter(watched, event);
}

void CheckedNumberEntry::focusInEvent(QFocusEvent *event)
{
    watchApplication(true);
    QLineEdit::focusInEvent(event);
    emit focusEntered();
    selectAll();
}

void CheckedNumberEntry::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Another window (a message box) taking the focus is no leaving.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // A click has already moved the focus when the entry hears of it: the
    // check runs now, and a refusal takes the focus back and drops the click
    // (it is delivered once this returns).
    if (event->reason() == Qt::MouseFocusReason) {
        QWidget *target = QApplication::focusWidget();
        if (target && target->window() == window() && !allowLeavingFor(target)) {
            m_dropClicksOn = target;
            QTimer::singleShot(0, this, [this] { m_dropClicksOn = nullptr; });
            return;
        }
    }
    watchApplication(false);
    if (m_decimals >= 0 && EnteredValue::IsNumeric(text())) {
        try {
            setText(FormatByDecimals(text().trimmed(), m_decimals));
        } catch (const AppError &) {
            // A number too large to rewrite stays as typed.
        }
    }
}
