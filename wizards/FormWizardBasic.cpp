/*
 * Builds and runs the eleven-page basic setup wizard for the current drive: each page is a picture
 * column beside a body of radio groups and checked entries, and each group's handler enables or
 * disables the entries that depend on it and keeps derived labels (current limits in amps, tach
 * jumpers, the max speed caption) up to date. nextStep and backStep skip the drive model page
 * while online and the feedback and speed pages in torque mode. ValidateStep checks a page before
 * it is left; on a failure focusEntry makes the entry usable even inside a disabled frame and
 * records each change, and beforeStepChange undoes the records at the next page change.
 * writeSettings gathers the choices through entries() and hands them to BasicSetupWriter.
 */
#include "wizards/FormWizardBasic.h"

#include "model/ClassOrvanta.h"
#include "model/ClassOrvantas.h"
#include "model/Devices.h"
#include "model/EnteredValueChecks.h"
#include "model/Global.h"
#include "model/Tags.h"
#include "platform/MessageService.h"
#include "tools/FormSelectDriveModel.h"
#include "ui/CheckedNumberEntry.h"
#include "ui/WindowHost.h"
#include "wizards/BasicSetupMath.h"
#include "wizards/SpeedProfileDrawing.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Caption of the wizard's own warning and information boxes.
const QString TutorantTitle = QStringLiteral("Dravix Tutorant");
const QString Crlf = QStringLiteral("\r\n");
// Passed to InvalidValueError with a range whose upper bound is the field amps limit times 100, so
// an 8 A limit is given as 800.
constexpr qint32 FieldAmpsAttributes = 450;   // amps, two decimals
constexpr qint32 RpmAttributes = 480;         // RPM, no decimals
// A drive model value with this bit set gets the 40 A field limit in maxFieldAmpsOf, whatever its
// rated current.
constexpr int CustomModelBit = 0x100;

// Bold, word-wrapped label used as a page's title line.
QLabel *headline(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setWordWrap(true);
    return label;
}

// Word-wrapped label for a page's explanatory text.
QLabel *wrapped(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// A row of label, entry and units in a grid.
void addEntryRow(QGridLayout *grid, int row, QLabel *label, QLineEdit *entry, QLabel *units)
{
    // The buddy lets the label's mnemonic focus the entry, and focusEntry finds the label through
    // it to enable both together.
    label->setBuddy(entry);
    grid->addWidget(label, row, 0);
    grid->addWidget(entry, row, 1);
    // A null units label leaves the third column empty.
    if (units)
        grid->addWidget(units, row, 2);
}

// Checked entry with a fixed 80-pixel width; callers that need another width change it afterwards,
// as the ramp and Reference 0 entries do.
CheckedNumberEntry *newEntry(QWidget *parent, const QString &name, const QString &text = QString())
{
    // The entry is created with its given parent; the text set here comes before any textChanged
    // connection, so no handler sees it.
    auto *entry = new CheckedNumberEntry(parent);
    entry->setObjectName(name);
    entry->setText(text);
    entry->setFixedWidth(80);
    return entry;
}

} // namespace

// One help topic per page, in page order: the eleven names line up with steps 0 to 10, so adding
// or moving a page needs the same change here.
QStringList FormWizardBasic::helpTopicList()
{
    return {
        QStringLiteral("Basic Setup Tutorant Introduction.htm"),
        QStringLiteral("Basic Setup Tutorant Verify Drive Model.htm"),
        QStringLiteral("Basic Setup Tutorant Operating Mode.htm"),
        QStringLiteral("Basic Setup Tutorant Motor Data.htm"),
        QStringLiteral("Basic Setup Tutorant Velocity Feedback.htm"),
        QStringLiteral("Basic Setup Tutorant Max Speeds.htm"),
        QStringLiteral("Basic Setup Tutorant Internal References.htm"),
        QStringLiteral("Basic Setup Tutorant Accel Decel.htm"),
        QStringLiteral("Basic Setup Tutorant Start Stop Options.htm"),
        QStringLiteral("Basic Setup Tutorant Current Limits.htm"),
        QStringLiteral("Basic Setup Tutorant Finished.htm"),
    };
}

FormWizardBasic::FormWizardBasic(WindowHost &host, QWidget *parent)
    : WizardFrame(Variant::Basic, host, parent)
{
    // Registers the BasicSetupPictures resources before buildPages loads the page pictures by
    // their resource paths.
    Q_INIT_RESOURCE(BasicSetupPictures);
    setObjectName(QStringLiteral("FormWizardBasic"));
    setWindowTitle(QLatin1String(Caption));
    setModal(true);
    // The pages must exist before anything below, since each following line touches their widgets.
    buildPages();

    // The starting choices; each runs its group's handler.
    OptionOperatingMode[0]->setChecked(true);
    // Checking a button runs its group's handler through the toggled connection: armature feedback
    // disables the tach and encoder frames, and the first max speed option copies the still empty
    // base speed ("" and "-") and locks both max speed entries.
    OptionFeedback[0]->setChecked(true);
    // Runs after the operating mode was chosen, because ApplyFieldTypeToMotorData reads that mode;
    // Shunt in standard velocity enables the base field current and disables the top one.
    OptionFieldType[0]->setChecked(true);
    OptionMaxSpeed[0]->setChecked(true);
    // Three-wire logic as the start, which labels digital inputs 1 and 2 Start and Stop.
    OptionStartStopLogic[1]->setChecked(true);
    OptionStopMode[0]->setChecked(true);
    // The current limit entries got their texts before their textChanged connections, so their
    // amps labels are filled here by hand.
    TextCurrentLimit_Change(0);
    TextCurrentLimit_Change(1);
    // Fills the model page from the current device; without one its labels stay empty.
    SetDriveData();
    setHelpTopics(helpTopicList());

    QString finishText;
    // Online the changes can be saved in the drive and the finish page warns about the Stop mode;
    // offline the checkbox is disabled, and entries() then reports no save whatever its check
    // state.
    if (host.isOnline()) {
        CheckSaveDriveParameters->setEnabled(true);
        finishText = QStringLiteral("Drive must be in the Stop mode in order for Dravix to successfully setup the Orvanta.")
                     + QStringLiteral("\n\n");
    } else {
        CheckSaveDriveParameters->setEnabled(false);
    }
    // The finish page's third label joins the online note, if any, with the closing instruction.
    LabelFinish[2]->setText(finishText + QStringLiteral("Press Finish to complete the setup."));

    // Both combos take their item texts from the device table's unit lists, two for the tach type
    // and four for the encoder lines.
    const ClassOrvantas &devices = Devices::Orva();
    for (int i = 0; i < 2; ++i)
        ComboTachType->addItem(devices.Units(22, qint16(i)));
    ComboTachType->setCurrentIndex(0);
    for (int i = 0; i < 4; ++i)
        ComboEncoderLines->addItem(devices.Units(24, qint16(i)));
    // The encoder lines start at the third item of its list.
    ComboEncoderLines->setCurrentIndex(2);

    start();
}

FormWizardBasic::~FormWizardBasic() = default;

// The host's current device; it may be null, and every caller here checks for that.
ClassOrvanta *FormWizardBasic::device() const
{
    return host().currentDevice();
}

// Each page is a fixed 120 by 240 picture column beside a stretching body that the caller fills;
// index only picks the picture and its object name, a missing picture leaves the column blank, and
// the page's step is set by the order of addPage calls.
QWidget *FormWizardBasic::newPage(int index, QWidget **content)
{
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    auto *picture = new QLabel(page);
    picture->setObjectName(QStringLiteral("Picture%1").arg(index));
    picture->setFixedSize(120, 240);
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    const QPixmap drawing(QStringLiteral(":/wizards/basic-page%1.png").arg(index));
    if (!drawing.isNull())
        picture->setPixmap(drawing);
    row->addWidget(picture, 0, Qt::AlignTop);
    auto *body = new QWidget(page);
    row->addWidget(body, 1);
    *content = body;
    addPage(page);
    return page;
}

// Builds the eleven pages in step order; their widgets are stored in members that the handlers,
// ValidateStep and entries() use by index.
void FormWizardBasic::buildPages()
{
    QWidget *body = nullptr;
    const ClassOrvanta *d = device();
    // Decimal places from the device's attributes for a tag, or -1 when there is no current device
    // at build time.
    const auto decimalsOf = [d](int tag) { return d ? DecimalPlaces(d->ParamAttributes(tag)) : -1; };

    // 0: introduction
    newPage(0, &body);
    {
        auto *v = new QVBoxLayout(body);
        const QString texts[5] = {
            QStringLiteral("Introduction!"),
            QStringLiteral("This Tutorant (Wizard) will help you setup the Orvanta in a basic configuration."),
            QStringLiteral("You can press Back at any time to change your selections."),
            QStringLiteral("Note: It is recommended (but not necessary) that all parameters be reset to the factory "
                           "setting before running this wizard. If the settings are unknown or in doubt, cancel this "
                           "wizard and select New from the File menu (must be offline) to load the factory default "
                           "configuration. Then re-start this wizard."),
            QStringLiteral("Please click Next to begin."),
        };
        for (int i = 0; i < 5; ++i) {
            // The first text is the page title; the rest wrap as plain text.
            LabelIntro[i] = i == 0 ? headline(texts[i], body) : wrapped(texts[i], body);
            v->addWidget(LabelIntro[i]);
        }
        v->addStretch(1);
    }

    // 1: verify drive model
    newPage(1, &body);
    {
        auto *v = new QVBoxLayout(body);
        v->addWidget(headline(QStringLiteral("Verify drive model."), body));
        // Three labels, filled by SetDriveData with the model, the drive type and the armature
        // amps.
        for (auto &label : LabelDriveData) {
            label = new QLabel(body);
            v->addWidget(label);
        }
        CommandChangeModel = new QPushButton(QStringLiteral("Change..."), body);
        // Keeps Enter in this page from pressing Change... when the button has focus.
        CommandChangeModel->setAutoDefault(false);
        auto *h = new QHBoxLayout;
        h->addWidget(CommandChangeModel);
        h->addStretch(1);
        v->addLayout(h);
        v->addStretch(1);
        connect(CommandChangeModel, &QPushButton::clicked, this, &FormWizardBasic::CommandChangeModel_Click);
    }

    // 2: operating mode
    newPage(2, &body);
    {
        auto *v = new QVBoxLayout(body);
        v->addWidget(headline(QStringLiteral("Select the basic operating mode."), body));
        const QString captions[3] = {QStringLiteral("Standard &Velocity"),
                                     QStringLiteral("&Constant HP Velocity (Field Crossover)"),
                                     QStringLiteral("&Torque (Current)")};
        // The button ids equal the indices 0 to 2, matching the order read by selectedIndex.
        auto *group = new QButtonGroup(body);
        for (int i = 0; i < 3; ++i) {
            OptionOperatingMode[i] = new QRadioButton(captions[i], body);
            group->addButton(OptionOperatingMode[i], i);
            v->addWidget(OptionOperatingMode[i]);
            // toggled fires for the button turned off as well; only the one turned on runs the
            // handler, so each change of mode runs it once.
            connect(OptionOperatingMode[i], &QRadioButton::toggled, this, [this, i](bool on) {
                if (on)
                    OptionOperatingMode_Click(i);
            });
        }
        v->addStretch(1);
    }

    // 3: motor data
    newPage(3, &body);
    {
        auto *v = new QVBoxLayout(body);
        v->addWidget(headline(QStringLiteral("Enter motor data."), body));
        v->addWidget(wrapped(QStringLiteral("Typically this information will be located on the motor nameplate. Also "
                                            "note that many motors have dual field windings and thus have two Field "
                                            "Current ratings. Be sure to enter the correct Field Current rating for "
                                            "the type of field connection that you are using!"),
                             body));
        const QString labels[5] = {QStringLiteral("Current"), QStringLiteral("Voltage"), QStringLiteral("Base Speed"),
                                   QStringLiteral("Base Speed Current"), QStringLiteral("Top Speed Current")};
        const QString units[5] = {QStringLiteral("Amps"), QStringLiteral("Volts"), QStringLiteral("RPM"),
                                  QStringLiteral("Amps"), QStringLiteral("Amps")};
        auto *armature = new QGroupBox(QStringLiteral("Armature"), body);
        auto *speed = new QGroupBox(QStringLiteral("Speed"), body);
        auto *field = new QGroupBox(QStringLiteral("Field"), body);
        // Entries 0 and 1 go to the armature box, 2 to the speed box, 3 and 4 to the field box;
        // the indices are those used by TextMotorData_Change and ValidateStep.
        QGroupBox *groupOf[5] = {armature, armature, speed, field, field};
        for (int i = 0; i < 5; ++i) {
            TextMotorData[i] = newEntry(groupOf[i], QStringLiteral("TextMotorData%1").arg(i));
            LabelMotorData[i] = new QLabel(labels[i], groupOf[i]);
            LabelUnits[i] = new QLabel(units[i], groupOf[i]);
            // Each motor data entry reports its own index, so one handler serves all five.
            connect(TextMotorData[i], &QLineEdit::textChanged, this, [this, i] { TextMotorData_Change(i); });
        }
        auto *ga = new QGridLayout(armature);
        addEntryRow(ga, 0, LabelMotorData[0], TextMotorData[0], LabelUnits[0]);
        addEntryRow(ga, 1, LabelMotorData[1], TextMotorData[1], LabelUnits[1]);
        auto *gs = new QGridLayout(speed);
        addEntryRow(gs, 0, LabelMotorData[2], TextMotorData[2], LabelUnits[2]);
        // An empty stretching row keeps the single speed row at the top of its box.
        gs->setRowStretch(1, 1);
        auto *gf = new QGridLayout(field);
        auto *fieldGroup = new QButtonGroup(field);
        const QString fieldCaptions[2] = {QStringLiteral("&Shunt"), QStringLiteral("&Permanent Magnet")};
        for (int i = 0; i < 2; ++i) {
            OptionFieldType[i] = new QRadioButton(fieldCaptions[i], field);
            fieldGroup->addButton(OptionFieldType[i], i);
            // Shunt takes column 0 and Permanent Magnet spans columns 1 and 2, above the two field
            // current rows.
            gf->addWidget(OptionFieldType[i], 0, i == 0 ? 0 : 1, 1, i == 0 ? 1 : 2);
            connect(OptionFieldType[i], &QRadioButton::toggled, this, [this, i](bool on) {
                if (on)
                    OptionFieldType_Click(i);
            });
        }
        addEntryRow(gf, 1, LabelMotorData[3], TextMotorData[3], LabelUnits[3]);
        addEntryRow(gf, 2, LabelMotorData[4], TextMotorData[4], LabelUnits[4]);
        auto *top = new QHBoxLayout;
        top->addWidget(armature);
        top->addWidget(speed);
        v->addLayout(top);
        v->addWidget(field);
        v->addStretch(1);
    }

    // 4: velocity feedback
    newPage(4, &body);
    {
        auto *v = new QVBoxLayout(body);
        v->addWidget(headline(
            QStringLiteral("Select the type of velocity feedback desired, and any ratings if applicable."), body));
        auto *h = new QHBoxLayout;
        auto *options = new QVBoxLayout;
        // Kept as a member because OptionOperatingMode_Click turns its exclusivity off to uncheck
        // armature feedback.
        m_feedbackGroup = new QButtonGroup(body);
        const QString captions[3] = {QStringLiteral("&Armature"), QStringLiteral("&Tachometer"),
                                     QStringLiteral("&Encoder")};
        for (int i = 0; i < 3; ++i) {
            OptionFeedback[i] = new QRadioButton(captions[i], body);
            m_feedbackGroup->addButton(OptionFeedback[i], i);
            options->addWidget(OptionFeedback[i]);
            connect(OptionFeedback[i], &QRadioButton::toggled, this, [this, i](bool on) {
                if (on)
                    OptionFeedback_Click(i);
            });
        }
        options->addStretch(1);
        h->addLayout(options);
        auto *groups = new QVBoxLayout;
        FrameTach = new QGroupBox(QStringLiteral("Tachometer"), body);
        auto *gt = new QGridLayout(FrameTach);
        LabelTachType = new QLabel(QStringLiteral("Tach Type"), FrameTach);
        ComboTachType = new QComboBox(FrameTach);
        ComboTachType->setObjectName(QStringLiteral("ComboTachType"));
        LabelTachType->setBuddy(ComboTachType);
        gt->addWidget(LabelTachType, 0, 0);
        gt->addWidget(ComboTachType, 0, 1);
        LabelTachRating = new QLabel(QStringLiteral("Tach Rating"), FrameTach);
        TextTachRating = newEntry(FrameTach, QStringLiteral("TextTachRating"));
        LabelTachUnits = new QLabel(QStringLiteral("Volts/1000RPM"), FrameTach);
        addEntryRow(gt, 1, LabelTachRating, TextTachRating, LabelTachUnits);
        LabelTachJumperNote = wrapped(
            QStringLiteral("Tachometer Feedback jumpers on the Control Board need to be set as follows:"), FrameTach);
        gt->addWidget(LabelTachJumperNote, 2, 0, 1, 3);
        auto *jumpers = new QHBoxLayout;
        // Placeholder texts, replaced by SetTachJumperLabels once the tach rating or the base
        // speed changes.
        const QString initial[3] = {QStringLiteral("J5="), QStringLiteral("J6="), QStringLiteral("J7=")};
        for (int i = 0; i < 3; ++i) {
            LabelTachJumper[i] = new QLabel(initial[i], FrameTach);
            LabelTachJumper[i]->setObjectName(QStringLiteral("LabelTachJumper%1").arg(i));
            jumpers->addWidget(LabelTachJumper[i]);
        }
        jumpers->addStretch(1);
        gt->addLayout(jumpers, 3, 0, 1, 3);
        // A new rating changes the maximum tach voltage, so the jumper labels are worked out
        // again.
        connect(TextTachRating, &QLineEdit::textChanged, this, [this] { SetTachJumperLabels(); });
        groups->addWidget(FrameTach);
        FrameEncoder = new QGroupBox(QStringLiteral("Encoder"), body);
        auto *ge = new QGridLayout(FrameEncoder);
        LabelEncoderLines = new QLabel(QStringLiteral("Encoder Lines"), FrameEncoder);
        ComboEncoderLines = new QComboBox(FrameEncoder);
        ComboEncoderLines->setObjectName(QStringLiteral("ComboEncoderLines"));
        LabelEncoderLines->setBuddy(ComboEncoderLines);
        ge->addWidget(LabelEncoderLines, 0, 0);
        ge->addWidget(ComboEncoderLines, 0, 1);
        ge->setColumnStretch(2, 1);
        groups->addWidget(FrameEncoder);
        h->addLayout(groups, 1);
        v->addLayout(h);
        v->addStretch(1);
    }

    // 5: maximum speeds
    newPage(5, &body);
    {
        auto *v = new QVBoxLayout(body);
        v->addWidget(headline(QStringLiteral("What is the maximum desired motor speed?"), body));
        auto *group = new QButtonGroup(body);
        // The first caption ends in "of "; TextMotorData_Change appends the base speed and "RPM"
        // to it.
        const QString captions[2] = {QStringLiteral("&Max Rated Motor Speed of "), QStringLiteral("&Other")};
        for (int i = 0; i < 2; ++i) {
            OptionMaxSpeed[i] = new QRadioButton(captions[i], body);
            group->addButton(OptionMaxSpeed[i], i);
            v->addWidget(OptionMaxSpeed[i]);
            connect(OptionMaxSpeed[i], &QRadioButton::toggled, this, [this, i](bool on) {
                if (on)
                    OptionMaxSpeed_Click(i);
            });
        }
        auto *grid = new QGridLayout;
        const QString labels[2] = {QStringLiteral("Forward Max Speed"), QStringLiteral("Reverse Max Speed")};
        for (int i = 0; i < 2; ++i) {
            TextMaxSpeed[i] = newEntry(body, QStringLiteral("TextMaxSpeed%1").arg(i));
            LabelMaxSpeed[i] = new QLabel(labels[i], body);
            LabelMaxSpeedUnits[i] = new QLabel(QStringLiteral("RPM"), body);
            addEntryRow(grid, i, LabelMaxSpeed[i], TextMaxSpeed[i], LabelMaxSpeedUnits[i]);
        }
        grid->setColumnStretch(3, 1);
        // Indents the max speed rows under the options they belong to.
        grid->setContentsMargins(24, 8, 0, 0);
        v->addLayout(grid);
        v->addStretch(1);
    }

    // 6: internal references
    newPage(6, &body);
    {
        auto *v = new QVBoxLayout(body);
        // Empty until OptionOperatingMode_Click sets it to the velocity or torque wording.
        LabelInternalReferences[0] = headline(QString(), body);
        LabelInternalReferences[1] = wrapped(
            QStringLiteral("The Orvanta has 4 internal reference parameters (References 0-3) and a Jog Reference. In "
                           "the factory preset configuration, Ref 0 is controlled by Analog Input 1. Digital Inputs 5 "
                           "and 6 determine which one of the four internal references is selected when in the Run "
                           "mode. The Jog Reference is selected when in the Jog mode."),
            body);
        v->addWidget(LabelInternalReferences[0]);
        v->addWidget(LabelInternalReferences[1]);
        auto *grid = new QGridLayout;
        grid->addWidget(new QLabel(QStringLiteral("Digital In 5 / Digital In 6"), body), 0, 0);
        const QString states[4] = {QStringLiteral("Open / Open"), QStringLiteral("Open / Closed"),
                                   QStringLiteral("Closed / Open"), QStringLiteral("Closed / Closed")};
        for (int i = 0; i < 4; ++i) {
            // Reference 0 shows "Analog In 1"; references 1 to 3 start at 0.00.
            TextRef[i] = newEntry(body, QStringLiteral("TextRef%1").arg(i), i == 0 ? QStringLiteral("Analog In 1")
                                                                                   : QStringLiteral("0.00"));
            auto *name = new QLabel(QStringLiteral("Reference %1").arg(i), body);
            name->setBuddy(TextRef[i]);
            grid->addWidget(new QLabel(states[i], body), i + 1, 0);
            grid->addWidget(name, i + 1, 1);
            grid->addWidget(TextRef[i], i + 1, 2);
            if (i > 0) {
                // The tags of references 1 to 3 are taken as TagReference0 plus the index, as
                // ValidateStep does too.
                TextRef[i]->setDecimals(decimalsOf(TagReference0 + i));
                grid->addWidget(new QLabel(QStringLiteral("%"), body), i + 1, 3);
            }
        }
        // Reference 0 follows analog input 1: shown, neither checked nor written.
        TextRef[0]->setEnabled(false);
        // Wider than the other entries so its text fits.
        TextRef[0]->setFixedWidth(90);
        TextJogRef = newEntry(body, QStringLiteral("TextJogRef"), QStringLiteral("5.00"));
        TextJogRef->setDecimals(decimalsOf(TagJogReference));
        LabelJogRef = new QLabel(QStringLiteral("Jog Reference"), body);
        LabelJogRef->setBuddy(TextJogRef);
        LabelJogRefUnits = new QLabel(QStringLiteral("%"), body);
        grid->addWidget(LabelJogRef, 5, 1);
        grid->addWidget(TextJogRef, 5, 2);
        grid->addWidget(LabelJogRefUnits, 5, 3);
        grid->setColumnStretch(4, 1);
        v->addLayout(grid);
        v->addStretch(1);
    }

    // 7: ramps
    newPage(7, &body);
    {
        auto *v = new QVBoxLayout(body);
        v->addWidget(headline(QStringLiteral("Set desired Accel/Decel times."), body));
        auto *h = new QHBoxLayout;
        auto *run = new QGroupBox(QStringLiteral("Run"), body);
        FrameJogAccelDecel = new QGroupBox(QStringLiteral("Jog"), body);
        auto *gr = new QGridLayout(run);
        auto *gj = new QGridLayout(FrameJogAccelDecel);
        const QString runLabels[4] = {QStringLiteral("Forward Accel Time A"), QStringLiteral("Forward Decel Time A"),
                                      QStringLiteral("Reverse Accel Time A"), QStringLiteral("Reverse Decel Time A")};
        const QString jogLabels[4] = {QStringLiteral("Forward Accel Time B"), QStringLiteral("Forward Decel Time B"),
                                      QStringLiteral("Reverse Accel Time B"), QStringLiteral("Reverse Decel Time B")};
        for (int i = 0; i < 4; ++i) {
            // Run ramps start at 5.0 seconds and jog ramps at 10.0; the tags of the four run and
            // four jog entries are taken as consecutive from their first tag.
            TextRunAccelDecel[i] = newEntry(run, QStringLiteral("TextRunAccelDecel%1").arg(i), QStringLiteral("5.0"));
            TextRunAccelDecel[i]->setFixedWidth(60);
            TextRunAccelDecel[i]->setDecimals(decimalsOf(TagRunAccelDecel + i));
            LabelRunAccelDecel[i] = new QLabel(runLabels[i], run);
            LabelRunAccelDecelUnits[i] = new QLabel(QStringLiteral("Secs"), run);
            addEntryRow(gr, i, LabelRunAccelDecel[i], TextRunAccelDecel[i], LabelRunAccelDecelUnits[i]);
            // Focusing run or jog entry i thickens segment i of the drawing, so both columns share
            // segments 0 to 3.
            connect(TextRunAccelDecel[i], &CheckedNumberEntry::focusEntered, this,
                    [this, i] { HighlightAccelDecelLine(i); });

            TextJogAccelDecel[i] = newEntry(FrameJogAccelDecel, QStringLiteral("TextJogAccelDecel%1").arg(i),
                                            QStringLiteral("10.0"));
            TextJogAccelDecel[i]->setFixedWidth(60);
            TextJogAccelDecel[i]->setDecimals(decimalsOf(TagJogAccelDecel + i));
            LabelJogAccelDecel[i] = new QLabel(jogLabels[i], FrameJogAccelDecel);
            LabelJogAccelDecelUnits[i] = new QLabel(QStringLiteral("Secs"), FrameJogAccelDecel);
            addEntryRow(gj, i, LabelJogAccelDecel[i], TextJogAccelDecel[i], LabelJogAccelDecelUnits[i]);
            connect(TextJogAccelDecel[i], &CheckedNumberEntry::focusEntered, this,
                    [this, i] { HighlightAccelDecelLine(i); });
        }
        h->addWidget(run);
        h->addWidget(FrameJogAccelDecel);
        v->addLayout(h);
        // Speed profile drawing whose segments are highlighted on focus and hidden for
        // non-regenerative drives in ApplyDriveTypeToPages.
        LineAccelDecel = new SpeedProfileDrawing(body);
        LineAccelDecel->setObjectName(QStringLiteral("LineAccelDecel"));
        v->addWidget(LineAccelDecel, 1);
    }

    // 8: start/stop options
    newPage(8, &body);
    {
        auto *v = new QVBoxLayout(body);
        v->addWidget(headline(QStringLiteral("Select Start/Stop options."), body));
        auto *h = new QHBoxLayout;
        auto *stop = new QGroupBox(QStringLiteral("Stop Mode"), body);
        auto *sv = new QVBoxLayout(stop);
        auto *stopGroup = new QButtonGroup(stop);
        // The stop mode has no handler; it is read only by entries() and ApplyDriveTypeToPages.
        const QString stopCaptions[3] = {QStringLiteral("Ramp"), QStringLiteral("Quick"), QStringLiteral("Coast")};
        for (int i = 0; i < 3; ++i) {
            OptionStopMode[i] = new QRadioButton(stopCaptions[i], stop);
            stopGroup->addButton(OptionStopMode[i], i);
            sv->addWidget(OptionStopMode[i]);
        }
        sv->addStretch(1);
        auto *logic = new QGroupBox(QStringLiteral("Logic"), body);
        auto *lg = new QGridLayout(logic);
        auto *logicGroup = new QButtonGroup(logic);
        const QString logicCaptions[2] = {QStringLiteral("&2 Wire (Maintained)"), QStringLiteral("&3 Wire (Momentary)")};
        for (int i = 0; i < 2; ++i) {
            OptionStartStopLogic[i] = new QRadioButton(logicCaptions[i], logic);
            logicGroup->addButton(OptionStartStopLogic[i], i);
            // The two logic choices span rows 0 and 1; the seven input rows follow from row 2.
            lg->addWidget(OptionStartStopLogic[i], i, 0, 1, 2);
            connect(OptionStartStopLogic[i], &QRadioButton::toggled, this, [this, i](bool on) {
                if (on)
                    OptionStartStopLogic_Click(i);
            });
        }
        // Inputs 1 and 2 get their texts from OptionStartStopLogic_Click; the others are fixed.
        const QString functions[7] = {QString(), QString(), QStringLiteral("Jog"), QStringLiteral("Reference Invert"),
                                       QStringLiteral("Reference Select (MSB)"), QStringLiteral("Reference Select (LSB)"),
                                       QStringLiteral("Fault Reset")};
        for (int i = 0; i < 7; ++i) {
            lg->addWidget(new QLabel(QStringLiteral("Digital Input %1").arg(i + 1), logic), i + 2, 0);
            LabelDigitalInputFunc[i] = new QLabel(functions[i], logic);
            LabelDigitalInputFunc[i]->setMinimumWidth(130);
            lg->addWidget(LabelDigitalInputFunc[i], i + 2, 1);
        }
        h->addWidget(stop);
        h->addWidget(logic, 1);
        v->addLayout(h);
        v->addStretch(1);
    }

    // 9: current limits
    newPage(9, &body);
    {
        auto *v = new QVBoxLayout(body);
        v->addWidget(headline(QStringLiteral("Set Current Limits."), body));
        auto *grid = new QGridLayout;
        const QString labels[2] = {QStringLiteral("Positive Current Limit"), QStringLiteral("Negative Current Limit")};
        // Default limits of 150% and -150%; the negative row is disabled later for
        // non-regenerative drives.
        const QString texts[2] = {QStringLiteral("150.00"), QStringLiteral("-150.00")};
        for (int i = 0; i < 2; ++i) {
            TextCurrentLimit[i] = newEntry(body, QStringLiteral("TextCurrentLimit%1").arg(i), texts[i]);
            TextCurrentLimit[i]->setDecimals(decimalsOf(TagPositiveILimit + i));
            LabelCurrentLimit[i] = new QLabel(labels[i], body);
            LabelCurrentLimitUnits[i] = new QLabel(QStringLiteral("%"), body);
            LabelCurrent[i] = new QLabel(body);
            LabelCurrent[i]->setObjectName(QStringLiteral("LabelCurrent%1").arg(i));
            LabelCurrent[i]->setMinimumWidth(120);
            addEntryRow(grid, i, LabelCurrentLimit[i], TextCurrentLimit[i], LabelCurrentLimitUnits[i]);
            grid->addWidget(LabelCurrent[i], i, 3);
            // Each limit's change recomputes only its own amps label.
            connect(TextCurrentLimit[i], &QLineEdit::textChanged, this, [this, i] { TextCurrentLimit_Change(i); });
        }
        grid->setColumnStretch(4, 1);
        v->addLayout(grid);
        v->addStretch(1);
    }

    // 10: finished
    newPage(10, &body);
    {
        auto *v = new QVBoxLayout(body);
        LabelFinish[0] = headline(QStringLiteral("Finished!"), body);
        LabelFinish[1] = wrapped(QStringLiteral("The Tutorant has finished collecting information."), body);
        LabelFinish[2] = wrapped(QString(), body);
        for (QLabel *label : LabelFinish)
            v->addWidget(label);
        CheckSaveDriveParameters = new QCheckBox(QStringLiteral("&Make Changes Permanent in Drive"), body);
        // Checked by default, yet entries() counts it only while it is enabled.
        CheckSaveDriveParameters->setChecked(true);
        v->addWidget(CheckSaveDriveParameters);
        v->addStretch(1);
    }
    setMinimumSize(740, 440);
}

// --- handlers ----------------------------------------------------------------

int FormWizardBasic::selectedIndex(QRadioButton *const *options, int count)
{
    // Index of the first checked button among count, or -1 when none is, which happens before the
    // constructor's choices and after armature feedback is unchecked by force.
    for (int i = 0; i < count; ++i)
        if (options[i]->isChecked())
            return i;
    return -1;
}

// Index 0 is standard velocity, 1 constant HP field crossover and 2 torque, following the button
// captions.
void FormWizardBasic::OptionOperatingMode_Click(int index)
{
    // Runs with the new mode already checked, since toggled fires after the check state changed.
    ApplyFieldTypeToMotorData();
    if (index == 1) {
        // Field crossover needs a speed feedback: armature feedback is no choice.
        if (OptionFeedback[0]->isChecked()) {
            // An exclusive group will not let its checked button be unchecked; with exclusivity
            // off, no feedback stays chosen and ValidateStep asks the user for one on page 4.
            m_feedbackGroup->setExclusive(false);
            OptionFeedback[0]->setChecked(false);
            m_feedbackGroup->setExclusive(true);
        }
        OptionFeedback[0]->setEnabled(false);
    } else {
        OptionFeedback[0]->setEnabled(true);
    }
    // Torque mode has no jog reference or jog ramps.
    EnableJogEntries(index != 2);
    // This text also names the entry in the page 3 check, so a failure reads "Top Speed" in field
    // crossover.
    LabelMotorData[2]->setText(index == 1 ? QStringLiteral("Top Speed") : QStringLiteral("Base Speed"));
    OptionFieldType[1]->setEnabled(index != 1);
    // Permanent Magnet is disabled above; checking Shunt then runs ApplyFieldTypeToMotorData
    // again, so both field currents get enabled even when Permanent Magnet was chosen before.
    if (index == 1)
        OptionFieldType[0]->setChecked(true);
    LabelInternalReferences[0]->setText(index == 2 ? QStringLiteral("Set internal torque references, if required.")
                                                   : QStringLiteral("Set internal velocity references, if required."));
}

// Any field type change re-evaluates the field current entries.
void FormWizardBasic::OptionFieldType_Click(int)
{
    ApplyFieldTypeToMotorData();
}

void FormWizardBasic::ApplyFieldTypeToMotorData()
{
    // Permanent Magnet disables both field currents; Shunt enables the base one and adds the top
    // one only in field crossover; with no field type or no mode chosen nothing changes.
    if (OptionFieldType[1]->isChecked()) {
        EnableMotorDataEntry(3, false);
        EnableMotorDataEntry(4, false);
    } else if (OptionFieldType[0]->isChecked()) {
        const int mode = selectedIndex(OptionOperatingMode, 3);
        if (mode == 0 || mode == 2) {
            EnableMotorDataEntry(3, true);
            EnableMotorDataEntry(4, false);
        } else if (mode == 1) {
            EnableMotorDataEntry(3, true);
            EnableMotorDataEntry(4, true);
        }
    }
}

// The entry, its label and its units change together; ValidateFieldCurrents checks only the field
// currents left enabled here.
void FormWizardBasic::EnableMotorDataEntry(int index, bool enabled)
{
    TextMotorData[index]->setEnabled(enabled);
    LabelMotorData[index]->setEnabled(enabled);
    LabelUnits[index]->setEnabled(enabled);
}

// Armature feedback (index 0) disables both the tach and the encoder frames.
void FormWizardBasic::OptionFeedback_Click(int index)
{
    EnableTachEntries(index == 1);
    EnableEncoderEntries(index == 2);
}

void FormWizardBasic::EnableEncoderEntries(bool enabled)
{
    FrameEncoder->setEnabled(enabled);
    LabelEncoderLines->setEnabled(enabled);
    ComboEncoderLines->setEnabled(enabled);
}

void FormWizardBasic::EnableTachEntries(bool enabled)
{
    // The frame and each of its rows are disabled one by one, so each carries its own disabled
    // flag that focusEntry can test.
    for (QWidget *w : std::initializer_list<QWidget *>{FrameTach, LabelTachType, ComboTachType, LabelTachRating,
                                                       LabelTachUnits, TextTachRating, LabelTachJumperNote})
        w->setEnabled(enabled);
    for (QLabel *label : LabelTachJumper)
        label->setEnabled(enabled);
}

void FormWizardBasic::OptionMaxSpeed_Click(int index)
{
    // The rated option mirrors the base speed and locks the entries; Other unlocks them with their
    // current texts.
    if (index == 0) {
        CopyBaseSpeedToMaxSpeeds();
        EnableMaxSpeedEntries(false);
    } else {
        EnableMaxSpeedEntries(true);
    }
}

void FormWizardBasic::CopyBaseSpeedToMaxSpeeds()
{
    TextMaxSpeed[0]->setText(TextMotorData[2]->text());
    // A base speed of "1750" gives "1750" forward and "-1750" reverse; an empty one gives "" and
    // "-".
    TextMaxSpeed[1]->setText(QStringLiteral("-") + TextMotorData[2]->text());
}

void FormWizardBasic::EnableMaxSpeedEntries(bool enabled)
{
    TextMaxSpeed[0]->setEnabled(enabled);
    LabelMaxSpeed[0]->setEnabled(enabled);
    LabelMaxSpeedUnits[0]->setEnabled(enabled);
    const ClassOrvanta *d = device();
    // The reverse entry is enabled only for a regenerative drive, and only when Other is chosen.
    const bool reverse = enabled && d && d->IsRegen();
    TextMaxSpeed[1]->setEnabled(reverse);
    LabelMaxSpeed[1]->setEnabled(reverse);
    LabelMaxSpeedUnits[1]->setEnabled(reverse);
}

void FormWizardBasic::EnableJogEntries(bool enabled)
{
    TextJogRef->setEnabled(enabled);
    LabelJogRef->setEnabled(enabled);
    LabelJogRefUnits->setEnabled(enabled);
    FrameJogAccelDecel->setEnabled(enabled);
    for (int i = 0; i < 4; ++i) {
        TextJogAccelDecel[i]->setEnabled(enabled);
        LabelJogAccelDecel[i]->setEnabled(enabled);
        LabelJogAccelDecelUnits[i]->setEnabled(enabled);
    }
}

// Runs on leaving page 3, so a model changed on page 1 takes effect before the later pages are
// shown.
void FormWizardBasic::ApplyDriveTypeToPages()
{
    const ClassOrvanta *d = device();
    const bool regen = d && d->IsRegen();
    for (QWidget *w : std::initializer_list<QWidget *>{LabelCurrentLimit[1], TextCurrentLimit[1],
                                                       LabelCurrentLimitUnits[1], LabelCurrent[1]})
        w->setEnabled(regen);
    // Segments 2, 3 and 6 of the profile are shown only for regenerative drives.
    for (int segment : {2, 3, 6})
        LineAccelDecel->setSegmentVisible(segment, regen);
    // A checked Quick moves to Ramp before Quick may be disabled; this happens each time the
    // method runs, for any drive type.
    if (OptionStopMode[1]->isChecked())
        OptionStopMode[0]->setChecked(true);
    OptionStopMode[1]->setEnabled(regen);
    // Rows 2 and 3 of both ramp columns follow the drive type.
    for (int i = 2; i < 4; ++i) {
        for (QWidget *w : std::initializer_list<QWidget *>{LabelRunAccelDecel[i], TextRunAccelDecel[i],
                                                           LabelRunAccelDecelUnits[i], LabelJogAccelDecel[i],
                                                           TextJogAccelDecel[i], LabelJogAccelDecelUnits[i]})
            w->setEnabled(regen);
    }
}

void FormWizardBasic::OptionStartStopLogic_Click(int index)
{
    // Index 1 (three wire) gives inputs 1 and 2 separate Start and Stop; two wire puts Start/Stop
    // on input 1 and leaves input 2 blank.
    if (index == 1) {
        LabelDigitalInputFunc[0]->setText(QStringLiteral("Start"));
        LabelDigitalInputFunc[1]->setText(QStringLiteral("Stop"));
    } else {
        LabelDigitalInputFunc[0]->setText(QStringLiteral("Start/Stop"));
        LabelDigitalInputFunc[1]->setText(QString());
    }
}

void FormWizardBasic::HighlightAccelDecelLine(int index)
{
    // Every segment goes back to width 1 before the chosen one is set to 2, so only one is ever
    // thick.
    for (int s = 0; s < SpeedProfileDrawing::SegmentCount; ++s)
        LineAccelDecel->setSegmentWidth(s, 1);
    LineAccelDecel->setSegmentWidth(index, 2);
}

void FormWizardBasic::CommandChangeModel_Click()
{
    // Modal until closed; the model labels are then read again from the device.
    FormSelectDriveModel dialog(this);
    dialog.exec();
    SetDriveData();
}

void FormWizardBasic::SetDriveData()
{
    const ClassOrvanta *d = device();
    if (!d)
        return;
    const ClassOrvantas &devices = Devices::Orva();
    const qint32 model = d->ParamValue(TagDriveModel);
    // The model's full value picks its name, and its low four bits pick the armature amps: 35 & 15
    // gives 3.
    LabelDriveData[0]->setText(QStringLiteral("Model: ") + devices.DriveModels(qint16(model)));
    // Regenerative drives take type entry 0, the rest entry 1.
    LabelDriveData[1]->setText(QStringLiteral("Type: ") + devices.DriveType(d->IsRegen() ? 0 : 1));
    LabelDriveData[2]->setText(QStringLiteral("Armature Amps: ") + QString::number(devices.DriveCurrent(qint16(model & 15))));
}

void FormWizardBasic::TextMotorData_Change(int index)
{
    // The armature current feeds both limit labels; the base speed feeds the max speeds, the rated
    // option's caption and the tach jumpers; the other entries need no follow-up here.
    if (index == 0) {
        TextCurrentLimit_Change(0);
        TextCurrentLimit_Change(1);
    } else if (index == 2) {
        // Runs whichever max speed option is chosen.
        CopyBaseSpeedToMaxSpeeds();
        OptionMaxSpeed[0]->setText(QStringLiteral("Max Rated Motor Speed of ") + TextMotorData[2]->text()
                                   + QStringLiteral(" RPM"));
        SetTachJumperLabels();
    }
}

QString FormWizardBasic::CurrentLimitAmps(qint64 percent) const
{
    // With armature "20" and 150 percent the amps are 20 × 150 / 100 = 30, then formatted by
    // shortestDecimal; an armature text roundedEntry cannot read gives "0".
    const std::optional<qint64> armature = BasicSetupMath::roundedEntry(TextMotorData[0]->text());
    if (!armature)
        return QStringLiteral("0");
    return BasicSetupMath::shortestDecimal(double(*armature) * double(percent) / 100.0);
}

void FormWizardBasic::TextCurrentLimit_Change(int index)
{
    const std::optional<qint64> percent = BasicSetupMath::roundedEntry(TextCurrentLimit[index]->text());
    // A percent text that cannot be read leaves the label as it was.
    if (!percent)
        return;
    LabelCurrent[index]->setText(QStringLiteral("= ") + CurrentLimitAmps(*percent) + QStringLiteral(" Amps"));
}

double FormWizardBasic::GetMaxTachVoltage() const
{
    // Rating times speed over 1000: a rating of 7 V per 1000 RPM at 1750 RPM gives 12.25 V; an
    // unreadable entry counts as 0.
    const qint64 speed = BasicSetupMath::roundedEntry(TextMotorData[2]->text()).value_or(0);
    const qint64 rating = BasicSetupMath::roundedEntry(TextTachRating->text()).value_or(0);
    return double(rating) * double(speed) / 1000.0;
}

// Splits the rounded tach voltage into jumpers J5, J6 and J7 that add up to it within 10 to 200 V:
// 150 gives 50, 100, 0; 57 gives 50, 0, 7; 105 gives 100, 0, 5; 199 gives 90, 100, 9. Below 10
// gives 10, 0, 0 and above 200 gives 100, 100, 0.
QList<int> FormWizardBasic::tachJumpers(qint64 v)
{
    if (v > 200)
        return {100, 100, 0};
    if (v < 10)
        return {10, 0, 0};
    const int j6 = v >= 110 ? 100 : 0;
    const int rest = int(v) - j6;
    const int j5 = rest < 100 ? rest / 10 * 10 : 100;
    return {j5, j6, rest - j5};
}

void FormWizardBasic::SetTachJumperLabels()
{
    const double volts = GetMaxTachVoltage();
    // The voltage is capped before the conversion so a huge product cannot overflow qint64; 12.25
    // V rounds to 12 and gives J5 = 10, J6 = 0, J7 = 2.
    const qint64 v = volts > 1e15 ? qint64(1e15) : qint64(std::nearbyint(volts));
    const QList<int> j = tachJumpers(v);
    for (int i = 0; i < 3; ++i)
        LabelTachJumper[i]->setText(QStringLiteral("J%1 = %2").arg(i + 5).arg(j.at(i)));
}

// --- routes and Finish -------------------------------------------------------

int FormWizardBasic::nextStep(int current)
{
    // Online the drive model page 1 is skipped.
    if (current == 0)
        return host().isOnline() ? 2 : 1;
    if (current == 3) {
        // The drive type is applied while the choice of the next page is made, so pages 4 to 9
        // always show the current drive's rules.
        ApplyDriveTypeToPages();
        // Torque mode skips feedback and max speeds and goes to the references.
        return OptionOperatingMode[2]->isChecked() ? 6 : 4;
    }
    return current + 1;
}

int FormWizardBasic::backStep(int current)
{
    // Mirrors nextStep: online, Back from page 2 returns to the introduction, and in torque mode
    // Back from page 6 returns to the motor data.
    if (current == 2 && host().isOnline())
        return 0;
    if (current == 6 && OptionOperatingMode[2]->isChecked())
        return 3;
    return current - 1;
}

// Undoes each change focusEntry made for a correction; the QPointers skip widgets already deleted,
// both lists are emptied for the next correction, and the step change is never refused.
bool FormWizardBasic::beforeStepChange(int, int)
{
    // Entries enabled for a correction go back to what the page's rules say,
    // their frames first, then the rows held off with them.
    for (const QPointer<QWidget> &w : std::as_const(m_enabledForCorrection))
        if (w)
            w->setEnabled(false);
    m_enabledForCorrection.clear();
    for (const QPointer<QWidget> &w : std::as_const(m_disabledForCorrection))
        if (w)
            w->setEnabled(true);
    m_disabledForCorrection.clear();
    return true;
}

BasicSetupEntries FormWizardBasic::entries() const
{
    // Reads each page's current state, including the pages skipped by the route, whose defaults
    // then go into the result.
    BasicSetupEntries e;
    for (int i = 0; i < 5; ++i)
        e.motorData[i] = TextMotorData[i]->text();
    e.operatingMode = selectedIndex(OptionOperatingMode, 3);
    e.fieldType = selectedIndex(OptionFieldType, 2);
    e.feedback = selectedIndex(OptionFeedback, 3);
    e.tachType = ComboTachType->currentIndex();
    e.encoderLines = ComboEncoderLines->currentIndex();
    for (int i = 0; i < 2; ++i)
        e.maxSpeed[i] = TextMaxSpeed[i]->text();
    for (int i = 0; i < 4; ++i)
        e.ref[i] = TextRef[i]->text();
    e.jogRef = TextJogRef->text();
    for (int i = 0; i < 4; ++i) {
        e.runAccelDecel[i] = TextRunAccelDecel[i]->text();
        e.jogAccelDecel[i] = TextJogAccelDecel[i]->text();
    }
    e.startStopLogic = selectedIndex(OptionStartStopLogic, 2);
    e.stopMode = selectedIndex(OptionStopMode, 3);
    for (int i = 0; i < 2; ++i)
        e.currentLimit[i] = TextCurrentLimit[i]->text();
    // Counts only while the checkbox is enabled, that is when the wizard opened online.
    e.saveParameters = CheckSaveDriveParameters->isEnabled() && CheckSaveDriveParameters->isChecked();
    // MaxFieldAmps is the value worked out by the last page 3 check.
    e.maxFieldAmps = MaxFieldAmps;
    return e;
}

void FormWizardBasic::writeSettings()
{
    ClassOrvanta *d = device();
    if (!d)
        return;
    const BasicSetupEntries e = entries();
    BasicSetupWriter writer(*d);
    // The writer asks the host at each use, so an online state that changes during the write is
    // seen.
    writer.online = [this] { return host().isOnline(); };
    writer.answerWaitMs = answerWaitMs;
    // The save command may wait for the drive; nothing here is to be pressed meanwhile.
    setEnabled(false);
    writer.WriteBasicSetup(e);
    setEnabled(true);
    // With tach feedback the jumper settings are repeated after the write, one indented line per
    // jumper.
    if (OptionFeedback[1]->isChecked()) {
        const QString indent = QStringLiteral("   ");
        ShowMessage(QStringLiteral("Tachometer feedback jumpers must be set as follows:") + Crlf + indent
                        + LabelTachJumper[0]->text() + Crlf + indent + LabelTachJumper[1]->text() + Crlf + indent
                        + LabelTachJumper[2]->text() + Crlf,
                    MessageService::Information, QStringLiteral("Reminder"));
    }
}

// --- page checks -------------------------------------------------------------

qint16 FormWizardBasic::maxFieldAmpsOf(const ClassOrvanta &d)
{
    // A custom model gets 40 A; otherwise the rated drive current picks the limit: above 256 gives
    // 12, above 107 gives 10, and the rest gives 8, so 200 gives 10.
    if (d.ParamValue(TagDriveModel) & CustomModelBit)
        return 40;
    const qint32 rated = d.ParamValue(TagDriveCurrent);
    if (rated > 256)
        return 12;
    if (rated > 107)
        return 10;
    return 8;
}

// Makes a failed entry correctable even when it or a frame around it was disabled, and records
// each change for beforeStepChange.
void FormWizardBasic::focusEntry(QLineEdit *entry)
{
    QWidget *shown = page(CurrentStep());
    // The entry comes alive with its label; the disabled frames around it
    // are enabled to let it, and their other rows are held off meanwhile.
    QList<QWidget *> own{entry};
    // Only labels on the current page whose buddy is the entry come alive with it; a units label
    // without a buddy stays as it is.
    for (QLabel *label : shown->findChildren<QLabel *>())
        if (label->buddy() == entry)
            own << label;
    QList<QWidget *> frames;
    // WA_ForceDisabled marks a widget disabled by its own setEnabled(false), not one disabled only
    // through its parent, so only frames that were switched off themselves are collected.
    for (QWidget *w = entry->parentWidget(); w && w != shown; w = w->parentWidget())
        if (w->testAttribute(Qt::WA_ForceDisabled))
            frames << w;
    // True for the entry, its labels, and any widget that contains one of them, which must stay
    // enabled.
    const auto holdsOwn = [&own](const QWidget *w) {
        return std::any_of(own.cbegin(), own.cend(), [w](const QWidget *o) { return o == w || w->isAncestorOf(o); });
    };
    for (QWidget *frame : std::as_const(frames)) {
        for (QWidget *w : frame->findChildren<QWidget *>()) {
            // Rows of an enabled frame that were not already switched off are held off and
            // recorded, so only the failed entry is usable inside it.
            if (!holdsOwn(w) && !w->testAttribute(Qt::WA_ForceDisabled)) {
                w->setEnabled(false);
                m_disabledForCorrection.append(w);
            }
        }
    }
    // Example: the forward max speed locked by the rated option is enabled with its buddy label
    // when the page 5 check fails, while its units label stays disabled.
    for (QWidget *w : own + frames) {
        if (w->testAttribute(Qt::WA_ForceDisabled)) {
            w->setEnabled(true);
            m_enabledForCorrection.append(w);
        }
    }
    // Focus follows the enabling, because a disabled entry cannot take focus.
    entry->setFocus(Qt::OtherFocusReason);
}

bool FormWizardBasic::validateEntry(QLineEdit *entry, const QString &name, int tag)
{
    // On failure the entry is focused for correction; on success nothing else happens.
    if (ValidateEnteredValue(Devices::Orva(), CurrentDevice, entry->text(), name, tag))
        return true;
    focusEntry(entry);
    return false;
}

bool FormWizardBasic::ValidateFieldCurrent(const QString &text, const QString &name, int tag, qint16 maxAmps,
                                           qint32 attrib)
{
    const ClassOrvanta *d = device();
    // Text that is not numeric stops here with the numeric entry message.
    if (!EnteredValue::IsNumeric(text)) {
        ShowNumericEntryError(name);
        return false;
    }
    bool inRange = false;
    if (d) {
        // The amps text goes to percentText against maxAmps, is scaled with the tag's attributes
        // and must fall in the tag's range; no device or no percent text counts as out of range.
        if (const std::optional<QString> percent = BasicSetupMath::percentText(text, maxAmps)) {
            const EnteredValue scaled = EnteredValue::Scale(*percent, d->ParamAttributes(tag));
            inRange = scaled.kind == EnteredValue::Scaled
                      && IsValueInRange(Devices::Orva(), CurrentDevice, tag, QString::number(scaled.value));
        }
    }
    if (inRange)
        return true;
    // The range shown runs from 0 to maxAmps times 100, passed with FieldAmpsAttributes.
    Devices::Orva().InvalidValueError(name, 0, qint32(maxAmps) * 100, attrib, false);
    return false;
}

bool FormWizardBasic::ValidateFieldCurrents()
{
    // Only the field currents enabled by the field type and mode rules are checked.
    const bool base = TextMotorData[3]->isEnabled();
    const bool top = TextMotorData[4]->isEnabled();
    if (base && !ValidateFieldCurrent(TextMotorData[3]->text(), QStringLiteral("Base Speed Field Current"),
                                      TagFieldDemand, MaxFieldAmps, FieldAmpsAttributes)) {
        // ValidateFieldCurrent has already shown its message; only the focus is moved here.
        focusEntry(TextMotorData[3]);
        return false;
    }
    if (top && !ValidateFieldCurrent(TextMotorData[4]->text(), QStringLiteral("Top Speed Field Current"),
                                     TagFieldDemand, MaxFieldAmps, FieldAmpsAttributes)) {
        focusEntry(TextMotorData[4]);
        return false;
    }
    // With both enabled, the pair is refused only when the top speed current exceeds the base one:
    // 4 and 3 pass, 4 and 4 pass, 3 and 4 are refused with the focus on the top entry.
    if (base && top) {
        const double b = BasicSetupMath::entryValue(TextMotorData[3]->text()).value_or(0);
        const double t = BasicSetupMath::entryValue(TextMotorData[4]->text()).value_or(0);
        if (b < t) {
            ShowMessage(QStringLiteral("The Top Speed Field Current must be less than the Base Speed Field Current."),
                        MessageService::Exclamation, TutorantTitle);
            focusEntry(TextMotorData[4]);
            return false;
        }
    }
    return true;
}

void FormWizardBasic::ShowTachVoltageError(double volts)
{
    const QStringList lines = {
        QStringLiteral("The motor speed and tach rating values entered yield a maximum"),
        QStringLiteral("tachometer voltage feedback of ") + BasicSetupMath::shortestDecimal(volts)
            + QStringLiteral("V. This voltage"),
        QStringLiteral("exceeds the maximum rated tachometer input value of 200V. A lower rated"),
        QStringLiteral("tachometer must be used, or external scaling of the tachometer signal is"),
        QStringLiteral("required (simulating a lower rated tachometer). Change the Tachometer Rating"),
        QStringLiteral("to reflect the new lower rating."),
    };
    // The lines are joined with CR LF into one information message.
    ShowMessage(lines.join(Crlf), MessageService::Information, TutorantTitle);
}

bool FormWizardBasic::ValidateStep(int step)
{
    const ClassOrvanta *d = device();
    switch (step) {
    case 1:
        if (d && d->IsValidModel())
            return true;
        // A missing device counts as an invalid model.
        ShowMessage(QStringLiteral("Please select a valid drive model by pressing the Change... button."), 0);
        return false;

    case 3:
        // Worked out before the checks, so the field current limit follows the model chosen on
        // page 1.
        MaxFieldAmps = d ? maxFieldAmpsOf(*d) : 8;
        // Checks run in order and the first failure ends the page check with focus on its entry.
        if (!validateEntry(TextMotorData[0], QStringLiteral("Armature Current"), TagMotorCurrent))
            return false;
        if (!validateEntry(TextMotorData[1], QStringLiteral("Armature Voltage"), TagMotorVoltage))
            return false;
        if (!ValidateFieldCurrents())
            return false;
        // The name comes from the label, "Base Speed" or "Top Speed" depending on the mode.
        return validateEntry(TextMotorData[2], LabelMotorData[2]->text(), TagRpmLevel);

    case 4: {
        const int feedback = selectedIndex(OptionFeedback, 3);
        // Possible after field crossover unchecked armature feedback.
        if (feedback < 0) {
            ShowMessage(QStringLiteral("Please select the desired feedback option"), MessageService::Exclamation,
                        TutorantTitle);
            return false;
        }
        // Armature and encoder feedback have nothing further to check.
        if (feedback != 1)
            return true;
        if (!EnteredValue::IsNumeric(TextTachRating->text())) {
            ShowNumericEntryError(QStringLiteral("Tach Rating"));
            focusEntry(TextTachRating);
            return false;
        }
        const double volts = GetMaxTachVoltage();
        // Exactly 200 V passes; 7 V per 1000 RPM at 30000 RPM gives 210 V and is refused.
        if (volts > 200) {
            ShowTachVoltageError(volts);
            focusEntry(TextTachRating);
            return false;
        }
        return true;
    }

    case 5: {
        // The rounded base speed bounds both directions; an unreadable one counts as 0, which
        // allows only 0.
        const qint64 speed = BasicSetupMath::roundedEntry(TextMotorData[2]->text()).value_or(0);
        // The limit shown in messages is the speed clamped to 0 through 32767.
        const qint32 limit = qint32(qBound(qint64(0), speed, qint64(32767)));
        // Speeds are 16-bit numbers: one beyond that range is refused like any other out of range.
        const auto outside16 = [](qint64 v) { return v > 32767 || v < -32768; };
        const QString forwardName = QStringLiteral("Forward Max Speed");
        const std::optional<qint64> forward = BasicSetupMath::roundedEntry(TextMaxSpeed[0]->text());
        if (!forward) {
            ShowNumericEntryError(forwardName);
            focusEntry(TextMaxSpeed[0]);
            return false;
        }
        // Forward must lie between 0 and the base speed: with 1750, 1800 and -5 are refused; with
        // a base speed of 40000, 35000 is refused by the 16-bit bound.
        if (*forward > speed || *forward < 0 || outside16(*forward)) {
            Devices::Orva().InvalidValueError(forwardName, 0, limit, RpmAttributes, true);
            focusEntry(TextMaxSpeed[0]);
            return false;
        }
        const QString reverseName = QStringLiteral("Reverse Max Speed");
        const std::optional<qint64> reverse = BasicSetupMath::roundedEntry(TextMaxSpeed[1]->text());
        if (!reverse) {
            ShowNumericEntryError(reverseName);
            focusEntry(TextMaxSpeed[1]);
            return false;
        }
        // Reverse must lie between minus the base speed and 0: with 1750, -1750 passes and 10 is
        // refused.
        if (*reverse > 0 || *reverse < -speed || outside16(*reverse)) {
            Devices::Orva().InvalidValueError(reverseName, -limit, 0, RpmAttributes, true);
            focusEntry(TextMaxSpeed[1]);
            return false;
        }
        return true;
    }

    case 6:
        // Reference 0 is skipped: it is disabled and shows "Analog In 1" rather than a number.
        for (int i = 1; i <= 3; ++i)
            if (!validateEntry(TextRef[i], QStringLiteral("Reference %1").arg(i), TagReference0 + i))
                return false;
        return validateEntry(TextJogRef, QStringLiteral("Jog Reference"), TagJogReference);

    case 7:
        // Without a device the page is refused with no message, since the entry names come from
        // it.
        if (!d)
            return false;
        // All four run ramps are checked before any jog ramp, including rows disabled for
        // non-regenerative drives.
        for (int i = 0; i < 4; ++i)
            if (!validateEntry(TextRunAccelDecel[i], d->ParamName(TagRunAccelDecel + i), TagRunAccelDecel + i))
                return false;
        for (int i = 0; i < 4; ++i)
            if (!validateEntry(TextJogAccelDecel[i], d->ParamName(TagJogAccelDecel + i), TagJogAccelDecel + i))
                return false;
        return true;

    // The negative limit is checked even when disabled for a non-regenerative drive.
    case 9:
        if (!d)
            return false;
        if (!validateEntry(TextCurrentLimit[0], d->ParamName(TagPositiveILimit), TagPositiveILimit))
            return false;
        return validateEntry(TextCurrentLimit[1], d->ParamName(TagNegativeILimit), TagNegativeILimit);

    // Pages without a check (introduction, operating mode, start/stop, finish) always pass.
    default:
        return true;
    }
}
