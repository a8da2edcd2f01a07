/*
 * A dialog that edits one device parameter in one of three layouts, chosen by the parameter's unit
 * type: a parameter list, up to five option buttons, or max/min/new number boxes. The constructor
 * builds every child hidden. SetupForm, called after ParamTag, DeviceType and Device are set,
 * shows its layout's widgets and primes m_entered. Each input path (list choice, option click,
 * typing) writes its text into m_entered. CommandOK_Click scales that text, checks its range and
 * any destination conflicts, then accepts. Callers read Cancel and NewParamValue after exec.
 */
#include "ui/FormModifyValue.h"

#include "model/ClassOrvanta.h"
#include "model/ClassOrvantas.h"
#include "model/EnteredValueChecks.h"
#include "model/Global.h"
#include "model/ParamLinks.h"
#include "platform/gui/DialogFrame.h"
#include "platform/MessageService.h"
#include "platform/ProgramTitle.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int OkExclamation = MessageService::OkOnly | MessageService::Exclamation;

} // namespace

FormModifyValue::FormModifyValue(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("FormModifyValue"));

    ComboParameterSelect = new QComboBox(this);
    ComboParameterSelect->setObjectName(QStringLiteral("ComboParameterSelect"));
    ComboParameterSelect->setEditable(false);
    ComboParameterSelect->setMinimumContentsLength(30);
    // The text up to the first space becomes the entry: "120 Speed ref" gives "120". With no
    // space, indexOf returns -1 and left(-1) keeps the whole text. Index -1, which clearing
    // produces, leaves m_entered as it was.
    connect(ComboParameterSelect, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            return;
        const QString text = ComboParameterSelect->itemText(index);
        m_entered = text.left(text.indexOf(QLatin1Char(' ')));
    });

    for (int i = 0; i < 5; ++i) {
        Option1[i] = new QRadioButton(this);
        Option1[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        // Clicking option i enters its index, so an option's value is a number from 0 to 4.
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { m_entered = QString::number(i); });
    }

    static const char *const valueLabels[3] = {"Max Value", "Min Value", "New Value"};
    for (int i = 0; i < 3; ++i) {
        LabelValue[i] = new QLabel(QLatin1String(valueLabels[i]), this);
        LabelValue[i]->setObjectName(QStringLiteral("LabelValue(%1)").arg(i));
        LabelValue[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        TextValue[i] = new QLineEdit(this);
        TextValue[i]->setObjectName(QStringLiteral("TextValue(%1)").arg(i));
        TextValue[i]->setAlignment(Qt::AlignRight);
        // Only New Value is editable; the max and min boxes are shown for reference.
        TextValue[i]->setEnabled(i == 2);
        LabelValue[i]->setBuddy(TextValue[i]);
        LabelUnits[i] = new QLabel(this);
        LabelUnits[i]->setObjectName(QStringLiteral("LabelUnits(%1)").arg(i));
        LabelUnits[i]->setMinimumWidth(40);
    }
    TextValue[2]->setMaxLength(7);
    TextValue[2]->installEventFilter(this);
    // Each change overwrites m_entered, so whichever input the user touched last is what OK
    // checks.
    connect(TextValue[2], &QLineEdit::textChanged, this, [this](const QString &text) { m_entered = text; });

    CommandOK = new QPushButton(QStringLiteral("OK"), this);
    CommandOK->setObjectName(QStringLiteral("CommandOK"));
    // As the default button, OK is pressed by Enter in the value box. Cancel is not auto-default,
    // so it never takes Enter.
    CommandOK->setDefault(true);
    CommandOK->setAutoDefault(true);
    connect(CommandOK, &QPushButton::clicked, this, &FormModifyValue::CommandOK_Click);
    CommandCancel = new QPushButton(QStringLiteral("Cancel"), this);
    CommandCancel->setObjectName(QStringLiteral("CommandCancel"));
    CommandCancel->setAutoDefault(false);
    connect(CommandCancel, &QPushButton::clicked, this, &FormModifyValue::reject);

    // Everything starts hidden except OK and Cancel; SetupForm shows the widgets its layout needs.
    for (QWidget *w : findChildren<QWidget *>())
        w->hide();
    CommandOK->show();
    CommandCancel->show();
}

// Type 0 gives the parameter list, the listed types give option buttons, and any other type is
// numeric.
FormModifyValue::Layout FormModifyValue::LayoutOf(int unitType)
{
    switch (unitType) {
    case 0:
        return ParameterList;
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9:
    case 19: case 21: case 22: case 24: case 25: case 26: case 27: case 28: case 29: case 31:
        return Options;
    default:
        return Numeric;
    }
}

// Every option type gets a "Select ..." caption and every numeric type gets "Enter New Value",
// matching LayoutOf's grouping.
QString FormModifyValue::CaptionOf(int unitType)
{
    switch (unitType) {
    case 0: return QStringLiteral("Select Parameter");
    case 2: return QStringLiteral("Select Polarity");
    case 3: return QStringLiteral("Select Analog Type");
    case 4: case 7: case 24: return QStringLiteral("Select Value");
    case 5: case 8: case 19: case 21: case 28: case 29: case 31: return QStringLiteral("Select Mode");
    case 6: return QStringLiteral("Select Feedback");
    case 9: return QStringLiteral("Select Sign");
    case 22: return QStringLiteral("Select Type");
    case 25: return QStringLiteral("Select Baud Rate");
    case 26: return QStringLiteral("Select Parity");
    case 27: return QStringLiteral("Select Diameter Input");
    default: return QStringLiteral("Enter New Value");
    }
}

void FormModifyValue::SetupForm(qint32 CurrentValue)
{
    // Results are reset first, so with no device the dialog keeps no layout, Cancel is false and
    // NewParamValue is 0.
    Cancel = false;
    NewParamValue = 0;
    m_entered.clear();
    const ClassOrvanta *device = DeviceType ? DeviceType->Item(Device) : nullptr;
    if (!device)
        return;
    const qint32 attributes = device->ParamAttributes(ParamTag);
    const int u = UnitType(attributes);
    m_layout = LayoutOf(u);
    setWindowTitle(CaptionOf(u));

    // Deleting the old layout leaves the widgets, which the dialog owns, so a new layout can be
    // built on the same dialog.
    delete QWidget::layout();
    // OK and Cancel in a row at the right (the options layout stacks them
    // beside the options instead).
    const auto buttonRow = [this] {
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(CommandOK);
        buttons->addWidget(CommandCancel);
        return buttons;
    };
    switch (m_layout) {
    case ParameterList: {
        auto *column = new QVBoxLayout(this);
        ComboParameterSelect->show();
        const ParamLinks::ParameterList list = ParamLinks::AddValidSourceDestinationParameters(*device, ParamTag);
        QStringList texts;
        texts.reserve(list.entries.size());
        for (const ParamLinks::ListEntry &e : list.entries)
            texts << e.text;
        {
            // Signals are blocked so that filling the list does not write m_entered. Resetting to
            // index -1 makes the unblocked setCurrentIndex below change the index, and so fire the
            // handler, whenever list.selected is 0 or more.
            const QSignalBlocker block(ComboParameterSelect);
            ComboParameterSelect->clear();
            ComboParameterSelect->addItems(texts);
            ComboParameterSelect->setCurrentIndex(-1);
        }
        // Selecting the current value's entry sets the entered text, as a
        // choice does.
        ComboParameterSelect->setCurrentIndex(list.selected);
        column->addWidget(ComboParameterSelect);
        column->addLayout(buttonRow());
        break;
    }
    case Options: {
        auto *row = new QHBoxLayout(this);
        auto *options = new QVBoxLayout;
        for (int i = 0; i < 5; ++i) {
            // An option whose unit text is empty is hidden, so a type with fewer than five choices
            // shows only its own.
            const QString text = DeviceType->Units(qint16(u), qint16(i));
            Option1[i]->setText(text);
            Option1[i]->setVisible(!text.isEmpty());
            options->addWidget(Option1[i]);
        }
        // For type 21 the second option is enabled only while IsRegen() is true.
        if (u == 21)
            Option1[1]->setEnabled(device->IsRegen());
        // A current value outside 0 to 4 checks no option and leaves m_entered empty until an
        // option is clicked.
        if (CurrentValue >= 0 && CurrentValue <= 4) {
            Option1[CurrentValue]->setChecked(true);
            m_entered = QString::number(CurrentValue);
        }
        options->addStretch();
        auto *column = new QVBoxLayout;
        column->addWidget(CommandOK);
        column->addWidget(CommandCancel);
        column->addStretch();
        row->addLayout(options);
        row->addLayout(column);
        break;
    }
    case Numeric: {
        auto *column = new QVBoxLayout(this);
        auto *grid = new QGridLayout;
        const QString units = DeviceType->GetUnits(attributes);
        // Rows 0 to 2 show max, min and the current value, each formatted with the parameter's
        // attributes and shown with the same units.
        const qint32 values[3] = {device->ParamMax(ParamTag), device->ParamMin(ParamTag), CurrentValue};
        for (int i = 0; i < 3; ++i) {
            LabelValue[i]->show();
            TextValue[i]->show();
            LabelUnits[i]->show();
            LabelUnits[i]->setText(units);
            TextValue[i]->setText(FormatScaledValue(values[i], attributes));
            grid->addWidget(LabelValue[i], i, 0);
            grid->addWidget(TextValue[i], i, 1);
            grid->addWidget(LabelUnits[i], i, 2);
        }
        // m_entered starts as the current value as shown, so pressing OK without typing enters
        // that value again.
        m_entered = TextValue[2]->text();
        column->addLayout(grid);
        column->addLayout(buttonRow());
        break;
    }
    }
    // Sized to the layout just built; the close box leaves as Cancel does.
    DialogFrame::apply(this, DialogFrame::WithCloseBox);
}

void FormModifyValue::focusEntry()
{
    // Only the numeric layout has a box to focus.
    if (m_layout != Numeric)
        return;
    TextValue[2]->setFocus(Qt::OtherFocusReason);
    TextValue[2]->selectAll();
}

void FormModifyValue::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (parentWidget()) {
        // The dialog is centred on the owner's top-level window, not on the owner widget itself.
        const QRect owner = parentWidget()->window()->geometry();
        move(owner.center() - rect().center());
    }
    // The zero timer sets the focus after showing has finished.
    QTimer::singleShot(0, this, [this] { focusEntry(); });
}

bool FormModifyValue::eventFilter(QObject *watched, QEvent *event)
{
    // The entry box selects its whole text whenever it takes the focus, so
    // typing replaces it (after the click that gave the focus has landed).
    if (watched == TextValue[2] && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, TextValue[2], [box = TextValue[2]] { box->selectAll(); });
    return QDialog::eventFilter(watched, event);
}

void FormModifyValue::accept(qint32 value)
{
    // The results are set before done closes the dialog with the matching code.
    NewParamValue = value;
    Cancel = false;
    QDialog::done(QDialog::Accepted);
}

void FormModifyValue::reject()
{
    // Reached from Cancel and, through QDialog, from the close box and Escape.
    Cancel = true;
    QDialog::done(QDialog::Rejected);
}

void FormModifyValue::CommandOK_Click()
{
    ClassOrvanta *device = DeviceType ? DeviceType->Item(Device) : nullptr;
    if (!device)
        return;
    const qint32 attributes = device->ParamAttributes(ParamTag);
    const QString &title = ProgramTitle;
    // The text is scaled by the parameter's attributes. A non-numeric result shows a message and
    // returns the focus to the value box, with the dialog still open.
    const EnteredValue entered = EnteredValue::Scale(m_entered, attributes);
    if (!entered.isNumber()) {
        ShowMessage(QStringLiteral("Must be a numeric value. Please Re-enter."), OkExclamation, title);
        focusEntry();
        return;
    }
    const qint32 min = device->ParamMin(ParamTag);
    const qint32 max = device->ParamMax(ParamTag);
    // Accepting needs a Scaled kind and min <= value <= max, inclusive at both ends. Any other
    // numeric kind also gets the range message.
    const bool inRange = entered.kind == EnteredValue::Scaled && entered.value >= min && entered.value <= max;
    if (!inRange) {
        ShowMessage(QStringLiteral("Please enter a value between ") + DeviceType->OrvaFormat(min, attributes)
                        + QStringLiteral(" and ") + DeviceType->OrvaFormat(max, attributes),
                    OkExclamation, title);
        focusEntry();
        return;
    }
    // A destination selector's choice may take the parameter from another
    // selector; the limits are tested first, so a refused value never
    // clears the other one.
    if (device->IsType(AttrDestinationSelector, ParamTag)
        && !ParamLinks::OverWriteConflicts(*device, ParamTag, entered.value)) {
        // On a refused conflict the focus goes to the parameter list and the dialog stays open, so
        // nothing is written.
        ComboParameterSelect->setFocus(Qt::OtherFocusReason);
        return;
    }
    // accept stores the scaled value, not the entered text, as NewParamValue.
    accept(entered.value);
}
