/*
 * Probes a range of Modbus addresses one at a time on a serial port that belongs to the window,
 * and lists each address that answers. The constructor builds the controls and takes the main
 * port's number and settings, keeping any error until Start. It also binds a ModbusMaster whose
 * mbEvent signal drives the whole search. Start opens the port and probes SearchFrom. Each master
 * event either moves to the next address, probes the same one again, or ends the search through
 * ContinueSearch; EndSearch closes the port and restores the cursor. The range boxes are checked
 * when the focus leaves them, and SearchFrom and SearchTo change only when both boxes pass.
 */
#include "tools/FormFindNetworkDevices.h"

#include "comms/ClassCrc.h"
#include "comms/ModbusMaster.h"
#include "model/Global.h"
#include "platform/AppError.h"
#include "platform/gui/DialogFrame.h"
#include "platform/ProgramTitle.h"
#include "platform/serial/CommPort.h"
#include "ui/AppSettings.h"
#include "ui/ClassMyHtmlHelp.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>
#include <iterator>

namespace {

// Every result line is built with this ending, and appendResult cuts it off again.
const QString CRLF = QStringLiteral("\r\n");
// The message style passed to ShowMessage for range refusals and transmit errors.
constexpr int MessageExclamation = 48;

QString hex2(int address)
{
    // Two uppercase hex digits, padded with a zero: 10 gives "0A" and 255 gives "FF".
    return QStringLiteral("%1").arg(address, 2, 16, QLatin1Char('0')).toUpper();
}

// A range box's number, or 0 when its text is not a number from 1 to 255.
int boxNumber(const QLineEdit *box)
{
    bool ok = false;
    // The range test runs on a double before ToByte sees the text. For example, "abc", "0" or
    // "300" all return 0 here, so 0 doubles as the "refused" answer.
    const double v = box->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 1.0 || v > 255.0)
        return 0;
    // Text that passes the range test but that ToByte still rejects is also refused as 0.
    try {
        return AppSettings::ToByte(box->text());
    } catch (const std::exception &) {
        return 0;
    }
}

} // namespace

FormFindNetworkDevices::FormFindNetworkDevices(const QString &commPort, const QString &settings, QWidget *parent)
    : QDialog(parent)
{
    // The wait cursor covers the build and the port setup; it is restored at the end of the
    // constructor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setObjectName(QStringLiteral("FormFindNetworkDevices"));
    setWindowTitle(QStringLiteral("Find Network Devices"));
    setModal(true);

    auto *frame = new QGroupBox(QStringLiteral("Address Range"), this);
    OptionRange[0] = new QRadioButton(QStringLiteral("All (1-255)"), frame);
    OptionRange[0]->setToolTip(QStringLiteral("Search all valid addresses"));
    OptionRange[1] = new QRadioButton(QStringLiteral("From"), frame);
    OptionRange[1]->setToolTip(QStringLiteral("Search range"));
    const QString boxTips[2] = {QStringLiteral("Starting search address"), QStringLiteral("Ending search address")};
    for (int i = 0; i < 2; ++i) {
        OptionRange[i]->setObjectName(QStringLiteral("OptionRange%1").arg(i));
        TextRange[i] = new QLineEdit(frame);
        TextRange[i]->setObjectName(QStringLiteral("TextRange%1").arg(i));
        TextRange[i]->setToolTip(boxTips[i]);
        // Three digits are enough for the largest address, 255.
        TextRange[i]->setMaxLength(3);
        TextRange[i]->setFixedWidth(TextRange[i]->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
        // eventFilter selects a box's text when it gets the focus and checks the range when the
        // focus leaves the box.
        TextRange[i]->installEventFilter(this);
    }
    auto *to = new QLabel(QStringLiteral("to"), frame);
    auto *frameLayout = new QGridLayout(frame);
    frameLayout->addWidget(OptionRange[0], 0, 0, 1, 4);
    frameLayout->addWidget(OptionRange[1], 1, 0);
    frameLayout->addWidget(TextRange[0], 1, 1);
    frameLayout->addWidget(to, 1, 2);
    frameLayout->addWidget(TextRange[1], 1, 3);
    frameLayout->setColumnStretch(4, 1);

    const auto button = [this](const char *name, const QString &caption, const QString &tip) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        // With autoDefault off, a button that has the focus does not become the target of Return.
        b->setAutoDefault(false);
        return b;
    };
    CommandStart = button("CommandStart", QStringLiteral("Start"), QStringLiteral("Start search"));
    CommandStop = button("CommandStop", QStringLiteral("Stop"), QStringLiteral("Stop search"));
    CommandClose = button("CommandClose", QStringLiteral("Close"), QStringLiteral("Close window"));
    CommandHelp = button("CommandHelp", QStringLiteral("Help"), QStringLiteral("Display Help"));
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {CommandStart, CommandStop, CommandClose, CommandHelp})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto *resultsLabel = new QLabel(QStringLiteral("Results:"), this);
    TextResults = new QPlainTextEdit(this);
    TextResults->setObjectName(QStringLiteral("TextResults"));
    TextResults->setToolTip(QStringLiteral("Search results"));
    TextResults->setReadOnly(true);
    TextResults->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextResults->setTabChangesFocus(true);
    // The results box is a fixed size: 34 widths of "M" by 9 lines.
    TextResults->setFixedSize(TextResults->fontMetrics().horizontalAdvance(QStringLiteral("M")) * 34,
                              TextResults->fontMetrics().lineSpacing() * 9);
    resultsLabel->setBuddy(TextResults);

    LabelSearching = new QLabel(this);
    LabelSearching->setObjectName(QStringLiteral("LabelSearching"));
    LabelSearching->setToolTip(QStringLiteral("Current search address"));
    // The label is wide enough for its longest text, "Searching: 255", so the layout does not
    // shift while the address changes.
    LabelSearching->setMinimumWidth(LabelSearching->fontMetrics().horizontalAdvance(QStringLiteral("Searching: 255")) + 8);
    LabelDevicesFound = new QLabel(this);
    LabelDevicesFound->setObjectName(QStringLiteral("LabelDevicesFound"));
    LabelDevicesFound->setToolTip(QStringLiteral("Number of network devices found"));
    // Hiding "Searching:" must not move the count.
    QSizePolicy keep = LabelSearching->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    LabelSearching->setSizePolicy(keep);

    auto *top = new QHBoxLayout;
    top->addWidget(frame, 1);
    top->addLayout(buttons);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(LabelSearching);
    bottom->addStretch(1);
    bottom->addWidget(LabelDevicesFound);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(resultsLabel);
    layout->addWidget(TextResults);
    layout->addLayout(bottom);
    DialogFrame::apply(this, DialogFrame::WithCloseBox);

    // Each widget's tab successor is the next one in this list, from the range options through to
    // the results box.
    QWidget *chain[] = {OptionRange[0], OptionRange[1], TextRange[0], TextRange[1], CommandStart,
                        CommandStop, CommandClose, CommandHelp, TextResults};
    for (size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    connect(OptionRange[0], &QRadioButton::clicked, this, [this] { OptionRange_Click(0); });
    connect(OptionRange[1], &QRadioButton::clicked, this, [this] { OptionRange_Click(1); });
    connect(CommandStart, &QPushButton::clicked, this, [this] { CommandStart_Click(); });
    connect(CommandStop, &QPushButton::clicked, this, [this] { CommandStop_Click(); });
    connect(CommandClose, &QPushButton::clicked, this, [this] { CommandClose_Click(); });
    connect(CommandHelp, &QPushButton::clicked, this, [this] { ShowHelpTopic(this, QLatin1String(HelpTopic)); });
    InstallHelpKey(this, QLatin1String(HelpTopic));

    // Load.
    LabelDevicesFound->setText(QStringLiteral("Devices Found: 0"));
    LabelSearching->hide();
    TextRange[0]->setText(QStringLiteral("1"));
    TextRange[1]->setText(QStringLiteral("255"));
    OptionRange[0]->setChecked(true);
    // setChecked does not emit clicked, so the handler is called directly. This disables the boxes
    // and sets the range to 1..255.
    OptionRange_Click(0);
    // Stop is enabled only while a search runs.
    CommandStop->setEnabled(false);

    // The port is a child of the window, so it is released together with the window.
    MSComm1 = new ::CommPort(this);
    MSComm1->setObjectName(QStringLiteral("MSComm1"));
    // A refused number or settings text is not reported now. It is kept and thrown again by Start.
    try {
        MSComm1->setSettings(settings);
        MSComm1->setCommPort(commPort);
    } catch (const AppError &e) {
        // Start reports a port that cannot be used; the window still opens.
        m_portError = e.description();
    }
    mbMas = new ModbusMaster(this);
    // The master sends and receives on this window's port, not on the main line's.
    mbMas->bindPort(*MSComm1);
    connect(mbMas, &ModbusMaster::mbEvent, this, &FormFindNetworkDevices::mbMas_mbEvent);
    QApplication::restoreOverrideCursor();
}

FormFindNetworkDevices::~FormFindNetworkDevices()
{
    // m_busyCursor is set only while a search holds the busy cursor, so the override is popped
    // exactly once even if the window goes away mid-search.
    if (m_busyCursor)
        QApplication::restoreOverrideCursor();
}

QString FormFindNetworkDevices::foundLine(int address)
{
    // For address 10: "Device found at address 10 (0Ah)" followed by CRLF.
    return QStringLiteral("Device found at address %1 (%2h)").arg(address).arg(hex2(address)) + CRLF;
}

QString FormFindNetworkDevices::crcErrorLine(int address)
{
    // For address 10: "CRC error at address 0x0A (10)" followed by CRLF; the hex form comes first
    // here.
    return QStringLiteral("CRC error at address 0x%1 (%2)").arg(hex2(address)).arg(address) + CRLF;
}

QString FormFindNetworkDevices::exceptionLine(const QString &exceptionText, int address)
{
    // The master's exception text leads the line, for example "<text> exception error at address
    // 0x0A (10)".
    return exceptionText + QStringLiteral(" exception error at address 0x%1 (%2)").arg(hex2(address)).arg(address) + CRLF;
}

void FormFindNetworkDevices::OptionRange_Click(int index)
{
    // "All" ignores whatever the boxes hold and always searches 1 to 255.
    if (index == 0) {
        for (QLineEdit *box : TextRange)
            box->setEnabled(false);
        SearchFrom = 1;
        SearchTo = 255;
        return;
    }
    // Choosing "From" checks the typed range at once. On success the From box gets the focus; on a
    // refusal, refuse has already put the focus on the box at fault.
    for (QLineEdit *box : TextRange)
        box->setEnabled(true);
    // A box holding a refused number keeps the last accepted range.
    if (takeRange(0))
        TextRange[0]->setFocus();
}

bool FormFindNetworkDevices::TextRange_Validate(int index)
{
    // While refuse's message is up, focus changes reach this check again. This returns false
    // without a second message.
    if (RangeCheckBusy)
        return false;
    return takeRange(index);
}

bool FormFindNetworkDevices::takeRange(int left)
{
    // left is the box the user just left, and other is its partner. The box that was left is
    // checked first.
    const int other = 1 - left;
    const int leftNumber = boxNumber(TextRange[left]);
    const int otherNumber = boxNumber(TextRange[other]);
    const QString numeric = QStringLiteral("Please enter a numeric value") + CRLF + QStringLiteral("between 1 and 255.");
    // For example, with From "0" and To "300", leaving To (left 1) reports To; leaving From
    // reports From.
    if (leftNumber == 0) {
        refuse(numeric, left);
        return false;
    }
    if (otherNumber == 0) {
        refuse(numeric, other);
        return false;
    }
    // left and other are mapped back to from and to. For example, with From 9 and To 5, leaving To
    // gives from 9 and to 5: this is refused and the focus goes back to To.
    const int from = left == 0 ? leftNumber : otherNumber;
    const int to = left == 0 ? otherNumber : leftNumber;
    if (to < from) {
        refuse(QStringLiteral("The 'From' value must be less than") + CRLF + QStringLiteral("the 'to' value."), left);
        return false;
    }
    // Both bounds are stored only after every check has passed, so a refusal leaves the last
    // accepted range in force.
    SearchFrom = quint8(from);
    SearchTo = quint8(to);
    return true;
}

void FormFindNetworkDevices::refuse(const QString &message, int box)
{
    // The message and the focus moving back lose the focus again; those
    // losses are not checked.
    RangeCheckBusy = true;
    ::ShowMessage(message, MessageExclamation, ProgramTitle);
    // The focus goes back to the box at fault while the busy flag is still set.
    TextRange[box]->setFocus();
    // The focus events caused by the message and the refocus are handled here, while
    // RangeCheckBusy still makes them pass unchecked.
    QApplication::processEvents();
    RangeCheckBusy = false;
}

bool FormFindNetworkDevices::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < 2; ++i) {
        if (watched != TextRange[i])
            continue;
        if (event->type() == QEvent::FocusIn) {
            // Selecting all on entry makes typing replace the old number.
            TextRange[i]->selectAll();
        } else if (event->type() == QEvent::FocusOut) {
            // Checked when the user moves the focus to another control of
            // this window; not when a message or another window takes it,
            // nor when "All (1-255)" disables the box.
            QWidget *next = QApplication::focusWidget();
            if (next && next != watched && isAncestorOf(next) && TextRange[i]->isEnabled())
                TextRange_Validate(i);
        }
    }
    // No event is consumed here; every event goes on to the dialog.
    return QDialog::eventFilter(watched, event);
}

void FormFindNetworkDevices::keyPressEvent(QKeyEvent *event)
{
    // The window has no cancel button: Esc closes nothing.
    if (event->key() == Qt::Key_Escape) {
        // Accepting the key keeps QDialog's own Escape handling, which would call reject and so
        // close the window, from running.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FormFindNetworkDevices::CommandStart_Click()
{
    // A second Start during a search is ignored.
    if (m_searching)
        return;
    // The busy cursor is pushed once per search. m_busyCursor records it for EndSearch and the
    // destructor.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_busyCursor = true;
    m_searching = true;
    TextResults->clear();
    LabelSearching->show();
    DevicesFound = 0;
    showDevicesFound();
    // Stop only sets this flag, and it is read before each probe. It is cleared here so a previous
    // Stop does not end the new search.
    StopSearch = false;
    ProbeCrcErrors = 0;
    CommandStop->setEnabled(true);
    CommandStart->setEnabled(false);
    try {
        // A stored port error is thrown as an AppError so that one catch reports it. EndSearch
        // then re-enables Start and drops the busy cursor.
        if (!m_portError.isEmpty())
            throw AppError(CommPort::ErrInvalidPort, m_portError);
        MSComm1->setPortOpen(true);
    } catch (const AppError &e) {
        ::ShowMessage(e.description(), 0);
        EndSearch();
        return;
    }
    // SearchAddress is an int, so after 255 it reaches 256, which is greater than SearchTo 255,
    // and the search ends instead of wrapping to 0.
    SearchAddress = SearchFrom;
    ContinueSearch();
}

void FormFindNetworkDevices::ProbeAddress()
{
    // True means the request went out, and its outcome arrives later as an mbEvent.
    if (mbMas->mmDiagnostic(SearchAddress, 0, ProbeData))
        return;
    // The master has shown why; no event will follow.
    ::ShowMessage(QStringLiteral("Test Communications Transmit Error"), MessageExclamation, ProgramTitle);
    EndSearch();
}

void FormFindNetworkDevices::mbMas_mbEvent(qint32 state)
{
    // Events that arrive after the search has ended, such as a late reply after Close, are
    // ignored.
    if (!m_searching)
        return;
    switch (state) {
    // No answer within the master's time-out means no device at this address.
    case NoResponseTimeout:
        ProbeCrcErrors = 0;
        NextAddress();
        break;
    case ReceivedFrame: {
        ProbeCrcErrors = 0;
        const QByteArray frame = mbMas->mbRxFrame();
        // The echo of the probe: the probed address and the data AA 55.
        if (frame.size() >= 8 && quint8(frame.at(0)) == SearchAddress && quint8(frame.at(4)) == 0xAA
            && quint8(frame.at(5)) == 0x55) {
            // Only a frame that echoes this probe counts as a device found.
            ++DevicesFound;
            showDevicesFound();
            appendResult(foundLine(SearchAddress));
        }
        // A valid frame that is not the echo is passed over without a result line.
        NextAddress();
        break;
    }
    case CrcError: {
        // The master also rejects a whole frame that does not answer the
        // probe (another address or function); that is not a line fault and
        // is passed over like any other reply.
        const QByteArray frame = mbMas->mbRxFrame();
        // A frame whose CRC, computed over all its bytes including its own checksum, comes out 0
        // is intact.
        if (frame.size() >= 4 && ClassCrc::modbus(frame) == 0) {
            ProbeCrcErrors = 0;
            NextAddress();
            break;
        }
        // With CrcRetries at 3, errors 1 to 3 probe the same address again. The 4th error writes
        // the CRC line and moves on, so an address gets at most four probes.
        ++ProbeCrcErrors;
        if (ProbeCrcErrors <= CrcRetries) {
            ContinueSearch();
            break;
        }
        // The count starts again for the next address.
        ProbeCrcErrors = 0;
        appendResult(crcErrorLine(SearchAddress));
        NextAddress();
        break;
    }
    case ExceptionResponse:
        ProbeCrcErrors = 0;
        // An exception answer is listed but not counted in Devices Found.
        appendResult(exceptionLine(mbMas->mbExceptionDesc(), SearchAddress));
        NextAddress();
        break;
    // Other states start no further probe.
    default:
        break;
    }
}

void FormFindNetworkDevices::NextAddress()
{
    ++SearchAddress;
    ContinueSearch();
}

void FormFindNetworkDevices::ContinueSearch()
{
    // Stop takes effect here, between probes; the request already under way is allowed to finish
    // first.
    if (SearchAddress > SearchTo || StopSearch) {
        EndSearch();
        return;
    }
    // The label shows the address about to be probed.
    LabelSearching->setText(QStringLiteral("Searching: %1").arg(SearchAddress));
    ProbeAddress();
}

void FormFindNetworkDevices::EndSearch()
{
    // The flag is cleared first so that any event still to come is ignored.
    m_searching = false;
    // The port is closed at every end of a search; Start opens it again.
    MSComm1->setPortOpen(false);
    if (m_busyCursor) {
        QApplication::restoreOverrideCursor();
        m_busyCursor = false;
    }
    CommandStop->setEnabled(false);
    CommandStart->setEnabled(true);
    LabelSearching->hide();
}

void FormFindNetworkDevices::appendResult(const QString &line)
{
    // One paragraph per line; the box shows the line break itself.
    TextResults->appendPlainText(line.chopped(CRLF.size()));
    // The box scrolls to the bottom so the newest result stays in view.
    TextResults->verticalScrollBar()->setValue(TextResults->verticalScrollBar()->maximum());
}

void FormFindNetworkDevices::showDevicesFound()
{
    LabelDevicesFound->setText(QStringLiteral("Devices Found: %1").arg(DevicesFound));
}

void FormFindNetworkDevices::CommandStop_Click()
{
    // The search ends at the next ContinueSearch, once the outstanding request has produced its
    // event.
    StopSearch = true;
}

void FormFindNetworkDevices::CommandClose_Click()
{
    // No further probe: the request under way is abandoned, its late event
    // ends nowhere, and the port is closed now.
    StopSearch = true;
    if (m_searching)
        EndSearch();
    // The base class is called by name, because reject() would come back into this method.
    QDialog::reject();
}

void FormFindNetworkDevices::reject()
{
    // The close box and any other route to reject go through Close, so a running search is ended
    // and its port is closed.
    CommandClose_Click();
}
