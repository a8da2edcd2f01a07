/*
 * Adds two arrow buttons beside the open-loop setpoint, and writes the nameplate current when a
 * scale option is chosen. Both paths write straight to the current device's parameters, and both
 * do nothing when there is no device.
 */
#include "checkout/FormCheckoutArmIScaling.h"

#include "model/ClassOrvanta.h"
#include "model/Tags.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

FormCheckoutArmIScaling::FormCheckoutArmIScaling(const CheckoutPageDescription &desc, WindowHost &host, QWidget *parent)
    : CheckoutPage(desc, host, parent)
{
    auto *updown = new QWidget(this);
    updown->setObjectName(QStringLiteral("UpDown1"));
    auto *arrows = new QVBoxLayout(updown);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    UpDown1Up = new QToolButton(updown);
    UpDown1Up->setObjectName(QStringLiteral("UpDown1Up"));
    UpDown1Up->setArrowType(Qt::UpArrow);
    UpDown1Up->setToolTip(QStringLiteral("+%1").arg(Step));
    UpDown1Down = new QToolButton(updown);
    UpDown1Down->setObjectName(QStringLiteral("UpDown1Down"));
    UpDown1Down->setArrowType(Qt::DownArrow);
    UpDown1Down->setToolTip(QStringLiteral("-%1").arg(Step));
    // A fixed 20 x 12 px size and zero spacing stack the arrows as one small spin control.
    for (QToolButton *b : {UpDown1Up, UpDown1Down}) {
        b->setFixedSize(20, 12);
        arrows->addWidget(b);
    }
    connect(UpDown1Up, &QToolButton::clicked, this, [this] { UpDown1_Click(true); });
    connect(UpDown1Down, &QToolButton::clicked, this, [this] { UpDown1_Click(false); });
    const CheckoutRowDescription &setpoint = desc.rows.at(row(QStringLiteral("Open Loop Setpoint")));
    // The arrows go in column 2 of the setpoint row's own column grid, aligned left.
    columnGrid(setpoint.column)->addWidget(updown, setpoint.line, 2, Qt::AlignLeft);
}

qint32 FormCheckoutArmIScaling::MotorCurrentFor(int option, qint32 driveCurrent)
{
    // Any option other than 0 takes a fifth, rounded to the nearest whole number: a drive current
    // of 123 gives 24.6, which is written as 25. A whole number divided by 5 never ends in exactly
    // .5, so no ties arise.
    return option == 0 ? driveCurrent : qint32(std::nearbyint(driveCurrent / 5.0));
}

void FormCheckoutArmIScaling::initialSelections()
{
    selectOption(0, 0);
}

void FormCheckoutArmIScaling::optionChosen(int, int k)
{
    // The drive current is read fresh at each choice, so the nameplate value follows the drive's
    // present rating.
    if (ClassOrvanta *d = device())
        d->setParamValue(tag(QStringLiteral("Nameplate Motor I")), MotorCurrentFor(k, d->ParamValue(TagDriveCurrent)));
}

void FormCheckoutArmIScaling::UpDown1_Click(bool up)
{
    // Beyond the tag's limits the device refuses with its message.
    const int setpoint = tag(QStringLiteral("Open Loop Setpoint"));
    // The live value is read, changed and written back: 40 becomes 45 with the up arrow or 35 with
    // the down arrow.
    if (ClassOrvanta *d = device())
        d->setParamValue(setpoint, d->ParamValue(setpoint) + (up ? Step : -Step));
}
