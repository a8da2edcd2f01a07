/*
 * Adds to the generic checkout page a units column for the five analog inputs and keeps it in step
 * with their code boxes. Choosing the input type sets the instructions, the units heading and the
 * full scale, writes the type to inputs 1 to 4, and shows or hides input 5. Each refresh turns
 * every code box's text into units with ValueInUnits, at the full scale last chosen.
 */
#include "checkout/FormCheckoutAnalogFreqInputs.h"

#include "model/ClassOrvanta.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int AnalogInputs = 5;
// The type tag of input n, counting from 1: input 2's is 34.
int typeTag(int n) { return 32 + n; }
} // namespace

const QString FormCheckoutAnalogFreqInputs::CurrentInstructions =
    QStringLiteral("Verify Each Analog Input ranges from approximately -20mADC to +20mADC and the Freq Input ranges "
                   "from approximately 0Hz to 40kHz.");
const QString FormCheckoutAnalogFreqInputs::VoltageInstructions =
    QStringLiteral("Verify Each Analog Input ranges from approximately -10VDC(CCW) to 0VDC(Mid) to +10VDC(CW) and the "
                   "Freq Input ranges from approximately 0Hz to 40kHz.");

FormCheckoutAnalogFreqInputs::FormCheckoutAnalogFreqInputs(const CheckoutPageDescription &desc, WindowHost &host,
                                                           QWidget *parent)
    : CheckoutPage(desc, host, parent)
{
    QGridLayout *grid = columnGrid(0);
    CodeHeading = new QLabel(QStringLiteral("Code"), this);
    CodeHeading->setObjectName(QStringLiteral("Label2"));
    CodeHeading->setAlignment(Qt::AlignCenter);
    grid->addWidget(CodeHeading, 0, 1);
    LabelValueinUnits = new QLabel(this);
    LabelValueinUnits->setObjectName(QStringLiteral("LabelValueinUnits"));
    LabelValueinUnits->setAlignment(Qt::AlignCenter);
    grid->addWidget(LabelValueinUnits, 0, 2);
    for (int i = 0; i < AnalogInputs; ++i) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("TextValueinUnits(%1)").arg(i));
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        box->setMaximumWidth(80);
        box->setFocusPolicy(Qt::ClickFocus);
        // Each units box goes on the grid line of its own input's row, in column 2 beside the code
        // box, so it lines up whatever order the rows are described in.
        grid->addWidget(box, desc.rows.at(row(QStringLiteral("Analog Input %1").arg(i + 1))).line, 2);
        TextValueinUnits << box;
    }
    // The supplies stand beyond a vertical line.
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    // The line spans rows 0 to 7 in column 3.
    grid->addWidget(line, 0, 3, 8, 1);
}

QString FormCheckoutAnalogFreqInputs::ValueInUnits(const QString &codeText, int fullScale)
{
    bool ok = false;
    const double code = codeText.trimmed().toDouble(&ok);
    if (!ok)
        return QString();
    // A code of 2047 is full scale: code 1024 at a full scale of 10 gives 5.00, and -2047 at 20
    // gives -20.00. Surrounding spaces are ignored, and empty or non-numeric text yields an empty
    // string.
    return QString::number(code / 2047.0 * fullScale, 'f', 2);
}

void FormCheckoutAnalogFreqInputs::initialSelections()
{
    // Option 1 of group 0 is voltage, so the page opens in voltage mode with input 5 shown.
    selectOption(0, 1);
}

void FormCheckoutAnalogFreqInputs::optionChosen(int, int k)
{
    const bool voltage = k == 1;
    Instructions->setText(voltage ? VoltageInstructions : CurrentInstructions);
    LabelValueinUnits->setText(voltage ? QStringLiteral("Volts") : QStringLiteral("mAmps"));
    // Any option but 1 counts as current.
    InputFullScale = voltage ? 10 : 20;
    // The type of inputs 1 to 4; input 5 is a voltage input only.
    if (ClassOrvanta *d = device())
        for (int n = 1; n <= 4; ++n)
            d->setParamValue(typeTag(n), voltage ? 1 : 0);
    // Input 5's label, code box and units box follow the mode together, so no value shows without
    // its row.
    label(QStringLiteral("Analog Input 5"))->setVisible(voltage);
    box(QStringLiteral("Analog Input 5"))->setVisible(voltage);
    TextValueinUnits[AnalogInputs - 1]->setVisible(voltage);
}

void FormCheckoutAnalogFreqInputs::refreshOwn(ClassOrvanta &)
{
    for (int i = 0; i < AnalogInputs; ++i) {
        const QString units = ValueInUnits(box(QStringLiteral("Analog Input %1").arg(i + 1))->text(), InputFullScale);
        // A non-numeric code keeps the last units text, and setText runs only when the text
        // changed.
        if (!units.isEmpty() && TextValueinUnits[i]->text() != units)
            TextValueinUnits[i]->setText(units);
    }
}
