#include "checkout/CheckoutCatalog.h"

namespace CheckoutCatalog {

namespace {

using Row = CheckoutRowDescription;

QVector<CheckoutPageDescription> build()
{
    QVector<CheckoutPageDescription> pages;

    {
        CheckoutPageDescription p;
        p.formName = QStringLiteral("FormCheckoutDigInRelayOut");
        p.caption = QStringLiteral("Digital Inputs & Relay Outputs");
        p.presetFile = QStringLiteral("DigitalInputsRelayOutputs");
        p.instructionName = QStringLiteral("Label2");
        p.instructions = QStringLiteral("Activate each digital input and verify the associated Relay Output/Fan(s). "
                                        "Note that Digital Inputs 5-7 are not connected to an output.");
        for (int n = 1; n <= 7; ++n)
            p.rows << Row{QStringLiteral("DigitalInput%1").arg(n), 131 + n, QStringLiteral("Digital Input %1").arg(n), 0, n - 1};
        p.rows << Row{QStringLiteral("RunEnable"), 22, QStringLiteral("Run Enable"), 0, 7};
        // Relays 1 to 3 and the fans stand level with the inputs that drive them.
        for (int n = 1; n <= 3; ++n)
            p.rows << Row{QStringLiteral("Relay%1").arg(n), 164 + n, QStringLiteral("Relay Output %1").arg(n), 1, n - 1};
        p.rows << Row{QStringLiteral("Fans"), 410, QStringLiteral("Fan(s)"), 1, 3};
        pages << p;
    }
    {
        CheckoutPageDescription p;
        p.formName = QStringLiteral("FormCheckoutAnalogFreqInputs");
        p.caption = QStringLiteral("Analog & Frequency Inputs");
        p.presetFile = QStringLiteral("AnalogFreqInputs");
        p.instructionName = QStringLiteral("LabelInstructions");
        // Line 0 of the left column holds the headings.
        for (int n = 1; n <= 5; ++n)
            p.rows << Row{QStringLiteral("AnalogInput%1").arg(n), 138 + n, QStringLiteral("Analog Input %1").arg(n), 0, n};
        p.rows << Row{QStringLiteral("FreqInput"), 164, QStringLiteral("Freq Input"), 0, 6};
        const char *supplies[] = {"+12V Supply", "+15V Supply", "+24V Supply", "+3V Battery", "Line Voltage"};
        const char *names[] = {"Supply12V", "Supply15V", "Supply24V", "Battery", "LineVoltage"};
        for (int k = 0; k < 5; ++k)
            p.rows << Row{QLatin1String(names[k]), 171 + k, QLatin1String(supplies[k]), 1, k + 1};
        p.frames << CheckoutFrameDescription{QStringLiteral("FrameType"), QStringLiteral("Type"), 1, 7};
        p.optionGroups << CheckoutOptionGroupDescription{QStringLiteral("FrameType"), QStringLiteral("OptionType"), 0,
                                                         {QStringLiteral("Current"), QStringLiteral("Voltage")}, 0, {}};
        pages << p;
    }
    {
        CheckoutPageDescription p;
        p.formName = QStringLiteral("FormCheckoutAnalogFreqOutputs");
        p.caption = QStringLiteral("Analog & Frequency Outputs");
        p.presetFile = QStringLiteral("AnalogFreqOutputs");
        p.prefixCaptions = false;
        p.instructionName = QStringLiteral("LabelInstructions");
        p.instructions = QStringLiteral("Select each of the Analog and Frequency Output levels and verify output.");
        const QString frames[] = {QStringLiteral("FrameAnalogOutput1"), QStringLiteral("FrameAnalogOutput2"),
                                  QStringLiteral("FrameFrequencyOutput")};
        const QString captions[] = {QStringLiteral("Analog Output 1"), QStringLiteral("Analog Output 2"),
                                    QStringLiteral("Frequency Output")};
        const QStringList volts{QStringLiteral("+10.0 Volts"), QStringLiteral("+5.0 Volts"), QStringLiteral("0.0 Volts"),
                                QStringLiteral("-5.0 Volts"), QStringLiteral("-10.0 Volts")};
        const QStringList hertz{QStringLiteral("0 Hz"), QStringLiteral("500 Hz"), QStringLiteral("1000 Hz"),
                                QStringLiteral("1500 Hz"), QStringLiteral("2000 Hz")};
        const char *names[] = {"AnalogOutput1", "AnalogOutput2", "FrequencyOutput"};
        for (int f = 0; f < 3; ++f) {
            p.frames << CheckoutFrameDescription{frames[f], captions[f], f, 0};
            p.rows << Row{QLatin1String(names[f]), 168 + f, QStringLiteral("Status"), f, 0, frames[f], true};
            p.optionGroups << CheckoutOptionGroupDescription{frames[f], QStringLiteral("OptionLevel"), 5 * f,
                                                             f < 2 ? volts : hertz, 115 + f,
                                                             f < 2 ? QVector<int>{10000, 5000, 0, -5000, -10000}
                                                                   : QVector<int>{0, 2500, 5000, 7500, 10000}};
        }
        pages << p;
    }
    {
        CheckoutPageDescription p;
        p.formName = QStringLiteral("FormCheckoutFaults");
        p.caption = QStringLiteral("Faults");
        p.prefixCaptions = false;
        p.setsButtonState = false;
        p.instructionName = QStringLiteral("LabelInstructions");
        p.instructions = QStringLiteral("Verify that Heatsink Temperature is approximately room temperature (25-30C). "
                                        "Also verify that a Phase Loss Fault occurs when one phase is removed by the "
                                        "single breakers.");
        p.rows << Row{QStringLiteral("HeatsinkTemp"), 176, QStringLiteral("Heatsink Temp (C)"), 0, 0, {}, true};
        p.rows << Row{QStringLiteral("PresentFaults"), 255, QStringLiteral("Present Fault Status"), 0, 1, {}, true};
        p.rows << Row{QStringLiteral("LatchedFaults"), 304, QStringLiteral("Latched Fault Status"), 1, 1, {}, true};
        pages << p;
    }
    {
        CheckoutPageDescription p;
        p.formName = QStringLiteral("FormCheckoutFieldControl");
        p.caption = QStringLiteral("Field Control");
        p.presetFile = QStringLiteral("FieldControl");
        p.closeIsDefault = false;
        p.instructionName = QStringLiteral("LabelInstructions");
        p.instructions = QStringLiteral("Select each option and verify the Field Voltage is approximately equal to the "
                                        "Expected Field Voltage.");
        p.rows << Row{QStringLiteral("FieldConduction"), 330, QStringLiteral("Field Conduction"), 0, 0};
        p.rows << Row{QStringLiteral("FieldVoltage"), 335, QStringLiteral("Field Voltage"), 0, 1};
        p.rows << Row{QStringLiteral("FieldAmps"), 338, QStringLiteral("Field Amps"), 0, 2};
        p.frames << CheckoutFrameDescription{QStringLiteral("FrameLevel"), QStringLiteral("Field Level"), 1, 0};
        p.optionGroups << CheckoutOptionGroupDescription{
            QStringLiteral("FrameLevel"), QStringLiteral("OptionLevel"), 0,
            {QStringLiteral("67%"), QStringLiteral("46%"), QStringLiteral("28%"), QStringLiteral("0%")}, 330,
            {6700, 4600, 2800, 0}};
        pages << p;
    }
    {
        CheckoutPageDescription p;
        p.formName = QStringLiteral("FormCheckoutArmIScaling");
        p.caption = QStringLiteral("Armature Current Scaling");
        p.presetFile = QStringLiteral("ArmIScaling");
        p.closeIsDefault = false;
        p.instructionName = QStringLiteral("Label2");
        p.instructions = QStringLiteral("Start Drive. Increase external pot until Armature IFB is 0.5VDC. Set Current "
                                        "Scaling to 20% above. Armature IFB should increase to 2.5VDC. Stop Drive.");
        p.frames << CheckoutFrameDescription{QStringLiteral("FrameCurrentScale"), QStringLiteral("Current Scaling"), 0, 0};
        p.rows << Row{QStringLiteral("MotorCurrent"), 123, QStringLiteral("Nameplate Motor I"), 0, 0,
                      QStringLiteral("FrameCurrentScale"), true};
        p.rows << Row{QStringLiteral("OpenLoopSetpoint"), 105, QStringLiteral("Open Loop Setpoint"), 0, 1, {}, true};
        p.rows << Row{QStringLiteral("CurrentFeedback"), 102, QStringLiteral("Current Feedback"), 0, 2,
                      QStringLiteral("FrameCurrentScale")};
        p.optionGroups << CheckoutOptionGroupDescription{QStringLiteral("FrameCurrentScale"),
                                                         QStringLiteral("OptionCurrentScale"), 0,
                                                         {QStringLiteral("100%"), QStringLiteral("20%")}, 0, {}};
        pages << p;
    }
    {
        CheckoutPageDescription p;
        p.formName = QStringLiteral("FormCheckoutFoldbackOverCurrent");
        p.caption = QStringLiteral("Foldback & OverCurrent");
        p.presetFile = QStringLiteral("FoldbackOverCurrent");
        const struct { const char *name; int tag; const char *caption; } rows[] = {
            {"MotorCurrent", 123, "Nameplate Motor I"}, {"FoldbackTime", 251, "Foldback Time"},
            {"OvercurrentTime", 253, "Overcurrent Time"}, {"DriveModel", 411, "Drive Model"},
            {"FinalIDemand", 101, "Final I Demand"}, {"ArmatureAmps", 114, "Armature Amps"},
            {"FoldbackStatus", 252, "Foldback Status"}};
        for (int i = 0; i < 7; ++i)
            p.rows << Row{QLatin1String(rows[i].name), rows[i].tag, QLatin1String(rows[i].caption), 0, i};
        pages << p;
    }
    {
        CheckoutPageDescription p;
        p.formName = QStringLiteral("FormCheckoutVelocityFeedback");
        p.caption = QStringLiteral("Velocity Feedback Scaling");
        p.presetFile = QStringLiteral("VelocityFeedbackScaling");
        p.instructionName = QStringLiteral("LabelInstructions");
        p.instructions = QStringLiteral("Drive must be in Stop mode to select Feedback.");
        p.rows << Row{QStringLiteral("ArmatureFeedback"), 194, QStringLiteral("AFB"), 0, 0};
        p.rows << Row{QStringLiteral("TachometerFeedback"), 195, QStringLiteral("TFB"), 0, 1};
        p.rows << Row{QStringLiteral("EncoderFeedback"), 196, QStringLiteral("EFB"), 0, 2};
        p.frames << CheckoutFrameDescription{QStringLiteral("FrameTachometerType"), QStringLiteral("Tachometer Type"), 1, 0};
        p.frames << CheckoutFrameDescription{QStringLiteral("FrameFeedbackSelect"), QStringLiteral("Feedback Select"), 1, 1};
        p.optionGroups << CheckoutOptionGroupDescription{QStringLiteral("FrameTachometerType"),
                                                         QStringLiteral("OptionTachometerType"), 0,
                                                         {QStringLiteral("DC"), QStringLiteral("AC")}, 127, {0, 1}};
        p.optionGroups << CheckoutOptionGroupDescription{
            QStringLiteral("FrameFeedbackSelect"), QStringLiteral("OptionFeedbackSelect"), 0,
            {QStringLiteral("AFB"), QStringLiteral("TFB"), QStringLiteral("EFB")}, 197, {0, 1, 2}};
        pages << p;
    }
    return pages;
}

} // namespace

const QVector<CheckoutPageDescription> &all()
{
    static const QVector<CheckoutPageDescription> pages = build();
    return pages;
}

const CheckoutPageDescription *find(const QString &formName)
{
    for (const CheckoutPageDescription &p : all())
        if (p.formName == formName)
            return &p;
    return nullptr;
}

} // namespace CheckoutCatalog
