/*
 * Holds the description of every checkout page, built once in build(). The R helper and designated
 * initializers describe each page's rows, frames and option groups. check() stops the program if a
 * page repeats a row name or places a row or an option group in a frame the page doesn't declare.
 * all() keeps the table in a function-local static, filled on its first call. find() returns a
 * pointer into that table, and the pointer stays valid because the table is never changed
 * afterwards.
 */
#include "checkout/CheckoutCatalog.h"

#include <QSet>

namespace CheckoutCatalog {

namespace {

// A row: its name, tag, design caption and place (column, line).
CheckoutRowDescription R(const char *name, int tag, const char *caption, int column, int line)
{
    // Every other field keeps its default. in(), nameAfterBox() and typed() return changed copies,
    // so they chain onto R(...).
    return CheckoutRowDescription{.name = QLatin1String(name), .tag = tag, .caption = QLatin1String(caption),
                                  .column = column, .line = line};
}

// Stops the program on an entry that cannot work: a row name given twice, a
// frame that is not there.
void check(const CheckoutPageDescription &p)
{
    // names holds the row names seen so far; frames holds every frame the page declares.
    QSet<QString> names, frames;
    for (const CheckoutFrameDescription &f : p.frames)
        frames.insert(f.name);
    for (const CheckoutRowDescription &r : p.rows) {
        // Names must be unique because lookups by name (rowIndex) return the first match, which
        // would hide a second row of that name.
        if (names.contains(r.name))
            qFatal("%s: the row name \"%s\" is given twice", qPrintable(p.formName), qPrintable(r.name));
        names.insert(r.name);
        // An empty frame means the row stands in its column's grid. A named frame that is missing
        // would give the page no grid, and the row would go unplaced.
        if (!r.frame.isEmpty() && !frames.contains(r.frame))
            qFatal("%s: row \"%s\" stands in no frame \"%s\"", qPrintable(p.formName), qPrintable(r.name), qPrintable(r.frame));
    }
    // Option groups have no column to fall back on, so their frame must always exist.
    for (const CheckoutOptionGroupDescription &g : p.optionGroups)
        if (!frames.contains(g.frame))
            qFatal("%s: options %s stand in no frame \"%s\"", qPrintable(p.formName), qPrintable(g.optionName), qPrintable(g.frame));
}

QVector<CheckoutPageDescription> build()
{
    // Captions and levels pair by index: option k of an analog output writes voltLevels[k], so
    // "+5.0 Volts" writes 5000.
    const QStringList volts{"+10.0 Volts", "+5.0 Volts", "0.0 Volts", "-5.0 Volts", "-10.0 Volts"};
    const QStringList hertz{"0 Hz", "500 Hz", "1000 Hz", "1500 Hz", "2000 Hz"};
    const QVector<int> voltLevels{10000, 5000, 0, -5000, -10000};
    // 10000 is 2000 Hz, so 500 Hz is 10000 * 500 / 2000 = 2500.
    const QVector<int> hertzLevels{0, 2500, 5000, 7500, 10000};

    // Each option becomes optionName(first + k). The three output groups share OptionLevel, so
    // their offsets 0, 5 and 10 give OptionLevel(0) to (4), (5) to (9) and (10) to (14). For Field
    // Level, option 1 writes 4600 to tag 330.
    QVector<CheckoutPageDescription> pages{
        {.formName = "FormCheckoutDigInRelayOut", .caption = "Digital Inputs & Relay Outputs",
         .presetFile = "DigitalInputsRelayOutputs",
         .instructionName = "Label2",
         .instructions = "Activate each digital input and verify the associated Relay Output/Fan(s). Note that "
                         "Digital Inputs 5-7 are not connected to an output.",
         // Relays 1 to 3 and the fans stand level with the inputs that drive
         // them, their boxes facing the inputs' boxes.
         .rows = {R("Digital Input 1", 132, "Digital Input 1", 0, 0), R("Digital Input 2", 133, "Digital Input 2", 0, 1),
                  R("Digital Input 3", 134, "Digital Input 3", 0, 2), R("Digital Input 4", 135, "Digital Input 4", 0, 3),
                  R("Digital Input 5", 136, "Digital Input 5", 0, 4), R("Digital Input 6", 137, "Digital Input 6", 0, 5),
                  R("Digital Input 7", 138, "Digital Input 7", 0, 6), R("Run Enable", 22, "Run Enable", 0, 7),
                  R("Relay Output 1", 165, "Relay Output 1", 1, 0).nameAfterBox(),
                  R("Relay Output 2", 166, "Relay Output 2", 1, 1).nameAfterBox(),
                  R("Relay Output 3", 167, "Relay Output 3", 1, 2).nameAfterBox(), R("Fans", 410, "Fan(s)", 1, 3).nameAfterBox()}},

        {.formName = "FormCheckoutAnalogFreqInputs", .caption = "Analog & Frequency Inputs",
         .presetFile = "AnalogFreqInputs",
         .instructionName = "LabelInstructions",
         // Line 0 of the left column holds the headings.
         .rows = {R("Analog Input 1", 139, "Analog Input 1", 0, 1), R("Analog Input 2", 140, "Analog Input 2", 0, 2),
                  R("Analog Input 3", 141, "Analog Input 3", 0, 3), R("Analog Input 4", 142, "Analog Input 4", 0, 4),
                  R("Analog Input 5", 143, "Analog Input 5", 0, 5), R("Freq Input", 164, "Freq Input", 0, 6),
                  R("+12V Supply", 171, "+12V Supply", 1, 1), R("+15V Supply", 172, "+15V Supply", 1, 2),
                  R("+24V Supply", 173, "+24V Supply", 1, 3), R("+3V Battery", 174, "+3V Battery", 1, 4),
                  R("Line Voltage", 175, "Line Voltage", 1, 5)},
         .frames = {{.name = "FrameType", .caption = "Type", .column = 1, .line = 7}},
         .optionGroups = {{.frame = "FrameType", .optionName = "OptionType", .captions = {"Current", "Voltage"}}}},

        {.formName = "FormCheckoutAnalogFreqOutputs", .caption = "Analog & Frequency Outputs",
         .presetFile = "AnalogFreqOutputs",
         .prefixCaptions = false,
         .instructionName = "LabelInstructions",
         .instructions = "Select each of the Analog and Frequency Output levels and verify output.",
         .rows = {R("Analog Output 1", 168, "Status", 0, 0).in("FrameAnalogOutput1").typed(),
                  R("Analog Output 2", 169, "Status", 1, 0).in("FrameAnalogOutput2").typed(),
                  R("Frequency Output", 170, "Status", 2, 0).in("FrameFrequencyOutput").typed()},
         .frames = {{.name = "FrameAnalogOutput1", .caption = "Analog Output 1", .column = 0},
                    {.name = "FrameAnalogOutput2", .caption = "Analog Output 2", .column = 1},
                    {.name = "FrameFrequencyOutput", .caption = "Frequency Output", .column = 2}},
         // Aux 1 to Aux 3 feed the outputs; 10000 is full scale (+10.0 V, 2000 Hz).
         .optionGroups = {{.frame = "FrameAnalogOutput1", .optionName = "OptionLevel", .first = 0, .captions = volts,
                           .tag = 115, .values = voltLevels},
                          {.frame = "FrameAnalogOutput2", .optionName = "OptionLevel", .first = 5, .captions = volts,
                           .tag = 116, .values = voltLevels},
                          {.frame = "FrameFrequencyOutput", .optionName = "OptionLevel", .first = 10, .captions = hertz,
                           .tag = 117, .values = hertzLevels}}},

        {.formName = "FormCheckoutFaults", .caption = "Faults",
         .prefixCaptions = false,
         .setsButtonState = false,
         .instructionName = "LabelInstructions",
         .instructions = "Verify that Heatsink Temperature is approximately room temperature (25-30C). Also verify "
                         "that a Phase Loss Fault occurs when one phase is removed by the single breakers.",
         // Each fault word's list stands on the line below it.
         .rows = {R("Heatsink Temp", 176, "Heatsink Temp (C)", 0, 0).typed(),
                  R("Present Fault Status", 255, "Present Fault Status", 0, 1).typed(),
                  R("Latched Fault Status", 304, "Latched Fault Status", 1, 1).typed()}},

        {.formName = "FormCheckoutFieldControl", .caption = "Field Control",
         .presetFile = "FieldControl",
         .closeIsDefault = false,
         .instructionName = "LabelInstructions",
         .instructions = "Select each option and verify the Field Voltage is approximately equal to the Expected "
                         "Field Voltage.",
         .rows = {R("Field Conduction", 330, "Field Conduction", 0, 0), R("Field Voltage", 335, "Field Voltage", 0, 1),
                  R("Field Amps", 338, "Field Amps", 0, 2)},
         .frames = {{.name = "FrameLevel", .caption = "Field Level", .column = 1}},
         .optionGroups = {{.frame = "FrameLevel", .optionName = "OptionLevel", .captions = {"67%", "46%", "28%", "0%"},
                           .tag = 330, .values = {6700, 4600, 2800, 0}}}},

        {.formName = "FormCheckoutArmIScaling", .caption = "Armature Current Scaling",
         .presetFile = "ArmIScaling",
         .closeIsDefault = false,
         .instructionName = "Label2",
         .instructions = "Start Drive. Increase external pot until Armature IFB is 0.5VDC. Set Current Scaling to 20% "
                         "above. Armature IFB should increase to 2.5VDC. Stop Drive.",
         .rows = {R("Nameplate Motor I", 123, "Nameplate Motor I", 0, 0).in("FrameCurrentScale").typed(),
                  R("Open Loop Setpoint", 105, "Open Loop Setpoint", 0, 1).typed(),
                  R("Current Feedback", 102, "Current Feedback", 0, 2).in("FrameCurrentScale")},
         .frames = {{.name = "FrameCurrentScale", .caption = "Current Scaling", .column = 0, .line = 0}},
         .optionGroups = {{.frame = "FrameCurrentScale", .optionName = "OptionCurrentScale", .captions = {"100%", "20%"}}}},

        {.formName = "FormCheckoutFoldbackOverCurrent", .caption = "Foldback & OverCurrent",
         .presetFile = "FoldbackOverCurrent",
         .rows = {R("Nameplate Motor I", 123, "Nameplate Motor I", 0, 0), R("Foldback Time", 251, "Foldback Time", 0, 1),
                  R("Overcurrent Time", 253, "Overcurrent Time", 0, 2), R("Drive Model", 411, "Drive Model", 0, 3),
                  R("Final I Demand", 101, "Final I Demand", 0, 4), R("Armature Amps", 114, "Armature Amps", 0, 5),
                  R("Foldback Status", 252, "Foldback Status", 0, 6)}},

        {.formName = "FormCheckoutVelocityFeedback", .caption = "Velocity Feedback Scaling",
         .presetFile = "VelocityFeedbackScaling",
         .instructionName = "LabelInstructions",
         .instructions = "Drive must be in Stop mode to select Feedback.",
         .rows = {R("AFB", 194, "AFB", 0, 0), R("TFB", 195, "TFB", 0, 1), R("EFB", 196, "EFB", 0, 2)},
         .frames = {{.name = "FrameTachometerType", .caption = "Tachometer Type", .column = 1, .line = 0},
                    {.name = "FrameFeedbackSelect", .caption = "Feedback Select", .column = 1, .line = 1}},
         .optionGroups = {{.frame = "FrameTachometerType", .optionName = "OptionTachometerType", .captions = {"DC", "AC"},
                           .tag = 127, .values = {0, 1}},
                          {.frame = "FrameFeedbackSelect", .optionName = "OptionFeedbackSelect",
                           .captions = {"AFB", "TFB", "EFB"}, .tag = 197, .values = {0, 1, 2}}}},
    };
    // Runs before the table is returned, so a bad entry stops the program on the first call to
    // all().
    for (const CheckoutPageDescription &p : pages)
        check(p);
    return pages;
}

} // namespace

const QVector<CheckoutPageDescription> &all()
{
    // The function-local static is built on the first call, and that first build is thread-safe.
    static const QVector<CheckoutPageDescription> pages = build();
    return pages;
}

const CheckoutPageDescription *find(const QString &formName)
{
    // A linear search that returns the first page with that form name.
    for (const CheckoutPageDescription &p : all())
        if (p.formName == formName)
            return &p;
    return nullptr;
}

} // namespace CheckoutCatalog
