/*
 * Counts whole seconds of running with a one-second timer that each refresh starts or stops,
 * depending on the drive's stop mode. The count is held in a static so it outlasts the page, while
 * the timer belongs to the page and is stopped when the page unloads.
 */
#include "checkout/FormCheckoutFoldbackOverCurrent.h"

#include "model/ClassOrvanta.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

quint32 FormCheckoutFoldbackOverCurrent::RunSeconds = 0;

FormCheckoutFoldbackOverCurrent::FormCheckoutFoldbackOverCurrent(const CheckoutPageDescription &desc, WindowHost &host,
                                                                 QWidget *parent)
    : CheckoutPage(desc, host, parent)
{
    LabelSeconds = new QLabel(QStringLiteral("Seconds"), this);
    LabelSeconds->setObjectName(QStringLiteral("LabelSeconds"));
    LabelSeconds->setAlignment(Qt::AlignCenter);
    TextSeconds = new QLineEdit(this);
    TextSeconds->setObjectName(QStringLiteral("TextSeconds"));
    TextSeconds->setReadOnly(true);
    TextSeconds->setAlignment(Qt::AlignRight);
    TextSeconds->setMaximumWidth(80);
    TextSeconds->setFocusPolicy(Qt::ClickFocus);
    QGridLayout *grid = columnGrid(0);
    grid->addWidget(LabelSeconds, 0, 2);
    grid->addWidget(TextSeconds, 1, 2);
    // The timer ticks once per second, and each tick adds one to RunSeconds.
    TimerSeconds.setInterval(1000);
    connect(&TimerSeconds, &QTimer::timeout, this, &FormCheckoutFoldbackOverCurrent::TimerSeconds_Timer);
}

void FormCheckoutFoldbackOverCurrent::TimerSeconds_Timer()
{
    ++RunSeconds;
}

void FormCheckoutFoldbackOverCurrent::refreshOwn(ClassOrvanta &device)
{
    if (device.InStopMode()) {
        TimerSeconds.stop();
        // Stopping clears the count, so the next run starts from 0.
        RunSeconds = 0;
    } else if (!TimerSeconds.isActive()) {
        // A running count keeps its second.
        TimerSeconds.start();
    }
    // The box is written only when the number changed.
    const QString text = QString::number(RunSeconds);
    if (TextSeconds->text() != text)
        TextSeconds->setText(text);
}

void FormCheckoutFoldbackOverCurrent::unloadOwn()
{
    // RunSeconds keeps its value, but with the timer stopped it does not advance while the page is
    // closed.
    TimerSeconds.stop();
}
