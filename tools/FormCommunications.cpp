/*
 * A serial-settings dialog that edits the host's stored SerialSettings: port, baud rate, parity,
 * stop bits, two retry counts and two timings. A choice in the three line lists is written to the
 * host at once through change(), and keepChoices() snapshots those three values so that Cancel,
 * Escape or the close box can write them back through restoreChoices(). Apply validates the four
 * boxes, stores the port and line settings only while the port is closed, then stores the boxes
 * and updates the Modbus master timings. The boxes are also checked when focus leaves them, and
 * the m_validating and m_unloading flags keep those checks from running inside another check or
 * during closing.
 */
#include "tools/FormCommunications.h"

#include "ui/AppSettings.h"
#include "ui/ClassMyHtmlHelp.h"
#include "ui/WindowHelpers.h"
#include "model/Global.h"
#include "platform/serial/CommLink.h"
#include "platform/AppError.h"
#include "platform/MessageService.h"
#include "platform/ProgramTitle.h"
#include "platform/serial/CommPort.h"
#include "ui/WindowHost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Used to break lines in the message texts below.
const QString CRLF = QStringLiteral("\r\n");
// The list's position is the combo index: index 4 is stored as the text "38400".
const QStringList BaudRates = {QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200"),
                               QStringLiteral("38400")};
const QStringList ParityNames = {QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even")};
// Parallel to ParityNames, so the entry "Odd" at index 1 is stored as "O".
const QStringList ParityLetters = {QStringLiteral("N"), QStringLiteral("O"), QStringLiteral("E")};
const QStringList StopBitChoices = {QStringLiteral("1"), QStringLiteral("2")};
// The port list holds Com 1 to Com 16, and portOfText accepts only these numbers.
constexpr int PortCount = 16;

// Text that is not a finite number reads as 0, so an unreadable Frame Timeout makes the Timeout
// minimum 10.
double numberIn(const QLineEdit *box)
{
    bool ok = false;
    const double v = box->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

} // namespace

// The lists are filled and selected before their signals are connected, so selecting the stored
// values does not run the storing handlers.
FormCommunications::FormCommunications(WindowHost &host, QWidget *parent)
    : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("FormCommunications"));
    setWindowTitle(QStringLiteral("Select Comm Settings"));
    // The widget is deleted once it has closed, so nothing may use it after unload().
    setAttribute(Qt::WA_DeleteOnClose);

    const auto combo = [this](const char *name, const QString &tip) {
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setToolTip(tip);
        return c;
    };
    ComboCommPort = combo("ComboCommPort", QStringLiteral("Communications port"));
    // A device path can be typed (a pseudo-terminal, /dev/serial/by-id/...).
    ComboCommPort->setEditable(true);
    // Typed text stays in the edit field and is not added as an item; Apply reads it through
    // currentText().
    ComboCommPort->setInsertPolicy(QComboBox::NoInsert);
    ComboCommPort->setMinimumContentsLength(28);
    ComboBaudRate = combo("ComboBaudRate", QStringLiteral("Baud rate"));
    ComboParity = combo("ComboParity", QStringLiteral("Parity"));
    ComboStopBits = combo("ComboStopBits", QStringLiteral("Stop Bits"));

    // A maxLength of 0 keeps the default length; the event filter gives each box select-on-entry
    // and the focus-out check.
    const auto box = [this](const char *name, const QString &tip, int maxLength) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setToolTip(tip);
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        e->installEventFilter(this);
        return e;
    };
    const QString retryTip = QStringLiteral("Number of times Dravix will retry a transmission before displaying an error");
    // Two characters are enough for the accepted range of 3 to 50.
    TextTimeoutLevel = box("TextTimeoutLevel", retryTip, 2);
    TextCRCLevel = box("TextCRCLevel", retryTip, 2);
    TextFrameTimeout = box("TextFrameTimeout", QStringLiteral("Interval that the software waits before examining the incoming frame."), 0);
    TextTimeoutTime = box("TextTimeoutTime", QStringLiteral("Interval that the software waits before a timeout is asserted."), 0);

    const auto button = [this](const char *name, const QString &caption, const QString &tip) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        // Return and Enter are handled in keyPressEvent instead.
        b->setAutoDefault(false);
        return b;
    };
    const QString acceptTip = QStringLiteral("Accept settings and close window");
    CommandOK = button("CommandOK", QStringLiteral("OK"), acceptTip);
    CommandCancel = button("CommandCancel", QStringLiteral("Cancel"), acceptTip);
    CommandApply = button("CommandApply", QStringLiteral("Apply"), acceptTip);
    CommandDefaults = button("CommandDefaults", QStringLiteral("Defaults"), acceptTip);
    CommandHelp = button("CommandHelp", QStringLiteral("Help"), QStringLiteral("Display help"));

    auto *lists = new QFormLayout;
    lists->addRow(QStringLiteral("Com Port:"), ComboCommPort);
    lists->addRow(QStringLiteral("Baud Rate:"), ComboBaudRate);
    lists->addRow(QStringLiteral("Parity:"), ComboParity);
    lists->addRow(QStringLiteral("Stop Bits:"), ComboStopBits);
    auto *retries = new QGroupBox(QStringLiteral("Retry Attempts"), this);
    auto *retryForm = new QFormLayout(retries);
    retryForm->addRow(QStringLiteral("No Response"), TextTimeoutLevel);
    retryForm->addRow(QStringLiteral("CRC"), TextCRCLevel);
    auto *timings = new QGroupBox(QStringLiteral("Timings"), this);
    auto *timingForm = new QFormLayout(timings);
    timingForm->addRow(QStringLiteral("Frame Timeout (ms)"), TextFrameTimeout);
    timingForm->addRow(QStringLiteral("Timeout (ms)"), TextTimeoutTime);
    auto *frames = new QHBoxLayout;
    frames->addWidget(retries);
    frames->addWidget(timings);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {CommandOK, CommandCancel, CommandApply, CommandDefaults, CommandHelp})
        buttons->addWidget(b);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusText = new QLabel(StatusBar1);
    StatusBar1->addWidget(StatusText, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(frames);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar1);

    // Load: the lists, the choices of the variables, the boxes.
    fillLists();
    // This stores the parity itself, because the handlers below are not yet connected.
    selectFromVariables();
    // The boxes show the stored numbers; nothing here checks them against their ranges.
    const SerialSettings stored = m_host.serialSettings();
    TextTimeoutLevel->setText(QString::number(stored.TimeoutErrorLevel));
    TextCRCLevel->setText(QString::number(stored.CrcErrorLevel));
    TextTimeoutTime->setText(QString::number(stored.TimeoutTime));
    TextFrameTimeout->setText(QString::number(stored.FrameTimeout));
    // The line settings can change only while the port is closed; decided once.
    const bool closed = !portOpen();
    for (QComboBox *c : {ComboCommPort, ComboBaudRate, ComboParity, ComboStopBits})
        c->setEnabled(closed);
    // Taken after selectFromVariables, so the snapshot already holds the parity it normalised: a
    // stored "M" becomes "E", and Cancel restores "E".
    keepChoices();

    // Choices in the three line lists are stored at once.
    connect(ComboBaudRate, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 means nothing is selected; nothing is stored, but the status line is
        // still refreshed.
        if (index >= 0)
            change([index](SerialSettings &s) { s.BaudRate = BaudRates.at(index); });
        ShowCommSettings();
    });
    connect(ComboParity, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            change([index](SerialSettings &s) { s.Parity = ParityLetters.at(index); });
        ShowCommSettings();
    });
    connect(ComboStopBits, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            change([index](SerialSettings &s) { s.StopBits = StopBitChoices.at(index); });
        ShowCommSettings();
    });

    connect(CommandOK, &QPushButton::clicked, this, [this] { CommandOK_Click(); });
    connect(CommandCancel, &QPushButton::clicked, this, [this] { CommandCancel_Click(); });
    connect(CommandApply, &QPushButton::clicked, this, [this] { CommandApply_Click(); });
    connect(CommandDefaults, &QPushButton::clicked, this, [this] { CommandDefaults_Click(); });
    // The Help button and the help key both open the same topic.
    const auto showHelp = [this] { m_host.showHelp(this, QLatin1String(HelpTopic)); };
    connect(CommandHelp, &QPushButton::clicked, this, showHelp);
    InstallHelpKey(this, showHelp);
}

FormCommunications::~FormCommunications() = default;

bool FormCommunications::portOpen() const
{
    return m_host.isOnline();
}

// Read, edit, write back: each call stores the whole structure, so any field the edit leaves alone
// keeps the host's current value.
void FormCommunications::change(const std::function<void(SerialSettings &)> &edit)
{
    SerialSettings settings = m_host.serialSettings();
    edit(settings);
    m_host.setSerialSettings(settings);
}

QString FormCommunications::portEntryText(int number)
{
    // Queries the available devices on every call; fillLists uses the two-argument form instead,
    // so the system is queried only once.
    return portEntryText(number, CommPort::availablePortNames());
}

// Number 2 with devices ["/dev/ttyS0", "/dev/ttyUSB0"] gives "Com 2  /dev/ttyUSB0", plus the
// port's description if it has one; number 3 gives just "Com 3".
QString FormCommunications::portEntryText(int number, const QStringList &devices)
{
    QString text = QStringLiteral("Com ") + QString::number(number);
    if (number >= 1 && number <= devices.size()) {
        const QString path = devices.at(number - 1);
        text += QStringLiteral("  ") + path;
        const QString description = QSerialPortInfo(path).description();
        if (!description.isEmpty())
            text += QStringLiteral("  ") + description;
    }
    return text;
}

// A text starting with '/' is returned as a path unchanged. Otherwise "Com 3  /dev/ttyUSB0" gives
// "3", "COM 05" gives "5", and "17" or "Com 3x" give an empty string.
QString FormCommunications::portOfText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('/')))
        return t;
    // The digits must be followed by whitespace or the end, so a list entry's device path after
    // the number is ignored.
    static const QRegularExpression com(QStringLiteral("^(?:Com\\s*)?(\\d+)(?:\\s|$)"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(t);
    if (!m.hasMatch())
        return QString();
    bool ok = false;
    const int n = m.captured(1).toInt(&ok);
    return ok && n >= 1 && n <= PortCount ? QString::number(n) : QString();
}

void FormCommunications::fillLists()
{
    // Read once, so each list entry pairs its number with the same snapshot of devices.
    const QStringList devices = CommPort::availablePortNames();
    for (int n = 1; n <= PortCount; ++n)
        ComboCommPort->addItem(portEntryText(n, devices));
    ComboBaudRate->addItems(BaudRates);
    ComboParity->addItems(ParityNames);
    ComboStopBits->addItems(StopBitChoices);
}

// A stored "05" selects index 4 (Com 5); a stored "/dev/ttyACM0" is shown as typed text.
void FormCommunications::selectFromVariables()
{
    // The port: a number 1..16 by its position, anything else as typed text.
    const SerialSettings stored = m_host.serialSettings();
    const QString port = stored.CommPort.trimmed();
    bool numeric = false;
    const int number = port.toInt(&numeric);
    if (numeric && number >= 1 && number <= PortCount)
        ComboCommPort->setCurrentIndex(number - 1);
    else
        ComboCommPort->setEditText(port);

    // The three line lists act as the user's choice: stored back at once, so
    // a parity other than N or O is stored as E. A value the list does not
    // hold is left as it is, with nothing selected.
    const int baud = int(BaudRates.indexOf(stored.BaudRate));
    // A stored rate that is not in the list, such as "115200", gives -1: nothing is selected and
    // the stored value stays.
    ComboBaudRate->setCurrentIndex(baud);
    const QString parity = stored.Parity;
    // Anything other than "N" or "O", including an empty string, gives index 2, Even.
    const int parityIndex = parity == QLatin1String("N") ? 0 : parity == QLatin1String("O") ? 1 : 2;
    ComboParity->setCurrentIndex(parityIndex);
    // Stored even when nothing changed, because the parity handler is not connected yet.
    change([parityIndex](SerialSettings &s) { s.Parity = ParityLetters.at(parityIndex); });
    ComboStopBits->setCurrentIndex(int(StopBitChoices.indexOf(stored.StopBits)));
    ShowCommSettings();
}

// Only the three line values are kept; the port and the boxes are stored only by Apply, so Cancel
// does not need them.
void FormCommunications::keepChoices()
{
    const SerialSettings stored = m_host.serialSettings();
    m_keptBaudRate = stored.BaudRate;
    m_keptParity = stored.Parity;
    m_keptStopBits = stored.StopBits;
}

void FormCommunications::restoreChoices()
{
    // Writes the snapshot back into the host's settings; the lists themselves are not reselected.
    change([this](SerialSettings &s) {
        s.BaudRate = m_keptBaudRate;
        s.Parity = m_keptParity;
        s.StopBits = m_keptStopBits;
    });
}

void FormCommunications::ShowCommSettings()
{
    // Shows the line settings as the host formats them, not as the lists show them.
    StatusText->setText(QStringLiteral("Comm Settings: ") + m_host.serialSettings().lineSettingsText());
}

int FormCommunications::minimumFrameTimeout() const
{
    // The end of a frame is a silence of 3.5 characters; a shorter wait cuts
    // every reply, so the least accepted is that time (whole ms) and one more.
    LineSettings line;
    // When the stored line settings cannot be parsed, the limit is worked out for 38400,N,8,1.
    if (!LineSettings::parse(m_host.serialSettings().lineSettingsText(), &line))
        LineSettings::parse(QStringLiteral("38400,N,8,1"), &line);
    return line.frameSilenceMilliseconds() + 1;
}

// Retries are accepted from 3 to 50, Frame Timeout from the silence limit to 500, and Timeout from
// Frame Timeout + 10 to 1000. For example, a Frame Timeout of "60.5" rounds to 60 (the nearest
// even), giving a Timeout minimum of 70.
bool FormCommunications::validateBox(QLineEdit *box)
{
    bool valid = true;
    if (box == TextCRCLevel)
        valid = ValidateNumericText(box, QStringLiteral("CRC Retry Attempts"), 3, 50);
    else if (box == TextTimeoutLevel)
        valid = ValidateNumericText(box, QStringLiteral("No Response Retry Attempts"), 3, 50);
    else if (box == TextFrameTimeout)
        valid = ValidateNumericText(box, QStringLiteral("Frame Timeout"), minimumFrameTimeout(), 500);
    else if (box == TextTimeoutTime)
        valid = ValidateNumericText(box, QStringLiteral("Timeout"), qint32(std::nearbyint(numberIn(TextFrameTimeout))) + 10, 1000);
    // A refused box gets the focus with its text selected, so the next keystroke replaces it.
    if (!valid) {
        box->setFocus();
        SelectAllText(box);
    }
    return valid;
}

// Checks CRC, No Response, Frame Timeout, then Timeout, and stops at the first refusal. The flag
// makes a nested call return false, and it keeps the focus-out check from judging the boxes that
// validateBox moves focus between.
bool FormCommunications::ValidateAll()
{
    if (m_validating)
        return false;
    m_validating = true;
    bool valid = true;
    for (QLineEdit *box : {TextCRCLevel, TextTimeoutLevel, TextFrameTimeout, TextTimeoutTime}) {
        if (!validateBox(box)) {
            valid = false;
            break;
        }
    }
    m_validating = false;
    return valid;
}

bool FormCommunications::CommandApply_Click()
{
    // Every box is checked again: a refused entry is never stored.
    if (!ValidateAll())
        return false;
    // While the link is online, only the retries and timings are applied; the port and line
    // settings stay as they are.
    if (!portOpen()) {
        const SerialSettings chosen = m_host.serialSettings();
        // A Yes answer writes 2 stop bits to the stored settings, but the list keeps showing 1.
        if (chosen.StopBits == QLatin1String("1") && chosen.BaudRate == QLatin1String("38400")) {
            const QString text = QStringLiteral("It is recommended that 2 Stop Bits are used when") + CRLF
                + QStringLiteral("a Baud Rate of 38400 is selected. Note only Dravix needs to be") + CRLF
                + QStringLiteral("set to 2 Stop Bits. Other devices on the network may keep their") + CRLF
                + QStringLiteral("settings at 1 or 2 Stop Bits.") + CRLF + CRLF + QStringLiteral("Change Stop Bits back to 2?");
            if (::ShowMessage(text, 52, ProgramTitle) == MessageService::IdYes)
                change([](SerialSettings &s) { s.StopBits = QStringLiteral("2"); });
        }
        const QString typed = ComboCommPort->currentText();
        const QString port = portOfText(typed);
        // Refused are an empty result (such as "Com 17" or text with no number) and a path to a
        // device that does not exist.
        if (port.isEmpty() || (port.startsWith(QLatin1Char('/')) && !QFileInfo::exists(port))) {
            ::ShowMessage(QStringLiteral("Invalid port \"%1\": no such device").arg(typed.trimmed()), 48, ProgramTitle);
            ComboCommPort->setFocus();
            return false;
        }
        // Stored before the port is reconfigured; if setPortLine throws, the port stays stored but
        // Apply returns false.
        change([&port](SerialSettings &s) { s.CommPort = port; });
        try {
            m_host.setPortLine(port, m_host.serialSettings().lineSettingsText());
        } catch (const AppError &e) {
            ::ShowMessage(e.description(), 0, QString());
            return false;
        }
    }
    // If any of the four conversions throws, none of the four boxes is stored.
    try {
        SerialSettings settings = m_host.serialSettings();
        settings.TimeoutErrorLevel = AppSettings::ToByte(TextTimeoutLevel->text());
        settings.CrcErrorLevel = AppSettings::ToByte(TextCRCLevel->text());
        settings.TimeoutTime = AppSettings::ToInteger(TextTimeoutTime->text());
        settings.FrameTimeout = AppSettings::ToInteger(TextFrameTimeout->text());
        m_host.setSerialSettings(settings);
    } catch (const AppError &e) {
        ::ShowMessage(e.description(), 0, QString());
        return false;
    }
    // Runs only after the new timings are stored, so the master reads the new values.
    m_host.UpdateModbusMasterTimings();
    // What has been applied stays, whatever a later Cancel does.
    keepChoices();
    return true;
}

void FormCommunications::CommandOK_Click()
{
    // The dialog closes only when Apply succeeded; otherwise it stays open on the refused control.
    if (CommandApply_Click())
        unload();
}

void FormCommunications::CommandCancel_Click()
{
    // Writes the snapshot back before closing, so choices made since the last Apply are undone.
    restoreChoices();
    unload();
}

void FormCommunications::CommandDefaults_Click()
{
    // While the link is online, only the four boxes get default values.
    if (!portOpen()) {
        ComboBaudRate->setCurrentIndex(int(BaudRates.indexOf(QStringLiteral("38400"))));
        ComboParity->setCurrentIndex(0);
        ComboStopBits->setCurrentIndex(1);
        // Stored at once, also where the list already showed the choice.
        change([](SerialSettings &s) {
            s.BaudRate = QStringLiteral("38400");
            s.Parity = QStringLiteral("N");
            s.StopBits = QStringLiteral("2");
        });
        ShowCommSettings();
    }
    // These defaults are shown but are stored only by a later Apply or OK.
    TextTimeoutLevel->setText(QStringLiteral("25"));
    TextCRCLevel->setText(QStringLiteral("25"));
    TextFrameTimeout->setText(QStringLiteral("60"));
    TextTimeoutTime->setText(QStringLiteral("220"));
}

void FormCommunications::unload()
{
    // Set before closing, so closeEvent does not restore choices a second time and no focus-out
    // check runs while the dialog closes.
    m_unloading = true;
    // Inside the workspace, the frame window is closed instead of only this widget.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

bool FormCommunications::event(QEvent *event)
{
    // Inside the main window's workspace the dialog keeps a dialog's frame:
    // a title and a close box, no minimise or maximise box.
    if (event->type() == QEvent::ParentChange)
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                | Qt::WindowCloseButtonHint);
    return QWidget::event(event);
}

bool FormCommunications::eventFilter(QObject *watched, QEvent *event)
{
    // Only the four boxes are handled; every event is still passed on at the end.
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && (box == TextTimeoutLevel || box == TextCRCLevel || box == TextFrameTimeout || box == TextTimeoutTime)) {
        if (event->type() == QEvent::FocusIn) {
            // Entering a box selects its whole text (after the click that
            // entered it has placed the cursor).
            QTimer::singleShot(0, box, [box] { SelectAllText(box); });
        } else if (event->type() == QEvent::FocusOut && !m_validating && !m_unloading) {
            // Checked when the focus goes to another control of the dialog;
            // Cancel leaves without a check.
            QWidget *to = QApplication::focusWidget();
            // Focus moving to Cancel, back to the same box, or to anything outside this dialog
            // (another window or nothing) skips the check.
            if (to && to != box && to != CommandCancel && isAncestorOf(to)) {
                // Set so that the focus moves made inside validateBox do not trigger a nested
                // check of another box.
                m_validating = true;
                const bool valid = validateBox(box);
                m_validating = false;
                // The box's own focus-out handling comes after this and
                // would undo the selection: take the focus back afterwards.
                if (!valid)
                    QTimer::singleShot(0, box, [box] {
                        box->setFocus();
                        SelectAllText(box);
                    });
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FormCommunications::keyPressEvent(QKeyEvent *event)
{
    // Keypad Enter arrives with KeypadModifier, so it is treated like Return.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            CommandCancel_Click();
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // Enter presses the focused button, else the default one: Defaults.
            event->accept();
            // Only a button inside this dialog is clicked; otherwise Enter applies the defaults.
            if (auto *b = qobject_cast<QPushButton *>(QApplication::focusWidget()); b && isAncestorOf(b))
                b->click();
            else
                CommandDefaults_Click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void FormCommunications::closeEvent(QCloseEvent *event)
{
    // The close box leaves as Cancel does.
    if (!m_unloading)
        restoreChoices();
    // Set even when closing starts from the close box, so later focus-out events do not validate
    // while the dialog goes away.
    m_unloading = true;
    QWidget::closeEvent(event);
}
