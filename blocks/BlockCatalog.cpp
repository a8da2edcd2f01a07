/*
 * Builds the table of block window descriptions once and answers lookups against it. build()
 * assembles each entry from small row and switch helpers, in Blocks menu order. resolved() then
 * fills in row names and turns the rows named by switch pictures and standing orders into indices,
 * stopping the program on a duplicate or unknown name. all() keeps the result in a function-local
 * static built on first use, and find(), forBlockName() and showAllOrder() read from it. The
 * BlockDescription methods derive per-instance captions and tags from an entry's fields.
 */
#include "blocks/BlockCatalog.h"

#include <QHash>
#include <algorithm>

// Returns a copy with only the name replaced. This lets a window show the same tag twice:
// resolveNames aborts on two rows with one name, so the second copy needs its own name, as Current
// Loop's mirrored tag 99 shows.
BlockRowDescription BlockRowDescription::named(const char *rowName) const
{
    BlockRowDescription r = *this;
    r.name = QString::fromUtf8(rowName);
    return r;
}

// Returns a copy with only the owning block set, so the row keeps its tag and caption but is
// marked as shown from a neighbouring block.
BlockRowDescription BlockRowDescription::from(const char *blockName) const
{
    BlockRowDescription r = *this;
    r.block = QString::fromUtf8(blockName);
    return r;
}

// Linear search that returns the first row whose name matches exactly (case-sensitive). Once
// resolveNames has run, names are unique, so the first match is the only one.
int BlockDescription::rowIndex(QStringView rowName) const
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).name == rowName)
            return i;
    return -1;
}

// In letter mode the letter is the code of 'A' plus n, so 0 gives "A" and 1 gives "B". Otherwise n
// is written as a decimal number.
QString BlockDescription::instanceText(int n) const
{
    if (letterInstances)
        return QString(QChar(QLatin1Char('A').unicode() + n));
    return QString::number(n);
}

QString BlockDescription::captionOf(int instance) const
{
    // A single window ignores the instance. A numbered one appends the instance text to its
    // prefix, e.g. "Threshold " + "A" gives "Threshold A", and "Analog Input " + "3" gives "Analog
    // Input 3".
    return numbered ? caption + instanceText(instance) : caption;
}

// An out-of-range row index gives -1, the same as the link label, so callers cannot tell the two
// apart by the result alone.
int BlockDescription::rowTag(int row, int instance) const
{
    if (row < 0 || row >= rows.size())
        return -1;
    const BlockRowDescription &r = rows.at(row);
    switch (r.kind) {
    case BlockRowDescription::Fixed:
        return r.value;
    case BlockRowDescription::NPlus:
        // Analog Input 3's Status row is N(138), so its tag is 3 + 138 = 141.
        return instance + r.value;
    case BlockRowDescription::BasePlus:
        // baseTags is indexed from the first instance. For Threshold B (instance 1, firstInstance
        // 0) the Output row B(5) gives baseTags[1] = 183, plus 5, which is 188. QVector::value
        // yields 0 for a missing index, which leaves just the offset.
        return baseTags.value(instance - firstInstance) + r.value;
    case BlockRowDescription::LinkLabel:
        break;
    }
    return -1;
}

// Subtracts one for the last index, and one more when the final row is a link label. A Digital
// Input window's 5 rows, ending in a link label, give 3. An empty row list gives -1.
int BlockDescription::lastTaggedRow() const
{
    return int(rows.size()) - (hasLinkLabel() ? 2 : 1);
}

// rowOrder is used only when it names exactly as many rows as the window has, as Fault Logic's
// nine do. Any other size falls back to list order 0, 1, 2, and so on.
QVector<int> BlockDescription::displayOrder() const
{
    if (rowOrder.size() == rows.size())
        return rowOrder;
    QVector<int> order;
    for (int i = 0; i < rows.size(); ++i)
        order << i;
    return order;
}

// A window without a preset yields an empty list, so the wizard selects nothing.
QStringList IOTutorantPreset::options(int instance, qint32 tag90) const
{
    if (!present)
        return {};
    // Formats each option as "Name(index)", e.g. "OptionInput(2)".
    const auto option = [](const char *name, int index) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index); };
    // The first two options are always the direction, then the type. The type option's name
    // depends on the direction: 0 selects the input type list, any other value the output type
    // list.
    QStringList list{option("OptionInputsOutputs", inputsOutputs),
                     option(inputsOutputs == 0 ? "OptionInputType" : "OptionOutputType", typeOption)};
    switch (number) {
    case NoNumber:
        break;
    // Instances start at 1 while the wizard's list starts at 0, hence the minus one. Digital Input
    // 3, io(0, 1, InstanceInput), yields "OptionInputsOutputs(0)", "OptionInputType(1)",
    // "OptionInput(2)".
    case InstanceInput:
        list << option("OptionInput", instance - 1);
        break;
    case InstanceOutput:
        list << option("OptionOutput", instance - 1);
        break;
    case FreqDigMode:
        // Any non-zero value of tag 90 counts as 1, whatever its magnitude.
        list << option("OptionFreqDigMode", tag90 != 0 ? 1 : 0);
        break;
    }
    return list;
}

namespace BlockCatalog {

namespace {

// F, N and B fill only kind, value and caption, leaving name and block empty. resolveNames then
// names the row after its caption.
BlockRowDescription F(int tag, const char *caption) { return {BlockRowDescription::Fixed, tag, QString::fromUtf8(caption)}; }
BlockRowDescription N(int offset, const char *caption) { return {BlockRowDescription::NPlus, offset, QString::fromUtf8(caption)}; }
BlockRowDescription B(int offset, const char *caption) { return {BlockRowDescription::BasePlus, offset, QString::fromUtf8(caption)}; }
// A link label: the caption it shows before the first refresh.
BlockRowDescription L(const char *caption)
{
    // The explicit name keeps the link label from clashing with the selector row it copies the
    // caption of, such as "Destination", which resolveNames would reject as a duplicate. Its value
    // of 0 is never read, because rowTag returns -1 for this kind.
    return {BlockRowDescription::LinkLabel, 0, QString::fromUtf8(caption), QStringLiteral("Link Label")};
}

// A Toggle-rule picture on the row named `row`. Its row index stays -1 until resolveNames looks
// the name up, so a misspelt row name stops the program at the catalog's first use.
SwitchPictureDescription toggle(const char *name, const char *row, const char *onText, bool tooltip = true)
{
    SwitchPictureDescription s;
    s.name = QLatin1String(name);
    s.rowName = QString::fromUtf8(row);
    s.onText = QLatin1String(onText);
    s.tooltip = tooltip;
    return s;
}

// The Own rule leaves actuation to the window's hook. singleClick is stored for that hook, and no
// on-text is set.
SwitchPictureDescription own(const char *name, const char *row, bool singleClick = false)
{
    SwitchPictureDescription s;
    s.name = QLatin1String(name);
    s.rowName = QString::fromUtf8(row);
    s.rule = SwitchPictureDescription::Own;
    s.singleClick = singleClick;
    return s;
}

// Marks the preset present, which is what makes options() return anything.
IOTutorantPreset io(int inputsOutputs, int type, IOTutorantPreset::NumberOption number)
{
    return {true, inputsOutputs, type, number};
}

// The entries go in in the order pushed, which the header gives as Blocks menu order. Each entry
// must have distinct row names, and every switch-picture row and standing-order name must exist,
// or resolveNames aborts.
QVector<BlockDescription> build()
{
    // These captions double as keys for subMenuName, which joins a path with '/'. A change here
    // must be matched there, or the menu lookup returns an empty name.
    const QString apps = QStringLiteral("Applicatio&ns");
    const QString inputs = QStringLiteral("&Inputs");
    const QString misc = QStringLiteral("&Miscellaneous");
    const QString outputs = QStringLiteral("&Outputs");
    QVector<BlockDescription> c;

    c << BlockDescription{
        .formName = "FormAccelDecel", .caption = "Accel/Decel", .blockName = "Accel/Decel",
        .helpTopic = "AccelDecel.htm", .menuCaption = "&Accel/Decel", .menuName = "mnuBlockAccelDecel",
        .rows = {
            F(305, "Ramp Bypass"), F(306, "Ramp Select"), F(226, "Fwd Accel A"), F(227, "Fwd Decel A"),
            F(228, "Rev Accel A"), F(229, "Rev Decel A"), F(307, "Fwd Accel B"), F(308, "Fwd Decel B"),
            F(309, "Rev Accel B"), F(310, "Rev Decel B"), F(224, "Ramp Input"), F(230, "Ramp Threshold"),
            F(225, "Ramp Output"), F(231, "Ramping Status")},
        .switchPictures = {toggle("Image1(0)", "Ramp Bypass", "True"), toggle("Image1(1)", "Ramp Select", "True")}};

    c << BlockDescription{
        .formName = "FormAuxPI", .caption = "Aux PI", .blockName = "Aux PI", .helpTopic = "Aux PI.htm",
        .menuPath = {apps}, .menuCaption = "A&ux PI Loop", .menuName = "mnuBlockAuxPI",
        .rows = {
            F(355, "Prop Gain"), F(356, "Integral Time"), F(353, "Integral Clamp"), F(358, "Polarity"),
            F(354, "Deadband"), F(350, "Setpoint"), F(351, "Feedback"), F(352, "Error"), F(357, "Reset"),
            F(359, "PI Trim"), F(360, "PI Scale"), F(362, "Prop Status"), F(363, "Integral Status"), F(364, "Output"),
            F(361, "At Limit"), F(495, "PI Enable")}};

    c << BlockDescription{
        .formName = "FormCTCW", .caption = "CTCW", .blockName = "CTCW", .helpTopic = "CTCW.htm", .menuPath = {apps},
        .menuCaption = "&CTCW", .menuName = "mnuBlockCTCW",
        .rows = {
            F(449, "Inertia Comp"), F(448, "Friction Comp"), F(443, "Line Speed"), F(452, "Scaled Winder Speed"),
            F(445, "Diameter Ratio"), F(446, "Core Diameter"), F(447, "Dia Memory Reset"), F(442, "Diameter Select"),
            F(441, "Tension Setpoint"), F(456, "Taper Diameter"), F(457, "Taper Percentage"),
            F(444, "100% Winder Speed"), F(454, "Inertia Torque"), F(453, "Friction Torque"),
            F(450, "Diameter Torque"), F(451, "Diameter"), F(458, "Tension Demand"), F(455, "Total Torque"),
            F(463, "Winder Speed"), F(462, "Static Fric Torque"), F(484, "Torque Sum"), F(497, "Actual Tension")},
        .showAll = false};

    c << BlockDescription{
        .formName = "FormWinderSpeedCalculator", .caption = "Winder Speed Calculator",
        .blockName = "Winder Speed Calc", .helpTopic = "Winder Speed Calculator.htm", .menuPath = {apps},
        .menuCaption = "&Winder Speed Calculator", .menuName = "mnuBlockWSCalc",
        .rows = {
            F(429, "Core"), F(430, "Line Speed"), F(431, "Diameter Ratio"), F(432, "Diameter"),
            F(433, "Winder Speed"), F(459, "Line Speed Sum")},
        .showAll = false};

    c << BlockDescription{
        .formName = "FormCalibration", .caption = "Calibration", .blockName = "Calibration",
        .helpTopic = "Calibration.htm", .menuCaption = "&Calibration", .menuName = "mnuBlockCalibration",
        .rows = {
            F(122, "Nameplate Drive I"), F(123, "Nameplate Motor I"), F(125, "100% Encoder RPM"),
            F(124, "Encoder Lines"), F(126, "Invert Feedback"), F(127, "Tachometer Type"),
            F(128, "Nameplate Motor Voltage")}};

    // Tag 99 appears twice in this window. The second copy is renamed with named(), which keeps
    // both rows past the duplicate-name check.
    c << BlockDescription{
        .formName = "FormCurrentLoop", .caption = "Current Loop", .blockName = "Current Loop",
        .helpTopic = "Current Loop.htm", .menuCaption = "Cu&rrent Loop", .menuName = "mnuBlockCloop",
        .rows = {
            F(109, "Drive Mode (MSB)"), F(110, "Drive Mode (LSB)"), F(97, "Torque Reference"),
            F(99, "Positive I Limit"), F(111, "Current Demand"), F(98, "Aux I Demand"), F(100, "Negative I Limit"),
            F(112, "Current Feedback (Filtered)"), F(102, "Current Feedback"), F(113, "Final I Demand (Filtered)"),
            F(101, "Final I Demand"), F(107, "I Proportional Gain"), F(108, "I Integral Time"),
            F(103, "Current Error"), F(206, "Regen Mode"), F(105, "Open Loop Arm Setpoint"),
            F(104, "Open Loop Arm Select"), F(114, "Armature Amps"), F(106, "Conduction Angle"),
            F(212, "Loop Enable").from("Zero Speed"), F(205, "Vel Loop Output").from("Velocity Loop"),
            F(493, "Ind. C.L."), F(99, "Positive I Limit").named("Mirrored Positive I Limit"), F(500, "Slew Rate")},
        .switchPictures = {toggle("Image1", "Open Loop Arm Select", "True"), toggle("Image3", "Ind. C.L.", "True")}};

    c << BlockDescription{
        .formName = "FormDiagnostics", .caption = "Diagnostics", .blockName = "Diagnostics",
        .helpTopic = "Diagnostics.htm", .menuCaption = "&Diagnostics", .menuName = "mnuBlockDiagnostics",
        .rows = {
            F(147, "Armature IFB Status #1"), F(151, "Armature IFB Status #2"), F(155, "Armature IFB Status #3"),
            F(159, "Armature IFB Status #4"), F(149, "Line Voltage Status"), F(153, "Heatsink Status"),
            F(157, "+12V Status"), F(148, "Field IFB Status #1"), F(152, "Field IFB Status #2"),
            F(156, "Field IFB Status #3"), F(160, "Field IFB Status #4"), F(150, "Field VFB Status"),
            F(154, "Battery Status"), F(163, "EFB Counter Status"), F(158, "+15V Status"), F(162, "+24V Status"),
            F(161, "Reserved"), F(144, "DC TFB Status"), F(145, "AC TFB Status"), F(146, "AFB Status"),
            F(175, "Line Voltage"), F(176, "Heatsink Temp"), F(171, "+12V Supply"), F(410, "Fan Mode"),
            F(411, "Drive Model").from("System"), F(174, "Battery Supply"), F(238, "System Status"),
            F(172, "+15V Supply"), F(173, "+24V Supply"), F(418, "Watchdog Status")}};

    c << BlockDescription{
        .formName = "FormFaultLog", .caption = "Fault Log", .blockName = "Fault Log", .helpTopic = "Fault Log.htm",
        .menuCaption = "&Fault Log", .menuName = "mnuBlockFaultLog",
        .rows = {
            F(254, "Ext. Fault Reset"), F(327, "Power On Reset"), F(485, "Int. Fault Reset"), F(486, "Fault Reset"),
            F(304, "Latched Fault"), F(255, "Present Fault")},
        .minimizeButton = false};

    // standingOrder lists all nine rows, so displayOrder uses it rather than list order.
    c << BlockDescription{
        .formName = "FormFaultLogic", .caption = "Fault Logic", .blockName = "Fault Logic",
        .helpTopic = "Fault Logic.htm", .menuCaption = "Fault Lo&gic", .menuName = "mnuBlockFaultLogic",
        .rows = {
            F(250, "Field Loss Inhibit"), F(248, "VFB Loss Inhibit"), F(249, "Field Loss Level"),
            F(247, "VFB Loss Level"), F(223, "Overspeed Level"), F(253, "Arm  OverCurrent Time"),
            F(252, "Arm I Foldback Status"), F(251, "Arm I Foldback Time"), F(490, "External Fault")},
        .standingOrder = {"Field Loss Level", "Field Loss Inhibit", "VFB Loss Level", "VFB Loss Inhibit", "Overspeed Level",
                          "Arm I Foldback Status", "Arm I Foldback Time", "Arm  OverCurrent Time", "External Fault"}};

    c << BlockDescription{
        .formName = "FormFieldCrossover", .caption = "Field Crossover", .blockName = "Field Crossover",
        .helpTopic = "Field Crossover.htm", .menuCaption = "Fie&ld Crossover", .menuName = "mnuBlockFieldCrossover",
        .rows = {
            F(423, "Field Crossover Enable"), F(424, "Min Field Current Demand"), F(425, "Field Crossover Setpoint"),
            F(426, "Field Crossover Output"), F(194, "Armature Feedback").from("Velocity Loop")},
        .showAll = false, .switchPictures = {toggle("Image1", "Field Crossover Enable", "True")}};

    c << BlockDescription{
        .formName = "FormFieldLoop", .caption = "Field Loop", .blockName = "Field Loop",
        .helpTopic = "Field Loop.htm", .menuCaption = "Field Loo&p", .menuName = "mnuBlockFloop",
        .rows = {
            F(331, "Field Enable"), F(340, "Field Prop Gain"), F(341, "Field Integral Time"),
            F(339, "Field I Demand"), F(336, "Field I Feedback"), F(337, "Field I Feedback (Filtered)"),
            F(342, "Field IFB Offset"), F(343, "Field VFB Offset"), F(333, "Field Voltage Feedback"),
            F(334, "Field VFB (Filtered)"), F(328, "Field Cond Angle"), F(329, "Open Loop Field Select"),
            F(330, "Open Loop Field Setpoint"), F(332, "Field Economy Enable"), F(338, "Field Amps"),
            F(335, "Field Volts"), F(427, "Final Field I Demand"), F(487, "Field IFB Select"),
            F(488, "External Field IFB"), F(489, "100% Field Current")},
        .switchPictures = {toggle("Image1", "Field Enable", "True"), toggle("Image2", "Open Loop Field Select", "True"),
                           toggle("Image3", "Field IFB Select", "External", false)}};

    // Instances 1 to 5 with NPlus rows, so Analog Input 1's Destination is 1 + 22 = 23 and Analog
    // Input 5's is 27. The trailing L row makes hasLinkLabel true and lastTaggedRow 9.
    c << BlockDescription{
        .formName = "FormAnalogInputs", .caption = "Analog Input ", .helpTopic = "Analog Inputs.htm",
        .menuPath = {inputs, QStringLiteral("&Analog Inputs")}, .menuName = "mnuBlockAnalogInput",
        .rows = {
            N(22, "Destination"), N(27, "Polarity"), N(138, "Status"), N(57, "Filtering"), N(32, "Type"),
            N(37, "0% Calibration"), N(42, "100% Calibration"), N(47, "Bias"), N(52, "Gain"), N(343, "Invert"),
            L("Destination")},
        .numbered = true, .firstInstance = 1, .lastInstance = 5, .allName = "mnuBlockAnalogInputsAll",
        .allCaption = "&All", .showAllInstance = 1, .linkIcon = true,
        .ioTutorant = io(0, 0, IOTutorantPreset::InstanceInput)};

    c << BlockDescription{
        .formName = "FormDigitalInputs", .caption = "Digital Input ", .helpTopic = "Digital Inputs.htm",
        .menuPath = {inputs, QStringLiteral("&Digital Inputs")}, .menuName = "mnuBlockDigitalInput",
        .rows = {
            N(0, "Destination"), N(7, "Open Value"), N(14, "Closed Value"), N(131, "Status"), L("Destination")},
        .numbered = true, .firstInstance = 1, .lastInstance = 7, .allName = "mnuBlockDigitalInputsAll",
        .allCaption = "&All", .showAllInstance = 1, .linkIcon = true, .switchPictures = {own("Image1", "Status")},
        .ioTutorant = io(0, 1, IOTutorantPreset::InstanceInput)};

    // The caption ends in "1", but forBlockName matches single windows by blockName, so only
    // "Frequency Input" finds this window.
    c << BlockDescription{
        .formName = "FormFreqInput", .caption = "Frequency Input 1", .blockName = "Frequency Input",
        .helpTopic = "Frequency Input.htm", .menuPath = {inputs}, .menuCaption = "&Frequency Input",
        .menuName = "mnuBlockFreqInput",
        .rows = {
            F(63, "Destination"), F(68, "Filtering"), F(164, "Status"), F(64, "0% Calibration"),
            F(65, "100% Calibration"), F(66, "Bias"), F(67, "Gain"), F(349, "Sign"), F(468, "Mode"),
            F(469, "Out Of Range"), L("Destination")},
        .linkIcon = true, .ioTutorant = io(0, 2, IOTutorantPreset::NoNumber)};

    c << BlockDescription{
        .formName = "FormAux", .caption = "Auxillary Parameters", .blockName = "Aux Params",
        .helpTopic = "Auxillary.htm", .menuPath = {misc}, .menuCaption = "&Auxillary Parameters",
        .menuName = "mnuBlockAuxillary",
        .rows = {
            F(115, "Aux 1"), F(116, "Aux 2"), F(117, "Aux 3"), F(118, "Aux 4"), F(119, "Aux 5"), F(120, "Aux 6"),
            F(121, "Aux 7")}};

    // With no blockName this window is never returned by forBlockName, since an empty query
    // returns early and a non-empty one cannot equal the empty blockName.
    c << BlockDescription{
        .formName = "FormDateTime", .caption = "Date/Time", .helpTopic = "Date Time.htm",
        .menuPath = {misc}, .menuCaption = "&Date/Time", .menuName = "mnuBlockDateTime",
        .rows = {
            F(256, "Seconds"), F(257, "Minutes"), F(258, "Hours"), F(259, "Day"), F(260, "Date"), F(261, "Month"),
            F(262, "Year")},
        .linkEvents = false};

    c << BlockDescription{
        .formName = "FormGeneralParams", .caption = "General Parameters", .blockName = "General Params",
        .helpTopic = "General.htm", .menuPath = {misc}, .menuCaption = "&General Parameters",
        .menuName = "mnuBlockGeneral",
        .rows = {
            F(472, "General 1"), F(473, "General 2"), F(474, "General 3"), F(475, "General 4"), F(476, "General 5"),
            F(477, "General 6"), F(478, "General 7"), F(479, "General 8"), F(480, "General 9"), F(481, "General 10"),
            F(482, "General 11"), F(483, "General 12")},
        .showAll = false};


    {
        // Rows are built directly, with an explicit name equal to the caption, and with the
        // default Fixed kind.
        QVector<BlockRowDescription> links;
        for (int k = 1; k <= 20; ++k) {
            const QString source = QStringLiteral("Source %1").arg(k);
            const QString destination = QStringLiteral("Destination %1").arg(k);
            // Pairs follow each other: k = 1 gives Source 366 and Destination 367, and k = 20
            // gives 404 and 405.
            links << BlockRowDescription{.value = 364 + 2 * k, .caption = source, .name = source};
            links << BlockRowDescription{.value = 365 + 2 * k, .caption = destination, .name = destination};
        }
        c << BlockDescription{
            .formName = "FormInternalLinks", .caption = "Internal Links", .helpTopic = "Internal Links.htm",
            .menuPath = {misc}, .menuCaption = "&Internal Links", .menuName = "mnuBlockInternalLinks",
            .rows = links, .focusOnOpen = false, .linkEvents = false};
    }

    c << BlockDescription{
        .formName = "FormMinMax", .caption = "Min/Max", .blockName = "MinMax", .helpTopic = "MinMax.htm",
        .menuPath = {misc}, .menuCaption = "&Min/Max", .menuName = "mnuBlockMinMax",
        .rows = {
            F(412, "Source"), F(413, "Reset"), F(414, "Max"), F(415, "Min"), F(416, "Difference"), L("Source")},
        .linkIcon = true};

    c << BlockDescription{
        .formName = "FormMOP", .caption = "MOP (Motor Operated Pot)", .blockName = "MOP", .helpTopic = "mop.htm",
        .menuPath = {misc}, .menuCaption = "M&OP", .menuName = "mnuBlockMOP",
        .rows = {
            F(316, "Increase"), F(317, "Decrease"), F(318, "Increase Time"), F(319, "Decrease Time"),
            F(320, "Max Value"), F(321, "Min Value"), F(322, "Reset"), F(323, "Reset Value"), F(324, "Output")}};

    c << BlockDescription{
        .formName = "FormSystem", .caption = "System", .blockName = "System", .helpTopic = "System.htm",
        .menuPath = {misc}, .menuCaption = "&System", .menuName = "mnuBlockSystem",
        .rows = {
            F(406, "Save Parameters"), F(407, "Load Parameters"), F(411, "Drive Model")}};

    c << BlockDescription{
        .formName = "FormTimer", .caption = "Timer", .blockName = "Timer", .helpTopic = "Timer.htm",
        .menuPath = {misc}, .menuCaption = "&Timer", .menuName = "mnuBlockTimer",
        .rows = {
            F(314, "Greater Than"), F(313, "Less Than or Equal"), F(312, "Threshold"), F(311, "Reset"),
            F(365, "Reset Invert"), F(315, "Output"), F(428, "Timer")}};

    // Letter instances 0 and 1, shown as A and B. Threshold A's rows run over tags 177 to 182 and
    // Threshold B's over 183 to 188. baseTags needs one entry per instance, in instance order.
    c << BlockDescription{
        .formName = "FormThresholds", .caption = "Threshold ", .helpTopic = "Thresholds.htm",
        .menuPath = {misc, QStringLiteral("T&hresholds")}, .menuName = "mnuBlockMiscThreshold",
        .rows = {
            B(0, "Input"), B(1, "Threshold"), B(2, "Hysteresis"), B(3, "Less Than or Equal"), B(4, "Greater Than"),
            B(5, "Output")},
        .numbered = true, .firstInstance = 0, .lastInstance = 1, .letterInstances = true, .baseTags = {177, 183},
        .allName = "mnuBlockMiscThresholdAll", .allCaption = "A&ll", .showAllInstance = 1};

    c << BlockDescription{
        .formName = "FormAnalogOutputs", .caption = "Analog Output ", .helpTopic = "Analog Outputs.htm",
        .menuPath = {outputs, QStringLiteral("&Analog Outputs")}, .menuName = "mnuBlockAnalogOutput",
        .rows = {
            N(80, "Source"), N(82, "Gain"), N(84, "Bias"), N(86, "Absolute Value"), N(167, "Status"), L("Source")},
        .numbered = true, .firstInstance = 1, .lastInstance = 2, .allName = "mnuBlockAnalogOutputsAll",
        .allCaption = "&All", .showAllInstance = 1, .linkIcon = true,
        .ioTutorant = io(1, 0, IOTutorantPreset::InstanceOutput)};

    // The Mode row's Toggle writes 0 while the row shows "Digital" and 1 otherwise. The
    // FreqDigMode preset passes tag 90 to options(), the same tag as this window's Mode row.
    c << BlockDescription{
        .formName = "FormFreqDigOutput", .caption = "Frequency/Digital Output", .blockName = "F/D Output",
        .helpTopic = "Frequency Digital Output.htm", .menuPath = {outputs},
        .menuCaption = "&Frequency/Digital Output", .menuName = "mnuBlockFreqDigOutput",
        .rows = {
            F(89, "Source"), F(91, "Absolute Value"), F(92, "On Value"), F(93, "Off Value"), F(94, "Invert"),
            F(170, "Status"), F(90, "Mode"), F(96, "Bias"), F(95, "Gain"), L("Source")},
        .linkIcon = true, .switchPictures = {toggle("Image1", "Mode", "Digital")},
        .ioTutorant = io(1, 1, IOTutorantPreset::FreqDigMode)};

    c << BlockDescription{
        .formName = "FormRelayOutputs", .caption = "Relay Output ", .helpTopic = "Relay Outputs.htm",
        .menuPath = {outputs, QStringLiteral("&Relay Outputs")}, .menuName = "mnuBlockRelayOutput",
        .rows = {
            N(68, "Source"), N(71, "Absolute Value"), N(74, "On Value"), N(77, "Off Value"), N(164, "Status"),
            L("Source")},
        .numbered = true, .firstInstance = 1, .lastInstance = 3, .allName = "mnuBlockRelayOutputsAll",
        .allCaption = "&All", .showAllInstance = 1, .linkIcon = true,
        .ioTutorant = io(1, 2, IOTutorantPreset::InstanceOutput)};

    // Own rule with singleClick set, passed on to the window's hook.
    c << BlockDescription{
        .formName = "FormSetpoints", .caption = "Setpoints", .blockName = "Setpoints", .helpTopic = "Setpoints.htm",
        .menuCaption = "&Setpoints", .menuName = "mnuBlockSetpointS",
        .rows = {
            F(222, "Reference Invert"), F(215, "Ref Select (MSB)"), F(216, "Ref Select (LSB)"), F(217, "Reference 0"),
            F(218, "Reference 1"), F(219, "Reference 2"), F(220, "Reference 3"), F(221, "Jog Reference"),
            F(243, "Jog Status").from("Start/Stop Logic"), F(224, "Ramp Input").from("Accel/Decel")},
        .switchPictures = {own("Image1(1)", "Ref Select (MSB)", true)}};

    c << BlockDescription{
        .formName = "FormSetpointSum", .caption = "Setpoint Sum", .blockName = "Setpoint Sum",
        .helpTopic = "Setpoint Sum.htm", .menuCaption = "Se&tpoint Sum", .menuName = "mnuBlockSetpointSum",
        .rows = {
            F(225, "Ramp Output").from("Accel/Decel"), F(233, "Invert A"), F(234, "Setpoint B"), F(235, "Invert B"),
            F(236, "Setpoint C"), F(237, "Invert C"), F(189, "Velocity Demand"), F(498, "Setpoint A Ratio"),
            F(499, "Setpoint D")}};

    c << BlockDescription{
        .formName = "FormStartStopLogic", .caption = "Start/Stop Logic", .blockName = "Start/Stop Logic",
        .helpTopic = "Start Stop Logic.htm", .menuCaption = "Start/Stop Log&ic", .menuName = "mnuBlockStartStopLogic",
        .rows = {
            F(303, "Drive Ready"), F(245, "Logic Select"), F(246, "Jog Delay"), F(232, "Stop Mode"), F(239, "Run"),
            F(240, "Stop"), F(241, "Jog"), F(242, "Run Status"), F(243, "Jog Status"), F(244, "Arm Pilot Status"),
            F(22, "Run Enable"), F(422, "Drive Status")}};

    // Three Own pictures. Only the last asks for a single click.
    c << BlockDescription{
        .formName = "FormVelocityLoop", .caption = "Velocity Loop", .blockName = "Velocity Loop",
        .helpTopic = "Velocity Loop.htm", .menuCaption = "&Velocity Loop", .menuName = "mnuBlockVloop",
        .rows = {
            F(203, "Gain Select"), F(204, "Overshoot Gain A"), F(201, "Prop Gain A"), F(202, "Integral Time A"),
            F(190, "Forward Max Speed"), F(189, "Velocity Demand").from("Setpoint Sum"), F(191, "Reverse Max Speed"),
            F(199, "100% RPM Level"), F(200, "Motor RPM"), F(213, "Overshoot Gain B"), F(325, "Prop Gain B"),
            F(326, "Integral Time B"), F(129, "Final Vel Demand"), F(214, "Integral Clamp"), F(192, "Vel Error"),
            F(193, "Vel Feedback"), F(198, "Vel Feedback (Filtered)"), F(130, "VFB Offset"), F(417, "Armature Volts"),
            F(131, "IR Comp"), F(205, "Vel Loop Output"), F(194, "AFB"), F(195, "TFB"), F(196, "EFB"),
            F(197, "Feedback Select"), F(212, "Loop Enable").from("Zero Speed"), F(494, "Ind. Max Speeds")},
        .switchPictures = {own("Image1", "Gain Select"), own("Image2", "Feedback Select"),
                           own("Image3", "Ind. Max Speeds", true)}};

    c << BlockDescription{
        .formName = "FormZeroSpeedLogic", .caption = "Zero Speed Logic", .blockName = "Zero Speed",
        .helpTopic = "Zero Speed.htm", .menuCaption = "&Zero Speed Logic", .menuName = "mnuBlockZeroSpeed",
        .rows = {
            F(129, "Final Vel Demand").from("Velocity Loop"), F(101, "Final I Demand").from("Current Loop"),
            F(193, "Vel Feedback").from("Velocity Loop"), F(207, "Zero Speed Set"), F(208, "Standstill Logic"),
            F(209, "At Zero Set"), F(210, "At Zero Speed"), F(211, "At Standstill"), F(212, "Loop Enable")}};

    return c;
}

} // namespace

namespace {

// Gives every row its name and turns the names the entries refer to rows by
// into indices. A name given twice or not found is a fault of the table.
void resolveNames(BlockDescription &s)
{
    // Names are filled and checked in one pass, so a row without a name counts under its caption
    // in the duplicate check. Index lookups come afterwards because rowIndex compares the filled
    // names.
    QStringList names;
    for (BlockRowDescription &r : s.rows) {
        if (r.name.isEmpty())
            r.name = r.caption;
        // qFatal ends the program, so a bad table shows up the first time the catalog is used
        // instead of as a wrong row later.
        if (names.contains(r.name))
            qFatal("%s: two rows named \"%s\"", qPrintable(s.formName), qPrintable(r.name));
        names << r.name;
    }
    // Looks up a name that must exist. qFatal means no -1 index ever reaches a switch picture or
    // rowOrder.
    const auto index = [&s](const QString &name) {
        const int i = s.rowIndex(name);
        if (i < 0)
            qFatal("%s: no row named \"%s\"", qPrintable(s.formName), qPrintable(name));
        return i;
    };
    for (SwitchPictureDescription &p : s.switchPictures)
        p.row = index(p.rowName);
    // Appends rather than assigns, so this must run once per entry. resolved() does so on a
    // freshly built table.
    for (const QString &name : s.standingOrder)
        s.rowOrder << index(name);
}

QVector<BlockDescription> resolved()
{
    // Builds a new table and resolves every entry in place before anyone can read it.
    QVector<BlockDescription> c = build();
    for (BlockDescription &s : c)
        resolveNames(s);
    return c;
}

} // namespace

const QVector<BlockDescription> &all()
{
    // Initialized once on first call, with C++ making that initialization thread-safe. The vector
    // is never changed afterwards, so references and the pointers handed out by find, forBlockName
    // and showAllOrder stay valid for the life of the program.
    static const QVector<BlockDescription> catalog = resolved();
    return catalog;
}

const BlockDescription *find(const QString &formName)
{
    // Exact, case-sensitive comparison. The first entry in catalog order wins.
    for (const BlockDescription &s : all())
        if (s.formName == formName)
            return &s;
    return nullptr;
}

Instance forBlockName(const QString &blockName)
{
    // An empty name would otherwise match windows whose blockName is empty, such as Date/Time or
    // Internal Links.
    if (blockName.isEmpty())
        return {};
    for (const BlockDescription &s : all()) {
        // A single window matches on blockName and reports instance 0, which is the only instance
        // hasInstance accepts for it.
        if (!s.numbered) {
            if (s.blockName == blockName)
                return {&s, 0};
            continue;
        }
        // A numbered window is tried instance by instance against its caption, so "Threshold B"
        // matches n = 1 of Thresholds and "Analog Input 6" matches nothing, because that window
        // ends at 5.
        for (int n = s.firstInstance; n <= s.lastInstance; ++n)
            if (s.captionOf(n) == blockName)
                return {&s, n};
    }
    return {};
}

QString subMenuName(const QStringList &path)
{
    // Keys are caption paths joined with '/', exactly as the build() constants spell them,
    // ampersands included.
    static const QHash<QString, QString> names = {
        {QStringLiteral("Applicatio&ns"), QStringLiteral("mnuBlockApplications")},
        {QStringLiteral("&Inputs"), QStringLiteral("mnuBlockInputs")},
        {QStringLiteral("&Inputs/&Analog Inputs"), QStringLiteral("mnuBlockAnalogInputs")},
        {QStringLiteral("&Inputs/&Digital Inputs"), QStringLiteral("mnuBlockDigitalInputs")},
        {QStringLiteral("&Miscellaneous"), QStringLiteral("mnuBlockMisc")},
        {QStringLiteral("&Miscellaneous/T&hresholds"), QStringLiteral("mnuBlockthresholds")},
        {QStringLiteral("&Outputs"), QStringLiteral("mnuBlockOutputs")},
        {QStringLiteral("&Outputs/&Analog Outputs"), QStringLiteral("mnuBlockAnalogOut")},
        {QStringLiteral("&Outputs/&Relay Outputs"), QStringLiteral("mnuBlockRelayOutputs")},
    };
    // An unknown path, or an empty one, which joins to an empty string, yields an empty QString
    // from QHash::value.
    return names.value(path.join(QLatin1Char('/')));
}

QVector<Instance> showAllOrder()
{
    QVector<Instance> order;
    // Only windows flagged showAll are included, each opened at its showAllInstance. Numbered
    // windows set it to 1, and single windows keep the default 0.
    for (const BlockDescription &s : all())
        if (s.showAll)
            order.push_back({&s, s.showAllInstance});
    // Show All walks the windows by their form names.
    std::sort(order.begin(), order.end(), [](const Instance &a, const Instance &b) {
        // The comparison ignores case, so "FormCalibration" sorts before "FormCTCW", since 'a'
        // comes before 't'. A case-sensitive comparison would reverse those two, because 'T' has a
        // lower code than 'a'.
        return a.desc->formName.compare(b.desc->formName, Qt::CaseInsensitive) < 0;
    });
    return order;
}

} // namespace BlockCatalog
