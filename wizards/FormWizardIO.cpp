/*
 * Sets up one drive input or output through a twelve-page wizard: the user picks inputs or
 * outputs, then the terminal, the parameter linked to it, its calibration or levels, and its
 * scaling. Each group of option buttons keeps its click handler in m_handlers, so a choice made in
 * code (select, selectOption) runs the same handler as a click. Those handlers recompute the tags
 * and the option, list and label states of the later pages. nextStep and backStep route past pages
 * that do not apply, ValidateStep checks a page before it is left, and afterStepChange rederives
 * the tags and lists on arrival; on the calibration page it also starts a 500 ms timer that shows
 * the live input reading. Apart from the frequency-input mode and the optional sonic clock setup,
 * nothing is written until writeSettings rederives the tags and WriteIOSetup writes them through
 * write(), ending with the save command when it is asked for.
 */
#include "wizards/FormWizardIO.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "model/AnalogLevel.h"
#include "model/ClassOrvanta.h"
#include "model/ClassOrvantas.h"
#include "model/Devices.h"
#include "model/EnteredValueChecks.h"
#include "model/Global.h"
#include "model/ParamLinks.h"
#include "model/Tags.h"
#include "platform/MessageService.h"
#include "ui/CheckedNumberEntry.h"
#include "ui/WindowHost.h"

namespace {

// Title of every message box raised through say(); the checks that call ShowMessage directly pass
// an empty title instead.
const QString Title = QStringLiteral("Dravix Tutorant");
// Joins the lines of the yes/no questions about identical values.
const QString CRLF = QStringLiteral("\r\n");
const QString SelectionMessage = QStringLiteral("Please make a selection.");

// Rounds to the nearest whole number through std::nearbyint, so under the default rounding mode
// halves go to the even neighbour: 2047.5 gives 2048 and 2046.5 gives 2046.
qint64 roundHalfEven(double value)
{
    return qint64(std::nearbyint(value));
}

// The text as a number, or false.
bool number(const QString &text, double *value)
{
    // A text that fails EnteredValue::IsNumeric leaves *value untouched; callers start it at 0.
    if (!EnteredValue::IsNumeric(text))
        return false;
    *value = text.trimmed().toDouble();
    return true;
}

// The text with its decimal point removed, as a whole number; false for a
// text that is no number or beyond 32 bits.
bool decimalTextToLong(const QString &text, qint32 *value)
{
    if (!EnteredValue::IsNumeric(text))
        return false;
    // DecimalTextToLong may throw for a text it cannot hold; any exception becomes false, so
    // callers refuse the text or skip its write.
    try {
        *value = DecimalTextToLong(text.trimmed());
        return true;
    } catch (...) {
        return false;
    }
}

// A double as a plain decimal text (no exponent) for the scaled-value converters.
QString decimalText(double value)
{
    // Six fixed decimals avoid the exponent form; trailing zeros and a bare point are then cut.
    // For example, 12.5 gives "12.500000" and then "12.5", and 40.0 gives "40". The point test
    // keeps a text with no point from losing zeros of its whole part.
    QString text = QString::number(value, 'f', 6);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

// True for the listed unit types of the attributes. The bias, gain and on/off rows of such
// parameters are offered as drop-down lists of unit names in place of a number box.
bool enumerated(qint32 attributes)
{
    static const QList<int> types{2, 3, 4, 5, 6, 7, 8, 9, 19, 21, 22, 24};
    return types.contains(UnitType(attributes));
}

// Help topic for each page index 0 to 11, in page order; an index outside the list gives an empty
// text.
QString pageTopic(int page)
{
    static const QStringList topics{
        QStringLiteral("IO Tutorant Introduction.htm"),
        QStringLiteral("IO Tutorant Select IO.htm"),
        QStringLiteral("IO Tutorant Select Input.htm"),
        QStringLiteral("IO Tutorant Select Destination.htm"),
        QStringLiteral("IO Tutorant Select Type and Polarity.htm"),
        QStringLiteral("IO Tutorant Calibrate Input.htm"),
        QStringLiteral("IO Tutorant Set Input Bias and Gain.htm"),
        QStringLiteral("IO Tutorant Select Frequency Input Mode.htm"),
        QStringLiteral("IO Tutorant Select Output.htm"),
        QStringLiteral("IO Tutorant Select Source.htm"),
        QStringLiteral("IO Tutorant Set Output Bias and Gain.htm"),
        QStringLiteral("IO Tutorant Finished.htm"),
    };
    return topics.value(page);
}

// Our own small drawings: a terminal strip of the drive with a signal going
// in (input pages) or out (output pages), a calibration ramp, or a tick.
QPixmap pagePicture(int page)
{
    // The picture is 126 by 95 pixels, two less than the 128 by 97 picture label, so the label's
    // one-pixel box frame fits around it.
    QPixmap picture(126, 95);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    // The terminal strip is a 26 by 68 block at x, with five terminals 13 pixels apart at y 22,
    // 35, 48, 61 and 74; the arrows below end at these heights.
    const auto strip = [&p](qreal x) {
        p.setBrush(QColor(70, 120, 190));
        p.drawRect(QRectF(x, 14, 26, 68));
        p.setBrush(QColor(200, 200, 200));
        for (int i = 0; i < 5; ++i)
            p.drawEllipse(QPointF(x + 13, 22 + i * 13), 4, 4);
    };
    const auto arrow = [&p](QPointF from, QPointF to) {
        p.setPen(QPen(QColor(200, 40, 40), 2));
        p.drawLine(from, to);
        // The two barbs lean back toward the start point: for an arrow pointing right, dir is -1,
        // so they end 6 pixels left of the tip. The pen is put back to thin black afterwards so
        // later outlines are not drawn red.
        const qreal dir = to.x() > from.x() ? -1 : 1;
        p.drawLine(to, to + QPointF(dir * 6, -4));
        p.drawLine(to, to + QPointF(dir * 6, 4));
        p.setPen(QPen(Qt::black, 1));
    };
    switch (page) {
    case 5: {
        // A ramp from 0 % to 100 % with its two calibration points.
        p.drawLine(QPointF(14, 80), QPointF(112, 80));
        p.drawLine(QPointF(14, 80), QPointF(14, 12));
        p.setPen(QPen(QColor(40, 100, 200), 2));
        p.drawLine(QPointF(22, 72), QPointF(104, 20));
        p.setBrush(QColor(200, 40, 40));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(22, 72), 4, 4);
        p.drawEllipse(QPointF(104, 20), 4, 4);
        p.setPen(Qt::black);
        QFont f = p.font();
        f.setPointSizeF(6.5);
        p.setFont(f);
        p.drawText(QPointF(18, 92), QStringLiteral("0%"));
        p.drawText(QPointF(92, 92), QStringLiteral("100%"));
        break;
    }
    case 11: {
        p.setPen(QPen(QColor(30, 150, 60), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(36, 50), QPointF(56, 70));
        p.drawLine(QPointF(56, 70), QPointF(92, 26));
        break;
    }
    // Output pages draw the strip on the left (x 20 to 46), with the arrow leaving it toward the
    // right at the middle terminal.
    case 8:
    case 9:
    case 10:
        strip(20);
        arrow(QPointF(50, 48), QPointF(112, 48));
        break;
    // Input pages draw the strip on the right at x 80, with the arrow running into it; its tip is
    // at x 74, just short of the block's edge.
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
        strip(80);
        arrow(QPointF(12, 48), QPointF(74, 48));
        break;
    // Pages 0 and 1, and any index without a case, take this drawing, with an arrow in at y 35 and
    // one out at y 61.
    default:
        // Both ways: inputs and outputs.
        strip(50);
        arrow(QPointF(6, 35), QPointF(44, 35));
        arrow(QPointF(82, 61), QPointF(120, 61));
        break;
    }
    return picture;
}

} // namespace

// The order matters: buildPages creates every control before applyManualLevels and the save and
// finish texts use them.
FormWizardIO::FormWizardIO(WindowHost &host, QWidget *parent)
    : WizardFrame(Variant::IO, host, parent)
{
    setWindowTitle(QString::fromLatin1(Caption));
    // The timer drives only the live reading on the calibration page: afterStepChange starts it on
    // arriving at page 5 and beforeStepChange stops it on leaving.
    m_timer = new QTimer(this);
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, &FormWizardIO::TimerUpdateScreen_Tick);
    buildPages();
    QStringList topics;
    for (int i = 0; i <= 11; ++i)
        topics << pageTopic(i);
    setHelpTopics(topics);
    applyManualLevels();
    // Whether the drive is online is read once, here. If it is offline, the save box stays
    // disabled for the wizard's life, so WriteIOSetup never sends the save command, and the finish
    // text leaves out the Stop-mode note.
    const bool online = host.isOnline();
    m_save->setEnabled(online);
    m_finishText->setText(
        (online ? QStringLiteral("Drive must be in the Stop mode in order for Dravix to successfully setup the Orvanta.\n\n")
                : QString())
        + QStringLiteral("Press Finish to complete the setup."));
    start();
    // The pages not shown are out of reach anyway; enabled, their options can
    // be preset with a click before the wizard is shown (the I/O block
    // windows do so). Each page is disabled again once it has been left.
    for (int i = 1; i <= 11; ++i)
        page(i)->setEnabled(true);
}

FormWizardIO::~FormWizardIO() = default;

// The host's current device, or null when there is none; the callers check for null before reading
// or writing parameters.
ClassOrvanta *FormWizardIO::device() const
{
    return host().currentDevice();
}

// Refuses without calling onWrite when there is no device or the tag lies outside 0 to
// ParamCountSoftware()-1. Otherwise the seam sees the write before the device does, whether or not
// the device takes it. Every caller in this file ignores the result.
bool FormWizardIO::write(int tag, qint32 value)
{
    ClassOrvanta *d = device();
    if (!d || tag < 0 || tag >= d->ParamCountSoftware())
        return false;
    if (onWrite)
        onWrite(tag, value);
    return d->setParamValue(tag, value);
}

// Returns the button the user pressed, which the yes/no checks compare with MessageService::IdYes.
int FormWizardIO::say(const QString &text, int style)
{
    return ShowMessage(text, style, Title);
}

// ---------------------------------------------------------------------------
// Pages

QVBoxLayout *FormWizardIO::newPage(int index, const QString &title, QLabel **titleLabel)
{
    // Each page holds a fixed-size picture at the top left and a content column that takes the
    // remaining width, with the bold heading first in the column.
    auto *page = addPage();
    page->setMinimumSize(537, 257);
    auto *row = new QHBoxLayout(page);
    auto *picture = new QLabel(page);
    picture->setObjectName(QStringLiteral("Picture%1").arg(index));
    picture->setFrameStyle(QFrame::Box | QFrame::Plain);
    picture->setPixmap(pagePicture(index));
    picture->setFixedSize(128, 97);
    row->addWidget(picture, 0, Qt::AlignTop);
    auto *content = new QVBoxLayout;
    row->addLayout(content, 1);
    auto *heading = new QLabel(title, page);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.15);
    heading->setFont(f);
    heading->setWordWrap(true);
    content->addWidget(heading);
    // Pages 6 and 10 keep their heading so its text can later be changed to match the chosen input
    // or output.
    if (titleLabel)
        *titleLabel = heading;
    return content;
}

// Buttons get ids equal to their caption index, so checkedId() gives the choice as 0, 1 or 2, and
// -1 while none is checked. Each button is named "name(i)" so selectOption can find it.
QButtonGroup *FormWizardIO::optionGroup(const QString &name, const QStringList &captions, QLayout *into,
                                        std::function<void(int)> handler)
{
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    for (int i = 0; i < captions.size(); ++i) {
        auto *option = new QRadioButton(captions.at(i));
        option->setObjectName(QStringLiteral("%1(%2)").arg(name).arg(i));
        group->addButton(option, i);
        // With no layout, as for the seven inputs, the caller places the buttons itself.
        if (into)
            into->addWidget(option);
        // The handler runs only on user clicks: setChecked emits no clicked signal, which is why
        // select() looks the handler up in m_handlers and runs it itself.
        if (handler)
            connect(option, &QAbstractButton::clicked, this, [handler, i] { handler(i); });
    }
    // Stored even when the handler is empty, as for the inputs/outputs choice; select() skips
    // empty handlers.
    m_handlers.append({group, handler});
    return group;
}

static QLabel *wrapped(const QString &text, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// The pages are added in index order 0 to 11; nextStep, backStep, ValidateStep, afterStepChange
// and pageTopic all rely on these indexes.
void FormWizardIO::buildPages()
{
    // 0 Introduction
    {
        QVBoxLayout *c = newPage(0, QStringLiteral("Introduction!"));
        c->addWidget(wrapped(QStringLiteral("This Tutorant (Wizard) will help you setup the Orvanta I/O.")));
        c->addWidget(wrapped(QStringLiteral("You can press Back at any time to change your selections.")));
        c->addWidget(wrapped(QStringLiteral("Please click Next to begin.")));
        c->addStretch(1);
    }
    // 1 Inputs or outputs
    {
        QVBoxLayout *c = newPage(1, QStringLiteral("Select I/O Type."));
        auto *frame = new QGroupBox(QStringLiteral("I/O"));
        auto *l = new QVBoxLayout(frame);
        // No handler here: the inputs/outputs choice is only read, through inputs(), when the
        // route and the later pages need it.
        m_inOut = optionGroup(QStringLiteral("OptionInputsOutputs"), {QStringLiteral("&Inputs"), QStringLiteral("&Outputs")},
                              l, nullptr);
        c->addWidget(frame, 0, Qt::AlignLeft);
        c->addStretch(1);
    }
    // 2 Input kind and number
    {
        QVBoxLayout *c = newPage(2, QStringLiteral("Select input."));
        auto *row = new QHBoxLayout;
        auto *typeFrame = new QGroupBox(QStringLiteral("Input Type"));
        auto *tl = new QVBoxLayout(typeFrame);
        m_inputType = optionGroup(QStringLiteral("OptionInputType"),
                                  {QStringLiteral("&Analog"), QStringLiteral("&Digital"), QStringLiteral("F&requency")}, tl,
                                  [this](int k) { OptionInputType_Click(k); });
        tl->addStretch(1);
        auto *inputFrame = new QGroupBox(QStringLiteral("Input"));
        auto *il = new QGridLayout(inputFrame);
        QStringList captions;
        for (int i = 1; i <= 7; ++i)
            captions << QStringLiteral("Input &%1").arg(i);
        // Inputs 1 to 4 fill the first column and 5 to 7 the second (row i % 4, column i / 4).
        m_input = optionGroup(QStringLiteral("OptionInput"), captions, nullptr, [this](int j) { OptionInput_Click(j); });
        // Two columns of options.
        for (int i = 0; i < 7; ++i)
            il->addWidget(m_input->button(i), i % 4, i / 4);
        row->addWidget(typeFrame);
        row->addWidget(inputFrame);
        row->addStretch(1);
        c->addLayout(row);
        c->addStretch(1);
    }
    // 3 Destination
    {
        QVBoxLayout *c = newPage(3, QStringLiteral("Select the destination parameter."));
        c->addWidget(wrapped(QStringLiteral("The destination parameter is the parameter that this input will control.")));
        m_destination = new QComboBox;
        m_destination->setObjectName(QStringLiteral("ComboDestination"));
        m_destination->setMaxVisibleItems(20);
        m_destination->setMinimumContentsLength(30);
        // activated is emitted for the user's choices only, not for setCurrentIndex, so
        // m_destinationChosen marks a destination the user picked. FillDestinationList then keeps
        // that destination when the list is refilled for another input.
        connect(m_destination, &QComboBox::activated, this, [this] {
            m_destinationChosen = true;
            ComboDestination_Click();
        });
        c->addWidget(m_destination, 0, Qt::AlignLeft);
        c->addStretch(1);
    }
    // 4 Type and polarity
    {
        QVBoxLayout *c = newPage(4, QStringLiteral("Select analog input type and polarity."));
        auto *row = new QHBoxLayout;
        m_frameInputType = new QGroupBox(QStringLiteral("Type"));
        m_frameInputType->setObjectName(QStringLiteral("FrameInputType"));
        auto *tl = new QVBoxLayout(m_frameInputType);
        m_analogType = optionGroup(QStringLiteral("OptionAnalogType"), {QStringLiteral("&Current"), QStringLiteral("&Voltage")},
                                   tl, [this](int k) { OptionAnalogType_Click(k); });
        auto *polarityFrame = new QGroupBox(QStringLiteral("Polarity"));
        polarityFrame->setObjectName(QStringLiteral("FramePolarity"));
        auto *pl = new QVBoxLayout(polarityFrame);
        m_polarity = optionGroup(QStringLiteral("OptionPolarity"), {QStringLiteral("&Unipolar"), QStringLiteral("B&ipolar")},
                                 pl, [this](int k) { OptionPolarity_Click(k); });
        row->addWidget(m_frameInputType);
        row->addWidget(polarityFrame);
        row->addStretch(1);
        c->addLayout(row);
        m_typeAndPolarity = new QLabel(QStringLiteral("Maximum Range:"));
        m_typeAndPolarity->setObjectName(QStringLiteral("LabelTypeAndPolarity(1)"));
        c->addWidget(m_typeAndPolarity);
        c->addStretch(1);
    }
    // 5 Calibration
    {
        QVBoxLayout *c = newPage(5, QStringLiteral("Calibrate Input."));
        m_calibrateInstr = wrapped(QString());
        m_calibrateInstr->setObjectName(QStringLiteral("LabelCalibrate(1)"));
        c->addWidget(m_calibrateInstr);
        auto *statusRow = new QHBoxLayout;
        m_statusCaption = new QLabel(QStringLiteral("Status:"));
        m_status = new QLabel;
        m_status->setObjectName(QStringLiteral("LabelStatus"));
        m_status->setMinimumWidth(70);
        m_inputStatus = new QLabel;
        m_inputStatus->setObjectName(QStringLiteral("LabelInputStatus"));
        m_inputStatus->setMinimumWidth(70);
        statusRow->addWidget(m_statusCaption);
        statusRow->addWidget(m_status);
        statusRow->addWidget(m_inputStatus);
        statusRow->addStretch(1);
        c->addLayout(statusRow);
        auto *frames = new QHBoxLayout;
        const QStringList frameCaptions{QStringLiteral("0% Calibration"), QStringLiteral("100% Calibration")};
        const QStringList autoCaptions{QStringLiteral("0% Auto"), QStringLiteral("100% Auto")};
        for (int k = 0; k < 2; ++k) {
            auto *frame = new QGroupBox(frameCaptions.at(k));
            auto *g = new QGridLayout(frame);
            m_labelCal[k] = new QLabel(QStringLiteral("Calibration"));
            m_textCal[k] = new CheckedNumberEntry;
            m_textCal[k]->setObjectName(QStringLiteral("TextCal(%1)").arg(k));
            // Count boxes hold up to six characters; level boxes hold five, with two decimals.
            // PrepareCalibrationPage later sets the count boxes' decimals from the drive.
            m_textCal[k]->setTypingLimit(6);
            m_textCal[k]->setAlignment(Qt::AlignRight);
            m_textCal[k]->setFixedWidth(70);
            m_labelCal[k]->setBuddy(m_textCal[k]);
            m_labelActual[k] = new QLabel(QStringLiteral("Volts"));
            m_textActual[k] = new CheckedNumberEntry;
            m_textActual[k]->setObjectName(QStringLiteral("TextActual(%1)").arg(k));
            m_textActual[k]->setTypingLimit(5);
            m_textActual[k]->setAlignment(Qt::AlignRight);
            m_textActual[k]->setFixedWidth(70);
            m_textActual[k]->setDecimals(2);
            auto *record = new QPushButton(autoCaptions.at(k));
            record->setObjectName(QStringLiteral("CommandRecord(%1)").arg(k));
            record->setAutoDefault(false);
            // Pressing Auto neither acts as the Enter default nor runs the check of the box being
            // left, so a reading can be recorded while the other box is still unfinished.
            CheckedNumberEntry::setTakesPartInChecks(record, false);
            m_record[k] = record;
            g->addWidget(m_labelCal[k], 0, 0, Qt::AlignRight);
            g->addWidget(m_textCal[k], 0, 1);
            g->addWidget(m_labelActual[k], 1, 0, Qt::AlignRight);
            g->addWidget(m_textActual[k], 1, 1);
            g->addWidget(record, 2, 0, 1, 2);
            frames->addWidget(frame);
            // Count boxes are checked against m_countMin to m_countMax, level boxes against
            // m_levelMin to m_levelMax.
            m_textCal[k]->check = [this, k] { return checkCountEntry(k); };
            m_textActual[k]->check = [this, k] { return checkLevelEntry(k); };
            // The two boxes of a frame convert into each other as they are typed. TextCal_Change
            // works only without manual levels and TextActual_Change only with them, so one change
            // never bounces back.
            connect(m_textCal[k], &QLineEdit::textChanged, this, [this, k] { TextCal_Change(k); });
            connect(m_textActual[k], &QLineEdit::textChanged, this, [this, k] { TextActual_Change(k); });
            connect(record, &QPushButton::clicked, this, [this, k] { CommandRecord_Click(k); });
        }
        frames->addStretch(1);
        c->addLayout(frames);
        m_manual = new QCheckBox(QStringLiteral("Manually calibrate by entering voltage levels"));
        m_manual->setObjectName(QStringLiteral("CheckCalWithActualLevels"));
        // Ticking the box swaps which box of each pair can be edited.
        connect(m_manual, &QCheckBox::clicked, this, [this] { applyManualLevels(); });
        c->addWidget(m_manual);
        c->addStretch(1);
    }
    // 6 Input scaling
    {
        QVBoxLayout *c = newPage(6, QStringLiteral("Set Bias and Gain."), &m_biasGainIntro);
        m_biasGainIntro->setObjectName(QStringLiteral("LabelBiasGainIntro"));
        for (int k = 0; k < 2; ++k) {
            m_biasGainInstr[k] = wrapped(QString());
            m_biasGainInstr[k]->setObjectName(QStringLiteral("LabelBiasGainInstr(%1)").arg(k));
            m_biasGainLabel[k] = new QLabel;
            m_biasGainLabel[k]->setObjectName(QStringLiteral("LabelBiasGain(%1)").arg(k));
            m_biasGainLabel[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_biasGainLabel[k]->setMinimumWidth(90);
            m_biasGainText[k] = new CheckedNumberEntry;
            m_biasGainText[k]->setObjectName(QStringLiteral("TextBiasGain(%1)").arg(k));
            m_biasGainText[k]->setTypingLimit(7);
            m_biasGainText[k]->setAlignment(Qt::AlignRight);
            m_biasGainText[k]->setFixedWidth(80);
            m_biasGainText[k]->setDecimals(2);
            m_biasGainCombo[k] = new QComboBox;
            m_biasGainCombo[k]->setObjectName(QStringLiteral("ComboBiasGain(%1)").arg(k));
            m_biasGainCombo[k]->setMinimumContentsLength(8);
            m_biasGainUnits[k] = new QLabel;
            m_biasGainUnits[k]->setObjectName(QStringLiteral("LabelBiasGainUnits(%1)").arg(k));
            m_biasGainUnits[k]->setMinimumWidth(40);
            auto *row = new QHBoxLayout;
            row->addWidget(m_biasGainLabel[k]);
            row->addWidget(m_biasGainText[k]);
            row->addWidget(m_biasGainCombo[k]);
            row->addWidget(m_biasGainUnits[k]);
            row->addStretch(1);
            c->addWidget(m_biasGainInstr[k]);
            c->addLayout(row);
        }
        m_biasGainRange = new QLabel;
        m_biasGainRange->setObjectName(QStringLiteral("LabelBiasGain(3)"));
        c->addWidget(m_biasGainRange);
        c->addStretch(1);
    }
    // 7 Frequency input mode
    {
        QVBoxLayout *c = newPage(7, QStringLiteral("Select Frequency Input Mode."));
        auto *row = new QHBoxLayout;
        auto *l = new QVBoxLayout;
        m_freqInMode = optionGroup(QStringLiteral("OptionFreqInMode"),
                                   {QStringLiteral("&Frequency"), QStringLiteral("&Sonic (Distance)")}, l,
                                   [this](int k) { OptionFreqInMode_Click(k); });
        row->addLayout(l);
        row->addStretch(1);
        c->addLayout(row);
        c->addWidget(wrapped(QStringLiteral(
            "The Frequency Input has two modes of operation. In the frequency mode, the input measures the incoming "
            "frequency level. In sonic mode, the input measures the incoming pulse width to calculate distance. This "
            "mode requires an external Sonic transducer assembly.")));
        c->addStretch(1);
    }
    // 8 Output kind and number
    {
        QVBoxLayout *c = newPage(8, QStringLiteral("Select output."));
        auto *row = new QHBoxLayout;
        auto *typeFrame = new QGroupBox(QStringLiteral("Output Type"));
        typeFrame->setObjectName(QStringLiteral("FrameOutputType"));
        auto *tl = new QVBoxLayout(typeFrame);
        m_outputType = optionGroup(QStringLiteral("OptionOutputType"),
                                   {QStringLiteral("&Analog"), QStringLiteral("Fr&eq/Digital"), QStringLiteral("&Relay")}, tl,
                                   [this](int k) { OptionOutputType_Click(k); });
        auto *outFrame = new QGroupBox(QStringLiteral("Output"));
        outFrame->setObjectName(QStringLiteral("FrameOutput"));
        auto *ol = new QVBoxLayout(outFrame);
        m_output = optionGroup(QStringLiteral("OptionOutput"),
                               {QStringLiteral("Output &1"), QStringLiteral("Output &2"), QStringLiteral("Output &3")}, ol,
                               [this](int j) { OptionOutput_Click(j); });
        m_frameFreqDigMode = new QGroupBox(QStringLiteral("Freq/Digital Mode"));
        m_frameFreqDigMode->setObjectName(QStringLiteral("FrameFreqDigMode"));
        auto *ml = new QVBoxLayout(m_frameFreqDigMode);
        m_freqDigMode = optionGroup(QStringLiteral("OptionFreqDigMode"),
                                    {QStringLiteral("Fre&quency"), QStringLiteral("&Digital")}, ml,
                                    [this](int k) { OptionFreqDigMode_Click(k); });
        ml->addStretch(1);
        row->addWidget(typeFrame);
        row->addWidget(outFrame);
        row->addWidget(m_frameFreqDigMode);
        row->addStretch(1);
        c->addLayout(row);
        c->addStretch(1);
    }
    // 9 Source
    {
        QVBoxLayout *c = newPage(9, QStringLiteral("Select the source parameter."));
        c->addWidget(wrapped(QStringLiteral("The source parameter is the parameter that will control this output.")));
        m_source = new QComboBox;
        m_source->setObjectName(QStringLiteral("ComboSource"));
        m_source->setMaxVisibleItems(20);
        m_source->setMinimumContentsLength(30);
        connect(m_source, &QComboBox::activated, this, [this] {
            m_sourceChosen = true;
            ComboSource_Click();
        });
        c->addWidget(m_source, 0, Qt::AlignLeft);
        c->addStretch(1);
    }
    // 10 Output scaling
    {
        QVBoxLayout *c = newPage(10, QStringLiteral("Set Bias and Gain."), &m_outIntro);
        m_outIntro->setObjectName(QStringLiteral("LabelOutputBiasGainIntro(0)"));
        for (int k = 0; k < 2; ++k) {
            m_outInstr[k] = wrapped(QString());
            m_outInstr[k]->setObjectName(QStringLiteral("LabelOutputBiasGainInstr(%1)").arg(k));
            m_outLabel[k] = new QLabel;
            m_outLabel[k]->setObjectName(QStringLiteral("LabelOutputBiasGain(%1)").arg(k));
            m_outLabel[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_outLabel[k]->setMinimumWidth(90);
            m_outText[k] = new CheckedNumberEntry;
            m_outText[k]->setObjectName(QStringLiteral("TextOutputBiasGain(%1)").arg(k));
            m_outText[k]->setTypingLimit(7);
            m_outText[k]->setAlignment(Qt::AlignRight);
            m_outText[k]->setFixedWidth(80);
            m_outCombo[k] = new QComboBox;
            m_outCombo[k]->setObjectName(QStringLiteral("ComboOutputBiasGain(%1)").arg(k));
            m_outCombo[k]->setMinimumContentsLength(8);
            m_outUnits[k] = new QLabel;
            m_outUnits[k]->setObjectName(QStringLiteral("LabelOutputBiasGainUnits(%1)").arg(k));
            m_outUnits[k]->setMinimumWidth(40);
            auto *row = new QHBoxLayout;
            row->addWidget(m_outLabel[k]);
            row->addWidget(m_outText[k]);
            row->addWidget(m_outCombo[k]);
            row->addWidget(m_outUnits[k]);
            row->addStretch(1);
            c->addWidget(m_outInstr[k]);
            c->addLayout(row);
        }
        m_outRange = new QLabel;
        m_outRange->setObjectName(QStringLiteral("LabelOutputBiasGain(2)"));
        c->addWidget(m_outRange);
        c->addStretch(1);
    }
    // 11 Finished
    {
        QVBoxLayout *c = newPage(11, QStringLiteral("Finished!"));
        c->addWidget(wrapped(QStringLiteral("The Tutorant has finished collecting information.")));
        m_finishText = wrapped(QString());
        m_finishText->setObjectName(QStringLiteral("LabelFinish(2)"));
        c->addWidget(m_finishText);
        m_save = new QCheckBox(QStringLiteral("&Make Changes Permanent in Drive"));
        m_save->setObjectName(QStringLiteral("CheckSaveDriveParameters"));
        // Checked by default. WriteIOSetup sends the save only while the box is also enabled,
        // which needs the drive to be online at construction.
        m_save->setChecked(true);
        c->addWidget(m_save);
        c->addStretch(1);
    }
    // Help, Cancel and the page buttons run the check of an entry being left;
    // the Auto buttons do not (set above).
}

// ---------------------------------------------------------------------------
// Options

bool FormWizardIO::selectOption(const QString &name)
{
    // Matches object names such as "OptionInput(4)", taking the number in brackets as the button's
    // index; that name checks Input 5 and runs OptionInput_Click(4) as if it were clicked. A name
    // of another form, or one that no child carries, gives false.
    static const QRegularExpression pattern(QStringLiteral("^(\\w+)\\((\\d+)\\)$"));
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch())
        return false;
    auto *button = findChild<QAbstractButton *>(name);
    if (!button)
        return false;
    // The index is taken from the name rather than asked of the group; this works because
    // optionGroup names each button after its id.
    select(button->group(), m.captured(2).toInt());
    return true;
}

// Checks the button and runs every handler stored for the group; a null group or an index with no
// button changes nothing.
void FormWizardIO::select(QButtonGroup *group, int index)
{
    QAbstractButton *button = group ? group->button(index) : nullptr;
    if (!button)
        return;
    button->setChecked(true);
    for (const auto &h : std::as_const(m_handlers))
        if (h.first == group && h.second)
            h.second(index);
}

// Also false while nothing is chosen, so callers that must know the choice, such as
// afterStepChange, test checkedId() first.
bool FormWizardIO::inputs() const
{
    return m_inOut->checkedId() == 0;
}

// Any id other than 0 and 1, including -1 before a choice is made, reads as the frequency input.
FormWizardIO::InputKind FormWizardIO::inputKind() const
{
    switch (m_inputType->checkedId()) {
    case 0:
        return AnalogInput;
    case 1:
        return DigitalInput;
    default:
        return FrequencyInput;
    }
}

FormWizardIO::OutputKind FormWizardIO::outputKind() const
{
    if (m_outputType->checkedId() == 0)
        return AnalogOutput;
    // Freq/Digital is split by its mode: 0 is frequency and anything else, including no choice, is
    // digital. No type choice at all reads as a relay.
    if (m_outputType->checkedId() == 1)
        return m_freqDigMode->checkedId() == 0 ? FrequencyOutput : DigitalOutput;
    return RelayOutput;
}

bool FormWizardIO::bipolar() const
{
    return m_polarity->checkedId() == 1;
}

bool FormWizardIO::voltage() const
{
    return m_analogType->checkedId() == 1;
}

// True only for the frequency input in Sonic mode (id 1).
bool FormWizardIO::sonic() const
{
    return inputKind() == FrequencyInput && m_freqInMode->checkedId() == 1;
}

// Limits the inputs to those the kind offers: Inputs 1 to 5 for analog, all seven for digital,
// only Input 1 for frequency. A checked input that becomes unavailable is replaced by Input 1
// through select(), which runs OptionInput_Click and so updates m_ioIndex.
void FormWizardIO::OptionInputType_Click(int k)
{
    if (k == 0) {
        for (int i = 0; i < 7; ++i)
            m_input->button(i)->setEnabled(i < 5);
        if (m_input->checkedId() >= 5)
            select(m_input, 0);
    } else if (k == 1) {
        for (int i = 0; i < 7; ++i)
            m_input->button(i)->setEnabled(true);
    } else {
        // Input 1 is selected before the others are disabled, so the frequency input always sits
        // on Input 1.
        select(m_input, 0);
        for (int i = 1; i < 7; ++i)
            m_input->button(i)->setEnabled(false);
    }
    // The destination list and the bias labels follow the kind, because the selector tag and the
    // open/closed or bias/gain wording differ.
    FillDestinationList();
    PrepareInputBiasGainPage();
}

// m_ioIndex is the zero-based terminal that the per-terminal tags are offset by.
void FormWizardIO::OptionInput_Click(int j)
{
    m_ioIndex = j;
    if (m_inputType->checkedId() == 0) {
        // Analog Input 5 (j 4) is voltage only: Voltage is forced and the type choice locked, and
        // WriteIOSetup writes no type for it. Choosing another analog input unlocks the choice
        // again.
        const bool fixedVoltage = j == 4;
        if (fixedVoltage)
            select(m_analogType, 1);
        m_frameInputType->setEnabled(!fixedVoltage);
        for (int i = 0; i < 2; ++i)
            m_analogType->button(i)->setEnabled(!fixedVoltage);
    }
    FillDestinationList();
}

// The type changes the maximum-range text and the level limits.
void FormWizardIO::OptionAnalogType_Click(int)
{
    SetInputRange();
}

// Polarity changes the count and level ranges, so both level boxes are recomputed from their
// counts and the bias row of the scaling page is hidden or shown.
void FormWizardIO::OptionPolarity_Click(int)
{
    SetInputRange();
    TextCal_Change(0);
    TextCal_Change(1);
    PrepareInputBiasGainPage();
}

// Unlike the other choices, the mode is written to the drive at once. The count limits of tag 64
// are read after that write, so the calibration check uses the range the device then reports.
void FormWizardIO::OptionFreqInMode_Click(int k)
{
    write(TagFreqInputMode, k);
    if (const ClassOrvanta *d = device()) {
        m_countMin = d->ParamMin(64);
        m_countMax = d->ParamMax(64);
    }
}

// Analog offers Outputs 1 and 2; Freq/Digital offers only Output 1 and enables its mode frame;
// Relay offers all three. A checked output that is no longer offered falls back to Output 1.
void FormWizardIO::OptionOutputType_Click(int k)
{
    if (k == 0) {
        m_output->button(0)->setEnabled(true);
        m_output->button(1)->setEnabled(true);
        m_output->button(2)->setEnabled(false);
        m_frameFreqDigMode->setEnabled(false);
        if (m_output->checkedId() == 2)
            select(m_output, 0);
    } else if (k == 1) {
        select(m_output, 0);
        m_output->button(1)->setEnabled(false);
        m_output->button(2)->setEnabled(false);
        m_frameFreqDigMode->setEnabled(true);
    } else {
        for (int i = 0; i < 3; ++i)
            m_output->button(i)->setEnabled(true);
        m_frameFreqDigMode->setEnabled(false);
    }
    // The tags, the source list and the scaling page all depend on the type and the output, so
    // they are rederived together.
    UpdateOutputBiasGainTags();
}

void FormWizardIO::OptionOutput_Click(int j)
{
    m_ioIndex = j;
    UpdateOutputBiasGainTags();
}

void FormWizardIO::OptionFreqDigMode_Click(int)
{
    UpdateOutputBiasGainTags();
}

// ---------------------------------------------------------------------------
// Input selection

void FormWizardIO::deriveInputState()
{
    // Derives the tags for the chosen input from m_ioIndex, with no choice read as Input 1. For
    // analog Input 3 (index 2), the destination selector is 25 and the live reading comes from
    // 141. Digital inputs use 1+i and 132+i; the frequency input always uses 63 and 164 and takes
    // its count limits from tag 64.
    m_ioIndex = std::max(0, m_input->checkedId());
    switch (inputKind()) {
    case AnalogInput:
        m_destinationSelectorTag = 23 + m_ioIndex;
        m_statusTag = 139 + m_ioIndex;
        SetInputRange();
        break;
    case DigitalInput:
        m_destinationSelectorTag = 1 + m_ioIndex;
        m_statusTag = 132 + m_ioIndex;
        break;
    case FrequencyInput:
        m_destinationSelectorTag = 63;
        m_statusTag = 164;
        if (const ClassOrvanta *d = device()) {
            m_countMin = d->ParamMin(64);
            m_countMax = d->ParamMax(64);
        }
        break;
    }
}

// Recomputes the selector tag without touching m_ioIndex or the status tag, which the option
// handlers and deriveInputState maintain.
void FormWizardIO::FillDestinationList()
{
    switch (inputKind()) {
    case AnalogInput:
        m_destinationSelectorTag = 23 + m_ioIndex;
        break;
    case DigitalInput:
        m_destinationSelectorTag = 1 + m_ioIndex;
        break;
    case FrequencyInput:
        m_destinationSelectorTag = 63;
        break;
    }
    // The list follows the input: filled again only for another input.
    if (m_destinationSelectorTag == m_destinationListFor)
        return;
    // With no device, nothing is recorded, so the list is filled on the next call that finds one.
    const ClassOrvanta *d = device();
    if (!d)
        return;
    m_destinationListFor = m_destinationSelectorTag;
    const ParamLinks::ParameterList list = ParamLinks::AddValidSourceDestinationParameters(*d, m_destinationSelectorTag);
    m_destination->clear();
    m_destinationTags.clear();
    // list.selected is the entry ParamLinks picks. It is replaced by the user's own earlier
    // destination whenever that tag is in the new list; -1 leaves the combo empty.
    int selected = list.selected;
    for (const ParamLinks::ListEntry &e : list.entries) {
        if (m_destinationChosen && e.tag == m_destinationTag)
            selected = int(m_destinationTags.size());
        m_destination->addItem(e.text);
        m_destinationTags << e.tag;
    }
    // A real selection is passed on through ComboDestination_Click, since setCurrentIndex does not
    // emit activated.
    m_destination->setCurrentIndex(selected);
    if (selected >= 0)
        ComboDestination_Click();
}

// An empty or out-of-range index leaves m_destinationTag as it was.
void FormWizardIO::ComboDestination_Click()
{
    const int i = m_destination->currentIndex();
    if (i < 0 || i >= m_destinationTags.size())
        return;
    m_destinationTag = m_destinationTags.at(i);
    PrepareInputBiasGainPage();
}

// Maps type and polarity to a code from 0 to 3 for the range text: current unipolar 0, current
// bipolar 1, voltage unipolar 2, voltage bipolar 3.
void FormWizardIO::SetInputRange()
{
    const int code = 2 * (voltage() ? 1 : 0) + (bipolar() ? 1 : 0);
    static const char *const ranges[] = {"Maximum Range: 0mA to +20mA", "Maximum Range: -20mA to +20mA",
                                         "Maximum Range: 0V to +10V", "Maximum Range: -10V to +10V"};
    // The text keeps its initial wording until either choice exists. The limits below are set
    // regardless, with an unchosen option read as current and unipolar.
    if (m_analogType->checkedId() >= 0 || m_polarity->checkedId() >= 0)
        m_typeAndPolarity->setText(QString::fromLatin1(ranges[code]));
    // Counts span 4096 steps: 0 to 4095 unipolar, -2048 to 2047 bipolar. Levels run 0 to 20 mA or
    // 0 to 10 V when unipolar and are symmetric about zero when bipolar, for example -10 V to 10
    // V.
    m_countMax = bipolar() ? 2047 : 4095;
    m_countMin = m_countMax - 4095;
    m_levelMax = voltage() ? 10 : 20;
    m_levelMin = bipolar() ? -m_levelMax : 0;
}

// ---------------------------------------------------------------------------
// Calibration

bool FormWizardIO::manualLevels() const
{
    // The frequency input has no level entries: the box does not apply to it.
    return m_manual->isChecked() && !(inputs() && inputKind() == FrequencyInput);
}

// With manual levels the user types levels and the counts follow; otherwise counts are typed or
// recorded and the levels follow.
void FormWizardIO::applyManualLevels()
{
    const bool manual = manualLevels();
    for (int k = 0; k < 2; ++k) {
        m_labelCal[k]->setEnabled(!manual);
        m_textCal[k]->setEnabled(!manual);
        m_labelActual[k]->setEnabled(manual);
        m_textActual[k]->setEnabled(manual);
    }
    UpdateAutoButtons();
}

// Auto needs a live reading to copy, so the buttons are off when offline, with manual levels, and
// while noReading() reports a stale value.
void FormWizardIO::UpdateAutoButtons()
{
    const bool enabled = !manualLevels() && host().isOnline() && !noReading();
    for (QAbstractButton *b : m_record)
        b->setEnabled(enabled);
}

// Sets the page up for the chosen input kind. The frequency input has no level boxes, manual box
// or level status, and its counts are labelled in hertz, or in inches for sonic mode.
void FormWizardIO::PrepareCalibrationPage()
{
    const bool online = host().isOnline();
    const bool frequency = inputKind() == FrequencyInput;
    for (int k = 0; k < 2; ++k) {
        m_labelActual[k]->setVisible(!frequency);
        m_textActual[k]->setVisible(!frequency);
        m_labelCal[k]->setText(frequency ? (sonic() ? QStringLiteral("Inches") : QStringLiteral("Hertz"))
                                         : QStringLiteral("Calibration"));
        m_labelActual[k]->setText(voltage() ? QStringLiteral("Volts") : QStringLiteral("mAmps"));
    }
    m_inputStatus->setVisible(!frequency);
    m_manual->setVisible(!frequency);
    m_status->setEnabled(online);
    m_inputStatus->setEnabled(online);
    const ClassOrvanta *d = device();
    // The count boxes take the decimals of tag 164 for the frequency input and of tag 139 for
    // every analog input; without a device the attributes are 0.
    const qint32 calAttributes = d ? d->ParamAttributes(frequency ? 164 : 139) : 0;
    for (CheckedNumberEntry *e : m_textCal)
        e->setDecimals(DecimalPlaces(calAttributes));
    QString onlineText;
    QString offlineText;
    if (!frequency) {
        const bool uni = !bipolar();
        if (!voltage()) {
            onlineText = uni ? QStringLiteral("Adjust external current signal to 0.0 mA (or minimum current level) and "
                                              "click 0% Auto. Then, adjust current signal to maximum and click 100% Auto.")
                             : QStringLiteral("Adjust external current signal to 0.0 mA and click 0% Auto. Then, adjust "
                                              "current signal to maximum and click 100% Auto.");
            offlineText = uni ? QStringLiteral("Enter the 0% (minimum) and 100% (maximum) current levels.")
                              : QStringLiteral("Enter the 0% (zero current) level and 100% (maximum) current levels.");
        } else {
            onlineText = uni ? QStringLiteral("Adjust external voltage signal to 0.0 V (or minimum voltage level) and "
                                              "click 0% Auto. Then, adjust voltage signal to maximum and click 100% Auto.")
                             : QStringLiteral("Adjust external voltage signal to 0.0 V and click 0% Auto. Then, adjust "
                                              "voltage signal to maximum and click 100% Auto.");
            offlineText = uni ? QStringLiteral("Enter the 0% (minimum) and 100% (maximum) voltage levels.")
                              : QStringLiteral("Enter the 0% (zero voltage) level and 100% (maximum) voltage levels.");
        }
    } else if (!sonic()) {
        onlineText = QStringLiteral("Adjust external signal to 0 Hz (or minimum level) and click 0% Auto. Then, adjust "
                                    "frequency signal to maximum and click 100% Auto.");
        offlineText = QStringLiteral("Enter the 0% (minimum) and 100% (maximum) frequency levels.");
    } else {
        onlineText = QStringLiteral("Adjust target for minimum distance and click 0% Auto. Then, adjust target for "
                                    "maximum distance and click 100% Auto.");
        offlineText = QStringLiteral("Enter the 0% (min distance) and 100% (max distance) levels in inches.");
    }
    // The online instructions ask for Auto clicks; the offline ones ask for typed values.
    m_calibrateInstr->setText(online ? onlineText : offlineText);
    applyManualLevels();
}

// True only when the device is online, the status tag is in range and the device says its reading
// of that tag is not live now. Offline, or without a status tag, it gives false, so callers check
// the online state themselves.
bool FormWizardIO::noReading() const
{
    const ClassOrvanta *d = device();
    if (!d || !host().isOnline() || m_statusTag <= 0 || m_statusTag >= d->ParamCountSoftware())
        return false;
    return !d->ParamReadingLive(m_statusTag, ClassOrvanta::monotonicMs());
}

// Each tick refreshes the Auto buttons, then shows either "No reading" or the formatted value. For
// analog inputs it also shows the matching current or voltage from AnalogLevel::input.
void FormWizardIO::TimerUpdateScreen_Tick()
{
    const ClassOrvanta *d = device();
    if (!d || m_statusTag <= 0 || m_statusTag >= d->ParamCountSoftware())
        return;
    // A value the drive no longer confirms is not shown as if it were live.
    UpdateAutoButtons();
    if (noReading()) {
        m_status->setText(QStringLiteral("No reading"));
        m_inputStatus->clear();
        return;
    }
    const qint32 v = d->ParamValue(m_statusTag);
    m_status->setText(Devices::Orva().OrvaFormat(v, d->ParamAttributes(m_statusTag)));
    if (inputKind() == AnalogInput)
        m_inputStatus->setText(AnalogLevel::input(v, bipolar(), voltage()));
}

// Copies the live reading into the count box of the frame. Setting the text runs TextCal_Change,
// which fills the level box too. Nothing is copied while the reading is stale.
void FormWizardIO::CommandRecord_Click(int k)
{
    const ClassOrvanta *d = device();
    if (!d || m_statusTag <= 0 || m_statusTag >= d->ParamCountSoftware() || noReading())
        return;
    qint32 v = d->ParamValue(m_statusTag);
    // The 100% point takes the magnitude: a reading of -2000 is recorded as 2000.
    if (k == 1)
        v = std::abs(v);
    // The live value keeps the decimals of the tag it is read from.
    m_textCal[k]->setText(FormatScaledValue(v, d->ParamAttributes(m_statusTag)));
}

void FormWizardIO::TextCal_Change(int k)
{
    // Here only counts drive levels; the zero test keeps the division below from dividing by zero.
    if (manualLevels() || m_countMax == 0)
        return;
    double n = 0;
    if (!number(m_textCal[k]->text(), &n))
        return;
    // Level = counts / count maximum * level maximum, to two decimals. For example, 2048 counts on
    // a unipolar voltage input give 2048 / 4095 * 10 = 5.0012, shown as 5.00.
    m_textActual[k]->setText(QString::number(n / m_countMax * m_levelMax, 'f', 2));
}

void FormWizardIO::TextActual_Change(int k)
{
    if (!manualLevels() || m_levelMax == 0)
        return;
    double n = 0;
    if (!number(m_textActual[k]->text(), &n))
        return;
    // The inverse, rounded half to even: 5 V unipolar gives 5 / 10 * 4095 = 2047.5, written as
    // 2048.
    m_textCal[k]->setText(QString::number(roundHalfEven(n / m_levelMax * m_countMax)));
}

// Check of a count box: non-numeric text, or a count outside m_countMin to m_countMax, is refused
// with a message.
bool FormWizardIO::checkCountEntry(int k)
{
    const ClassOrvanta *d = device();
    QString text = m_textCal[k]->text();
    const QString plainRange = QStringLiteral("Please enter a numeric value between %1 and %2.").arg(m_countMin).arg(m_countMax);
    if (!EnteredValue::IsNumeric(text)) {
        ShowMessage(plainRange, 0, QString());
        return false;
    }
    qint64 value = 0;
    // In sonic mode the text is first written back with tag 64's decimals and then read without
    // its point, so the comparison is in the device's whole units. A text that DecimalTextToLong
    // cannot take becomes the largest qint64 and fails the range test.
    if (sonic() && d) {
        text = FormatByDecimals(text.trimmed(), d->ParamAttributes(64));
        m_textCal[k]->setText(text);
        qint32 v = 0;
        value = decimalTextToLong(text, &v) ? v : std::numeric_limits<qint64>::max();
    } else {
        // Other inputs compare the typed count rounded half to even.
        value = roundHalfEven(text.trimmed().toDouble());
    }
    if (value >= m_countMin && value <= m_countMax)
        return true;
    // The sonic message formats the limits with tag 64's decimals so they match what the user
    // typed.
    if (sonic() && d) {
        const qint32 a = d->ParamAttributes(64);
        ShowMessage(QStringLiteral("Please enter a numeric value between %1 and %2.")
                        .arg(Devices::Orva().OrvaFormat(m_countMin, a), Devices::Orva().OrvaFormat(m_countMax, a)),
                    0, QString());
    } else {
        ShowMessage(plainRange, 0, QString());
    }
    return false;
}

// Levels are accepted inclusively between m_levelMin and m_levelMax, as set by SetInputRange.
bool FormWizardIO::checkLevelEntry(int k)
{
    double n = 0;
    if (number(m_textActual[k]->text(), &n) && n >= m_levelMin && n <= m_levelMax)
        return true;
    ShowMessage(QStringLiteral("Please enter a numeric value between %1 and %2.").arg(m_levelMin).arg(m_levelMax), 0,
                QString());
    return false;
}

// Check of a calibration text before the page is left: it must be numeric, then, read as a whole
// number with its point removed, lie within the count limits. The error message shows the limits
// as whole numbers: each is formatted with the tag's decimals, read back and rounded half to even.
bool FormWizardIO::CheckCalibrations(int tag, const QString &value, const QString &label)
{
    if (!EnteredValue::IsNumeric(value)) {
        ShowNumericEntryError(label);
        return false;
    }
    qint32 v = 0;
    if (decimalTextToLong(value, &v) && v >= m_countMin && v <= m_countMax)
        return true;
    const ClassOrvanta *d = device();
    const qint32 a = d && tag > 0 && tag < d->ParamCountSoftware() ? d->ParamAttributes(tag) : 0;
    const auto whole = [a](qint32 count) { return qint32(roundHalfEven(FormatScaledValue(count, a).toDouble())); };
    Devices::Orva().InvalidValueError(label, whole(m_countMin), whole(m_countMax), 0, false);
    return false;
}

// Both boxes are checked against the status tag's attributes. On failure the focus goes to the box
// the user types in, which is the level box under manual levels.
bool FormWizardIO::validateCalibrations()
{
    const QStringList labels{QStringLiteral("0% Calibration"), QStringLiteral("100% Calibration")};
    for (int k = 0; k < 2; ++k) {
        if (!CheckCalibrations(m_statusTag, m_textCal[k]->text(), labels.at(k))) {
            QLineEdit *focus = manualLevels() ? static_cast<QLineEdit *>(m_textActual[k]) : m_textCal[k];
            focus->setFocus();
            focus->selectAll();
            return false;
        }
    }
    // The 0% count must then be strictly below the 100% count, compared after rounding: 100 and
    // 100 fail, and so do 4095 and 100.
    const qint64 low = roundHalfEven(m_textCal[0]->text().trimmed().toDouble());
    const qint64 high = roundHalfEven(m_textCal[1]->text().trimmed().toDouble());
    if (low < high)
        return true;
    say(QStringLiteral("The 100% value must be greater than the 0% value."), MessageService::Exclamation);
    return false;
}

// ---------------------------------------------------------------------------
// Input scaling

void FormWizardIO::PrepareInputBiasGainPage()
{
    // Does nothing until a destination in range has been chosen. The labels, range and row
    // visibility are rebuilt each time, so the page follows the latest destination, kind and
    // polarity.
    const ClassOrvanta *d = device();
    if (!d || m_destinationTag < 0 || m_destinationTag >= d->ParamCountSoftware())
        return;
    const QString name = d->ParamName(m_destinationTag);
    const qint32 a = d->ParamAttributes(m_destinationTag);
    // Digital inputs ask for open and closed values; analog and frequency inputs ask for bias and
    // gain.
    const bool digital = m_inputType->checkedId() == 1;
    m_biasGainIntro->setText(digital ? QStringLiteral("Set Open and Closed Values.") : QStringLiteral("Set Bias and Gain."));
    const QString when0 = digital ? QStringLiteral("open") : QStringLiteral("at 0%");
    const QString when1 = digital ? QStringLiteral("closed") : QStringLiteral("at 100%");
    m_biasGainInstr[0]->setText(QStringLiteral("What value do you wish ") + name + QStringLiteral(" to have when the input is ")
                                + when0 + QStringLiteral("?"));
    m_biasGainInstr[1]->setText(QStringLiteral("What value do you wish ") + name + QStringLiteral(" to have when the input is ")
                                + when1 + QStringLiteral("?"));
    m_biasGainLabel[0]->setText(digital ? QStringLiteral("Open Value") : QStringLiteral("Bias"));
    m_biasGainLabel[1]->setText(digital ? QStringLiteral("Closed Value") : QStringLiteral("Gain"));
    ClassOrvantas &devices = Devices::Orva();
    m_biasGainRange->setText(QStringLiteral("Valid Range: ") + devices.OrvaFormat(d->ParamMin(m_destinationTag), a)
                             + QStringLiteral(" to ") + devices.OrvaFormat(d->ParamMax(m_destinationTag), a));
    // An enumerated destination is chosen from unit names: each index from 0 to UnitsUbound(2)
    // with a non-empty name adds an item. The combo starts with no choice, so the page check
    // insists on one.
    const bool lists = enumerated(a);
    for (int k = 0; k < 2; ++k) {
        m_biasGainUnits[k]->setText(devices.GetUnits(a));
        m_biasGainText[k]->setVisible(!lists);
        m_biasGainCombo[k]->setVisible(lists);
        m_biasGainCombo[k]->clear();
        if (lists) {
            for (int i = 0; i <= devices.UnitsUbound(2); ++i) {
                const QString text = devices.Units(qint16(UnitType(a)), qint16(i));
                if (!text.isEmpty())
                    m_biasGainCombo[k]->addItem(text);
            }
            m_biasGainCombo[k]->setCurrentIndex(-1);
        }
        // Tidying keeps every digit the destination can hold.
        m_biasGainText[k]->setDecimals(std::max(2, DecimalPlaces(a)));
        m_biasGainInstr[k]->setVisible(true);
        m_biasGainLabel[k]->setVisible(true);
        m_biasGainUnits[k]->setVisible(true);
    }
    // A bipolar analog input sets only the gain: the bias row is hidden, so it is neither
    // validated nor written.
    if (m_inputType->checkedId() == 0 && bipolar()) {
        m_biasGainIntro->setText(QStringLiteral("Set Gain."));
        for (QWidget *w : std::initializer_list<QWidget *>{m_biasGainInstr[0], m_biasGainLabel[0], m_biasGainUnits[0],
                                                           m_biasGainText[0], m_biasGainCombo[0]})
            w->setVisible(false);
    }
}

// Hidden boxes and combos are skipped. Each visible number box is checked against the
// destination's own limits, each visible list must have a choice, and equal open and closed
// choices pass only when the user answers Yes.
bool FormWizardIO::validateInputScaling()
{
    for (int k = 0; k < 2; ++k) {
        if (m_biasGainText[k]->isHidden())
            continue;
        if (!ValidateEnteredValue(Devices::Orva(), CurrentDevice, m_biasGainText[k]->text(), m_biasGainLabel[k]->text(),
                                  m_destinationTag)) {
            m_biasGainText[k]->setFocus();
            m_biasGainText[k]->selectAll();
            return false;
        }
    }
    for (int k = 0; k < 2; ++k) {
        if (!m_biasGainCombo[k]->isHidden() && m_biasGainCombo[k]->currentIndex() < 0) {
            say(QStringLiteral("Please select a valid item from the ") + m_biasGainLabel[k]->text() + QStringLiteral(" list."),
                MessageService::Exclamation);
            m_biasGainCombo[k]->setFocus();
            return false;
        }
    }
    // Both lists must be shown, so a bipolar analog input, whose first row is hidden, is never
    // asked.
    if (!m_biasGainCombo[0]->isHidden() && !m_biasGainCombo[1]->isHidden()
        && m_biasGainCombo[0]->currentIndex() == m_biasGainCombo[1]->currentIndex()) {
        const QString question = QStringLiteral("Typically the Open and Closed Values") + CRLF
                                 + QStringLiteral("should not have identical values.") + CRLF + CRLF
                                 + QStringLiteral("Do you want to proceed?");
        if (say(question, MessageService::YesNo | MessageService::Question) != MessageService::IdYes)
            return false;
    }
    return true;
}

// Writes the two rows to firstTag and secondTag, scaled by the destination's attributes. A hidden
// row, an unchosen list or a text that does not scale writes nothing, leaving the drive's value as
// it was.
void FormWizardIO::WriteInputBiasGain(int firstTag, int secondTag, int destTag)
{
    const ClassOrvanta *d = device();
    if (!d || destTag < 0 || destTag >= d->ParamCountSoftware())
        return;
    const qint32 a = d->ParamAttributes(destTag);
    // Lists count as in use when either combo shows, since the bipolar case hides only the first.
    const bool lists = !m_biasGainCombo[0]->isHidden() || !m_biasGainCombo[1]->isHidden();
    const int tags[2] = {firstTag, secondTag};
    for (int k = 0; k < 2; ++k) {
        QString text;
        if (lists) {
            if (m_biasGainCombo[k]->isHidden() || m_biasGainCombo[k]->currentIndex() < 0)
                continue;
            text = QString::number(m_biasGainCombo[k]->currentIndex());
        } else {
            if (m_biasGainText[k]->isHidden())
                continue;
            text = m_biasGainText[k]->text().trimmed();
        }
        const EnteredValue v = EnteredValue::Scale(text, a);
        if (v.kind == EnteredValue::Scaled)
            write(tags[k], v.value);
    }
}

// ---------------------------------------------------------------------------
// Output selection and scaling

void FormWizardIO::deriveOutputState()
{
    // Output tags by kind, offset by m_ioIndex, with no choice read as Output 1. Analog Output 2
    // (index 1) gives bias 86 and gain 84; relay Output 3 (index 2) gives bias 77 and gain 80. The
    // frequency and digital outputs use fixed tags.
    m_ioIndex = std::max(0, m_output->checkedId());
    switch (outputKind()) {
    case AnalogOutput:
        m_biasTag = 85 + m_ioIndex;
        m_gainTag = 83 + m_ioIndex;
        break;
    case RelayOutput:
        m_biasTag = 75 + m_ioIndex;
        m_gainTag = 78 + m_ioIndex;
        break;
    case FrequencyOutput:
        m_biasTag = 96;
        m_gainTag = 95;
        break;
    case DigitalOutput:
        m_biasTag = 92;
        m_gainTag = 93;
        break;
    }
    // The selector is 81+i for analog and 69+i for relay; both Freq/Digital modes share 89, so
    // Output 2 analog gives 82 and Output 3 relay gives 71.
    if (m_outputType->checkedId() == 0)
        m_sourceSelectorTag = 81 + m_ioIndex;
    else if (m_outputType->checkedId() == 1)
        m_sourceSelectorTag = 89;
    else
        m_sourceSelectorTag = 69 + m_ioIndex;
}

// The order matters: the tags come first, because the source list is keyed on the selector tag and
// the page texts on the kind.
void FormWizardIO::UpdateOutputBiasGainTags()
{
    deriveOutputState();
    FillOutputSourceList();
    PrepareOutputBiasGainPage();
}

// Follows the same scheme as FillDestinationList: the list is refilled only for a new selector, a
// call without a device is retried later, and the user's earlier source is kept when the new list
// holds it.
void FormWizardIO::FillOutputSourceList()
{
    if (m_sourceSelectorTag == m_sourceListFor)
        return;
    const ClassOrvanta *d = device();
    if (!d)
        return;
    m_sourceListFor = m_sourceSelectorTag;
    const ParamLinks::ParameterList list = ParamLinks::AddValidSourceDestinationParameters(*d, m_sourceSelectorTag);
    m_source->clear();
    m_sourceTags.clear();
    int selected = list.selected;
    for (const ParamLinks::ListEntry &e : list.entries) {
        if (m_sourceChosen && e.tag == m_sourceTag)
            selected = int(m_sourceTags.size());
        m_source->addItem(e.text);
        m_sourceTags << e.tag;
    }
    m_source->setCurrentIndex(selected);
    if (selected >= 0)
        ComboSource_Click();
}

void FormWizardIO::ComboSource_Click()
{
    const int i = m_source->currentIndex();
    if (i < 0 || i >= m_sourceTags.size())
        return;
    m_sourceTag = m_sourceTags.at(i);
    PrepareOutputBiasGainPage();
}

// All rows are made visible first, so rows hidden for an earlier source or kind come back. For
// analog and frequency outputs the rows ask for output levels in volts or hertz; for relay and
// digital outputs they ask for the source values that switch the output on and off.
void FormWizardIO::PrepareOutputBiasGainPage()
{
    const ClassOrvanta *d = device();
    if (!d || m_sourceTag < 0 || m_sourceTag >= d->ParamCountSoftware())
        return;
    ClassOrvantas &devices = Devices::Orva();
    const QString name = d->ParamName(m_sourceTag);
    const qint32 a = d->ParamAttributes(m_sourceTag);
    const OutputKind kind = outputKind();
    for (int k = 0; k < 2; ++k)
        for (QWidget *w : std::initializer_list<QWidget *>{m_outLabel[k], m_outUnits[k], m_outInstr[k], m_outText[k],
                                                           m_outCombo[k]})
            w->setVisible(true);
    const bool levels = kind == AnalogOutput || kind == FrequencyOutput;
    if (levels) {
        const QString what = kind == AnalogOutput ? QStringLiteral("voltage") : QStringLiteral("frequency");
        m_outIntro->setText(QStringLiteral("Set Bias and Gain."));
        m_outInstr[0]->setText(QStringLiteral("Enter the desired output ") + what + QStringLiteral(" level when the ") + name
                               + QStringLiteral(" parameter is at zero."));
        m_outInstr[1]->setText(QStringLiteral("Enter the desired output ") + what + QStringLiteral(" level when the ") + name
                               + QStringLiteral(" parameter is at 100%."));
        m_outLabel[0]->setText(QStringLiteral("Bias"));
        m_outLabel[1]->setText(QStringLiteral("Gain"));
        const QString units = kind == AnalogOutput ? QStringLiteral("Volts") : QStringLiteral("Hz");
        m_outUnits[0]->setText(units);
        m_outUnits[1]->setText(units);
        m_outRange->setText(kind == AnalogOutput ? QStringLiteral("Valid Range: -10 Volts to +10 Volts")
                                                 : QStringLiteral("Valid Range: 0 to 2000 Hz"));
    } else {
        const QString output = kind == DigitalOutput ? QStringLiteral("digital") : QStringLiteral("relay");
        m_outIntro->setText(QStringLiteral("Set On and Off Values."));
        m_outInstr[0]->setText(QStringLiteral("Enter the value that the ") + name
                               + QStringLiteral(" parameter must reach to turn on the ") + output + QStringLiteral(" output."));
        m_outInstr[1]->setText(QStringLiteral("Enter the value that the ") + name
                               + QStringLiteral(" parameter must reach to turn off the ") + output + QStringLiteral(" output."));
        m_outLabel[0]->setText(QStringLiteral("On Value"));
        m_outLabel[1]->setText(QStringLiteral("Off Value"));
        m_outUnits[0]->setText(devices.GetUnits(a));
        m_outUnits[1]->setText(devices.GetUnits(a));
        m_outRange->setText(QStringLiteral("Valid Range: ") + devices.OrvaFormat(d->ParamMin(m_sourceTag), a)
                            + QStringLiteral(" to ") + devices.OrvaFormat(d->ParamMax(m_sourceTag), a));
    }
    // Lists appear only for the on/off values of an enumerated source; levels are always typed
    // numbers.
    const bool lists = !levels && enumerated(a);
    // Tidying keeps the digits the value can hold: two decimals for volts,
    // whole hertz, the source's decimals for on and off values.
    const int decimals = kind == AnalogOutput ? 2 : kind == FrequencyOutput ? 0 : DecimalPlaces(a);
    for (int k = 0; k < 2; ++k) {
        m_outText[k]->setDecimals(decimals);
        m_outText[k]->setVisible(!lists);
        m_outCombo[k]->setVisible(lists);
        if (lists) {
            m_outCombo[k]->clear();
            for (int i = 0; i <= devices.UnitsUbound(2); ++i) {
                const QString text = devices.Units(qint16(UnitType(a)), qint16(i));
                if (!text.isEmpty())
                    m_outCombo[k]->addItem(text);
            }
            m_outCombo[k]->setCurrentIndex(-1);
        }
    }
}

// Analog levels must lie in -10 to 10 V and frequency levels in 0 to 2000 Hz, both inclusive. The
// first bad box gets the focus and the loop stops there.
bool FormWizardIO::ValidateOutputLevels(bool analog)
{
    const double low = analog ? -10 : 0;
    const double high = analog ? 10 : 2000;
    for (int k = 0; k < 2; ++k) {
        const QString field = m_outLabel[k]->text();
        double v = 0;
        if (!number(m_outText[k]->text(), &v)) {
            ShowNumericEntryError(field);
        } else if (v < low || v > high) {
            if (analog)
                Devices::Orva().InvalidValueError(field, -1000, 1000, 514, false);
            else
                Devices::Orva().InvalidValueError(field, 0, 2000, 352, false);
        } else {
            continue;
        }
        m_outText[k]->setFocus();
        m_outText[k]->selectAll();
        return false;
    }
    return true;
}

// Level outputs are range-checked here; on/off values are checked against the source parameter's
// limits. Both lists need a choice, and equal on and off choices need a Yes.
bool FormWizardIO::validateOutputScaling()
{
    const OutputKind kind = outputKind();
    if (kind == AnalogOutput || kind == FrequencyOutput) {
        // The first box stands for both, because level rows are always shown together.
        if (!m_outText[0]->isHidden() && !ValidateOutputLevels(kind == AnalogOutput))
            return false;
    } else {
        for (int k = 0; k < 2; ++k) {
            if (m_outText[k]->isHidden())
                continue;
            if (!ValidateEnteredValue(Devices::Orva(), CurrentDevice, m_outText[k]->text(), m_outLabel[k]->text(),
                                      m_sourceTag)) {
                m_outText[k]->setFocus();
                m_outText[k]->selectAll();
                return false;
            }
        }
    }
    if (!m_outCombo[0]->isHidden() && !m_outCombo[1]->isHidden()) {
        for (int k = 0; k < 2; ++k) {
            if (m_outCombo[k]->currentIndex() < 0) {
                say(QStringLiteral("Please select a valid item from the ") + m_outLabel[k]->text() + QStringLiteral(" list."),
                    MessageService::Exclamation);
                m_outCombo[k]->setFocus();
                return false;
            }
        }
        if (m_outCombo[0]->currentIndex() == m_outCombo[1]->currentIndex()) {
            const QString question = QStringLiteral("Typically the On and Off Values") + CRLF
                                     + QStringLiteral("should not have identical values.") + CRLF + CRLF
                                     + QStringLiteral("Do you want to proceed?");
            if (say(question, MessageService::YesNo | MessageService::Question) != MessageService::IdYes)
                return false;
        }
    }
    return true;
}

// Writes the on value to onTag and the off value to offTag, scaled by the source's attributes. An
// unchosen list entry or a text that does not scale is skipped.
void FormWizardIO::WriteOutputOnOffValues(int onTag, int offTag, int sourceTag)
{
    const ClassOrvanta *d = device();
    if (!d || sourceTag < 0 || sourceTag >= d->ParamCountSoftware())
        return;
    const qint32 a = d->ParamAttributes(sourceTag);
    const bool lists = !m_outCombo[0]->isHidden();
    const int tags[2] = {onTag, offTag};
    for (int k = 0; k < 2; ++k) {
        const QString text = lists ? QString::number(m_outCombo[k]->currentIndex()) : m_outText[k]->text().trimmed();
        if (lists && m_outCombo[k]->currentIndex() < 0)
            continue;
        const EnteredValue v = EnteredValue::Scale(text, a);
        if (v.kind == EnteredValue::Scaled)
            write(tags[k], v.value);
    }
}

// ---------------------------------------------------------------------------
// Routes, checks and the writer

int FormWizardIO::nextStep(int current)
{
    // Routes: outputs jump from page 1 to 8; analog inputs go 3, 4, 5, 6; digital inputs go 3, 6,
    // skipping type and calibration; frequency inputs go 3, 7, 5, 6. Both scaling pages lead to
    // page 11.
    switch (current) {
    case 1:
        return inputs() ? 2 : 8;
    case 3:
        if (m_inputType->checkedId() == 0)
            return 4;
        return m_inputType->checkedId() == 1 ? 6 : 7;
    case 6:
    case 10:
        return 11;
    case 7:
        return 5;
    default:
        return current + 1;
    }
}

// The mirror of nextStep, so Back retraces the route Next took: a frequency input goes back from 5
// to 7, a digital input from 6 to 3, and page 11 returns to the scaling page of the chosen side.
int FormWizardIO::backStep(int current)
{
    switch (current) {
    case 5:
        return m_inputType->checkedId() == 2 ? 7 : 4;
    case 6:
        return m_inputType->checkedId() == 1 ? 3 : 5;
    case 7:
        return 3;
    case 8:
        return 1;
    case 11:
        return inputs() ? 6 : 10;
    default:
        return current - 1;
    }
}

// The selection pages fall through to the shared "make a selection" message; pages without a case,
// such as 9, always pass.
bool FormWizardIO::ValidateStep(int step)
{
    switch (step) {
    case 1:
        if (m_inOut->checkedId() >= 0)
            return true;
        break;
    case 2:
        if (m_inputType->checkedId() >= 0 && m_input->checkedId() >= 0)
            return true;
        break;
    case 3: {
        ClassOrvanta *d = device();
        // Passes only with a device and when ParamLinks::OverWriteConflicts returns true for the
        // chosen selector and destination.
        return d && ParamLinks::OverWriteConflicts(*d, m_destinationSelectorTag, m_destinationTag);
    }
    case 4:
        if (m_analogType->checkedId() >= 0 && m_polarity->checkedId() >= 0)
            return true;
        break;
    case 5:
        return validateCalibrations();
    case 6:
        return validateInputScaling();
    case 7: {
        const int mode = m_freqInMode->checkedId();
        if (mode == 0)
            return true;
        if (mode < 0)
            break;
        // Frequency mode passes at once, no mode asks for a selection, and Sonic mode asks whether
        // to set up the 7 Hz clock.
        const int answer = say(QStringLiteral(
                                   "In order for the Sonic transducer to operate, a 7 Hertz clock signal is needed to drive "
                                   "the transducer. Typically, this 7 Hertz signal is provided by the frequency output "
                                   "circuit on the Orvanta. Do you wish the I/O Tutorant to reconfigure the Frequency "
                                   "Output to provide this clock signal?"),
                               MessageService::YesNoCancel | MessageService::Question);
        // Yes writes the frequency output's source selector (89), gain (95) and bias (96)
        // immediately, rather than with the other settings; these are the tags deriveOutputState
        // uses for that output.
        if (answer == MessageService::IdYes) {
            write(89, 327);
            write(95, 0);
            write(96, 35);
            return true;
        }
        // No only warns and lets the page be left; Cancel keeps the page.
        if (answer == MessageService::IdNo) {
            say(QStringLiteral("An external 7 Hertz clock signal must be provided to the transducer for the calibration "
                               "sequence to work properly."),
                MessageService::Exclamation);
            return true;
        }
        return false;
    }
    case 8:
        // The Freq/Digital mode is required only while its frame is enabled, that is, for the
        // Freq/Digital type.
        if (m_outputType->checkedId() >= 0 && m_output->checkedId() >= 0
            && (!m_frameFreqDigMode->isEnabled() || m_freqDigMode->checkedId() >= 0))
            return true;
        break;
    case 10:
        return validateOutputScaling();
    default:
        return true;
    }
    say(SelectionMessage, MessageService::Exclamation);
    return false;
}

// Leaving the calibration page stops the live reading; no page change is refused here.
bool FormWizardIO::beforeStepChange(int from, int to)
{
    if (from == 5 && to != 5)
        m_timer->stop();
    return true;
}

void FormWizardIO::afterStepChange(int, int to)
{
    // Before the inputs/outputs choice there are no tags to derive.
    if (m_inOut->checkedId() < 0)
        return;
    // Every input page from 3 to 7 rederives the tags, so each page sees the tags of the current
    // choices.
    if (inputs() && to >= 3 && to <= 7) {
        deriveInputState();
        FillDestinationList();
        if (to == 5) {
            PrepareCalibrationPage();
            UpdateAutoButtons();
            // The first tick runs at once, so the reading shows without waiting for the 500 ms
            // interval.
            TimerUpdateScreen_Tick();
            m_timer->start();
        }
    } else if (!inputs() && (to == 9 || to == 10)) {
        deriveOutputState();
        FillOutputSourceList();
    }
}

// The timer is stopped so no tick runs during the writes, and the tags are derived again from the
// final choices.
void FormWizardIO::writeSettings()
{
    m_timer->stop();
    if (inputs())
        deriveInputState();
    else
        deriveOutputState();
    WriteIOSetup();
}

// Writes the bias and gain for analog (true) or frequency output levels. The bias is the 0% level
// as a percentage of full scale, 10 V or 2000 Hz: 2.5 V and 500 Hz both give "25", scaled with the
// bias tag's attributes.
void FormWizardIO::writeOutputLevels(bool analog)
{
    const ClassOrvanta *d = device();
    if (!d)
        return;
    const double scale = analog ? 1000 : 5;
    const double v0 = m_outText[0]->text().trimmed().toDouble();
    const double v100 = m_outText[1]->text().trimmed().toDouble();
    const EnteredValue bias = EnteredValue::Scale(decimalText(analog ? v0 / 10 * 100 : v0 / 2000 * 100),
                                                  d->ParamAttributes(m_biasTag));
    if (bias.kind == EnteredValue::Scaled)
        write(m_biasTag, bias.value);
    // The gain is computed from the bias value the device holds after that write, not from the
    // typed text.
    const double b = d->ParamValue(m_biasTag);
    const qint32 m = m_sourceTag > 0 && m_sourceTag < d->ParamCountSoftware() ? d->ParamMax(m_sourceTag) : 0;
    const QString unit = analog ? QStringLiteral(" Volts.") : QStringLiteral(" Hertz.");
    const auto gainMessage = [&] {
        say(QStringLiteral("Due to the limited range of (") + QString::number(m_sourceTag) + QStringLiteral(") ")
                + d->ParamName(m_sourceTag) + QStringLiteral(",") + CRLF
                + QStringLiteral("the output cannot achieve the desired level of ") + m_outText[1]->text() + unit,
            MessageService::Information);
    };
    if (m == 0) {
        // No range to scale by: the gain is left as it is.
        gainMessage();
        return;
    }
    // The 100% level is scaled by 1000 per volt or 5 per hertz, less the bias; for a source
    // maximum up to 9999 the result is also normalised to 10000. For example, 8 V with a bias
    // value of 0 gives 8000 for a source maximum of 20000, but 8000 / 5000 * 10000 = 16000 for a
    // maximum of 5000.
    const double g = m > 9999 ? v100 * scale - b : (v100 * scale - b) / m * 10000;
    qint64 gain = roundHalfEven(g);
    // A gain above the gain tag's maximum is reported and replaced by 20000; the clamp then keeps
    // the 64-bit result within qint32.
    if (gain > d->ParamMax(m_gainTag)) {
        gainMessage();
        gain = 20000;
    }
    write(m_gainTag, qint32(std::clamp<qint64>(gain, INT_MIN, INT_MAX)));
}

// Writes the whole setup for the chosen input or output from the derived tags, in a fixed order
// for each kind.
void FormWizardIO::WriteIOSetup()
{
    const ClassOrvanta *d = device();
    if (!d)
        return;
    const int i = m_ioIndex;
    if (inputs()) {
        switch (inputKind()) {
        case AnalogInput: {
            // Analog Input 2 (index 1), for example, writes selector 24, polarity 29, type 34,
            // counts 39 and 44, bias and gain 49 and 54, and 0 to 345.
            write(m_destinationSelectorTag, m_destinationTag);
            write(28 + i, bipolar() ? 1 : 0);
            // Input 5 gets no type write, matching the voltage lock in OptionInput_Click.
            if (i != 4)
                write(33 + i, voltage() ? 1 : 0);
            for (int k = 0; k < 2; ++k) {
                double v = 0;
                // Analog counts are rounded to whole numbers, while frequency counts keep their
                // decimals as whole units through decimalTextToLong.
                if (number(m_textCal[k]->text(), &v))
                    write((k == 0 ? 38 : 43) + i, qint32(roundHalfEven(v)));
            }
            WriteInputBiasGain(48 + i, 53 + i, m_destinationTag);
            write(344 + i, 0);
            break;
        }
        case DigitalInput:
            write(m_destinationSelectorTag, m_destinationTag);
            WriteInputBiasGain(8 + i, 15 + i, m_destinationTag);
            break;
        case FrequencyInput:
            write(63, m_destinationTag);
            for (int k = 0; k < 2; ++k) {
                qint32 v = 0;
                if (decimalTextToLong(m_textCal[k]->text(), &v))
                    write(64 + k, v);
            }
            WriteInputBiasGain(66, 67, m_destinationTag);
            write(349, 0);
            break;
        }
    } else {
        switch (outputKind()) {
        case AnalogOutput:
            write(m_sourceSelectorTag, m_sourceTag);
            writeOutputLevels(true);
            write(87 + i, 1);
            break;
        case RelayOutput:
            write(m_sourceSelectorTag, m_sourceTag);
            WriteOutputOnOffValues(m_biasTag, m_gainTag, m_sourceTag);
            write(72 + i, 1);
            break;
        case FrequencyOutput:
            write(89, m_sourceTag);
            write(90, 0);
            writeOutputLevels(false);
            break;
        // Tag 90 is written before the source: 1 here for the digital output, 0 above for the
        // frequency output, matching outputKind.
        case DigitalOutput:
            write(90, 1);
            write(89, m_sourceTag);
            WriteOutputOnOffValues(92, 93, m_sourceTag);
            write(91, 1);
            break;
        }
    }
    // The save is written last, after every other write, and only when the drive is online now and
    // the box is both enabled and checked.
    if (host().isOnline() && m_save->isEnabled() && m_save->isChecked())
        write(TagSaveParameters, 1);
}
