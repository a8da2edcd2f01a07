#include "app/ParentBlock.h"

#include "model/ClassOrvanta.h"

#include <limits>

namespace ParentBlock {

namespace {

struct SingleRow {
    const char *block;
    const char *form;
};

// Block names of the factory table and the single windows that show them.
// The drive clock's block ("Date/Time") has no row: its window is reached
// from the Blocks menu only.
const SingleRow singleRows[] = {
    {"Accel/Decel", "FormAccelDecel"},
    {"Aux Params", "FormAux"},
    {"Aux PI", "FormAuxPI"},
    {"Calibration", "FormCalibration"},
    {"CTCW", "FormCTCW"},
    {"Current Loop", "FormCurrentLoop"},
    {"Diagnostics", "FormDiagnostics"},
    {"Fault Log", "FormFaultLog"},
    {"Fault Logic", "FormFaultLogic"},
    {"Field Crossover", "FormFieldCrossover"},
    {"Field Loop", "FormFieldLoop"},
    {"F/D Output", "FormFreqDigOutput"},
    {"Frequency Input", "FormFreqInput"},
    {"General Params", "FormGeneralParams"},
    {"MinMax", "FormMinMax"},
    {"MOP", "FormMOP"},
    {"Setpoints", "FormSetpoints"},
    {"Setpoint Sum", "FormSetpointSum"},
    {"Start/Stop Logic", "FormStartStopLogic"},
    {"System", "FormSystem"},
    {"Timer", "FormTimer"},
    {"Velocity Loop", "FormVelocityLoop"},
    {"Winder Speed Calc", "FormWinderSpeedCalculator"},
    {"Zero Speed", "FormZeroSpeedLogic"},
};

struct NumberedRow {
    const char *prefix;
    const char *form;
    int first;
    int last;
};

const NumberedRow numberedRows[] = {
    {"Analog Input ", "FormAnalogInputs", 1, 5},
    {"Analog Output ", "FormAnalogOutputs", 1, 2},
    {"Digital Input ", "FormDigitalInputs", 1, 7},
    {"Relay Output ", "FormRelayOutputs", 1, 3},
    {"Threshold ", "FormThresholds", 0, 1},
};

const QString InternalLinks = QStringLiteral("Internal Links");

} // namespace

QString numberedCaption(const QString &prefix, int number)
{
    if (prefix == QLatin1String("Threshold "))
        return prefix + (number == 0 ? QStringLiteral("A") : QStringLiteral("B"));
    return prefix + QString::number(number);
}

QString numberedPrefix(const QString &formName)
{
    for (const NumberedRow &row : numberedRows)
        if (formName == QLatin1String(row.form))
            return QLatin1String(row.prefix);
    return QString();
}

ParentBlockTarget windowForBlockName(const QString &block)
{
    ParentBlockTarget target;
    for (const SingleRow &row : singleRows)
        if (block == QLatin1String(row.block)) {
            target.kind = ParentBlockTarget::Single;
            target.formName = QLatin1String(row.form);
            return target;
        }
    for (const NumberedRow &row : numberedRows)
        for (int n = row.first; n <= row.last; ++n) {
            const QString caption = numberedCaption(QLatin1String(row.prefix), n);
            if (block == caption) {
                target.kind = ParentBlockTarget::Numbered;
                target.formName = QLatin1String(row.form);
                target.prefix = QLatin1String(row.prefix);
                target.caption = caption;
                target.number = n;
                return target;
            }
        }
    return target;
}

ParentBlockTarget ParentBlockOf(const ClassOrvanta &device, qint16 tag)
{
    const int tableSize = device.ParamCountSoftware();
    int current = tag;
    // Each pass either ends or moves one link further; a table of N tags has
    // fewer than N links, so N passes walk any chain that does not loop.
    for (int step = 0; step <= tableSize; ++step) {
        if (current < 0 || current >= tableSize)
            return {};
        const QString block = device.ParamBlock(current);
        if (block != InternalLinks)
            return windowForBlockName(block);
        const int sourceSelector = current - 1;
        if (sourceSelector < 0)
            return {};
        const qint32 linked = device.ParamValue(sourceSelector);
        if (linked < std::numeric_limits<qint16>::min() || linked > std::numeric_limits<qint16>::max())
            return {};
        current = linked;
    }
    return {};
}

} // namespace ParentBlock
