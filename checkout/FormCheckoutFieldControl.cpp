/*
 * Adds an expected-voltage box to the level frame and fills it from the option chosen.
 */
#include "checkout/FormCheckoutFieldControl.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

// Indexed by option: option 0 is 150.0 Volts and option 3 is 0.0 Volts.
const QStringList FormCheckoutFieldControl::ExpectedVoltages{
    QStringLiteral("150.0 Volts"), QStringLiteral("100.0 Volts"), QStringLiteral("50.0 Volts"), QStringLiteral("0.0 Volts")};

FormCheckoutFieldControl::FormCheckoutFieldControl(const CheckoutPageDescription &desc, WindowHost &host, QWidget *parent)
    : CheckoutPage(desc, host, parent)
{
    QGridLayout *grid = frameGrid(QStringLiteral("FrameLevel"));
    LabelExpectedVoltage = new QLabel(QStringLiteral("Expected Voltage"), frame(QStringLiteral("FrameLevel")));
    LabelExpectedVoltage->setObjectName(QStringLiteral("LabelExpectedVoltage(0)"));
    TextExpectedVoltage = new QLineEdit(frame(QStringLiteral("FrameLevel")));
    TextExpectedVoltage->setObjectName(QStringLiteral("TextExpectedVoltage"));
    TextExpectedVoltage->setReadOnly(true);
    TextExpectedVoltage->setMaximumWidth(110);
    TextExpectedVoltage->setFocusPolicy(Qt::ClickFocus);
    grid->addWidget(LabelExpectedVoltage, 0, 1);
    // The label sits over the box in column 1 of the FrameLevel grid.
    grid->addWidget(TextExpectedVoltage, 1, 1);
}

void FormCheckoutFieldControl::initialSelections()
{
    selectOption(0, 0);
}

// An option beyond 3 gets an empty string from QStringList::value, which clears the box.
void FormCheckoutFieldControl::optionChosen(int, int k)
{
    // Shown also when the device refused the level.
    TextExpectedVoltage->setText(ExpectedVoltages.value(k));
}
