#include "comms/OnlineEngine.h"
#include "model/Tags.h"

#include "comms/DataLog.h"
#include "comms/DelaySeconds.h"
#include "comms/Log.h"
#include "comms/ModbusMaster.h"
#include "comms/ModbusPdu.h"
#include "comms/OnlineEngineHost.h"
#include "model/ClassOrvanta.h"
#include "model/DriveCommand.h"
#include "model/ClassOrvantas.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "platform/AppError.h"
#include "platform/serial/CommPort.h"
#include "platform/ProgramTitle.h"

#include <exception>
#include <utility>

namespace {

constexpr qint16 LogSeverity = 9;

// The device at a 1-based position (or with a key); one the collection does
// not hold is a subscript error for the error trap, never a null dereference.
// A retry level of 0 would give up before the first try: it counts as 25.
int levelOrDefault(quint8 level)
{
    return level > 0 ? level : 25;
}

ClassOrvanta &deviceAt(const QVariant &index)
{
    ClassOrvanta *device = Devices::Orva().Item(index);
    if (!device)
        throw AppError::subscript();
    return *device;
}

} // namespace

OnlineEngine::OnlineEngine(OnlineEngineHost &host, CommPort &port, ModbusMaster &master, QObject *parent)
    : QObject(parent), m_host(host), m_port(port), m_master(master)
{
    connect(&m_master, &ModbusMaster::mbEvent, this, [this](qint32) { RunCommStateMachine(false); });
    // The port closes itself when its device goes away; the reason is kept
    // for the message that ends the connection.
    connect(&m_port, &CommPort::PortLost, this, [this](const QString &reason) { m_portLostReason = reason; });
}

OnlineEngine::~OnlineEngine() = default;

bool OnlineEngine::portOpen() const
{
    return m_port.PortOpen();
}

bool OnlineEngine::AnyDeviceEnabled()
{
    ClassOrvantas &orva = Devices::Orva();
    for (int i = 1; i <= orva.Count(); ++i) {
        ClassOrvanta *device = orva.Item(i);
        if (device && device->Enabled())
            return true;
    }
    return false;
}

void OnlineEngine::NextEnabledDevice(qint16 &deviceIndex)
{
    ClassOrvantas &orva = Devices::Orva();
    const int count = orva.Count();
    const qint16 start = deviceIndex;
    // At most one round, also from a start position the collection does not hold.
    for (int step = 0; step < count; ++step) {
        ++deviceIndex;
        if (deviceIndex > count)
            deviceIndex = 1;
        ClassOrvanta *device = orva.Item(int(deviceIndex));
        if ((device && device->Enabled()) || deviceIndex == start)
            return;
    }
}

void OnlineEngine::AdvanceScanPosition(qint16 &scanIndex, qint16 &deviceIndex)
{
    ++scanIndex;
    if (scanIndex <= deviceAt(int(deviceIndex)).ScanListCount())
        return;
    scanIndex = 0;
    NextEnabledDevice(deviceIndex);
}

void OnlineEngine::ResetErrorCounts()
{
    m_crcErrorCount = 0;
    m_timeoutErrorCount = 0;
}

void OnlineEngine::RunCommStateMachine(bool StartRequest)
{
    // A nested event loop (a modal question, the wait after a reset) must not
    // start a second run, and an event without a request of ours in flight
    // (a caller that forwards mbEvent as well as the engine) changes nothing.
    if (m_running)
        return;
    if (StartRequest) {
        if (m_commState != OFFLINE || m_awaitingReply)
            return;
    } else {
        if (!m_awaitingReply || m_master.requestOutstanding())
            return;
        m_awaitingReply = false;
    }

    m_running = true;
    bool startRequest = StartRequest;
    bool statusRefreshed = false;
    int trapped = 0;
    for (;;) {
        try {
            if (!statusRefreshed) {
                statusRefreshed = true;
                m_host.UpdateStatusPanels();
            }
            while (runState(startRequest)) {
            }
            break;
        } catch (const AppError &error) {
            handleFailure(error.description());
        } catch (const std::exception &error) {
            handleFailure(QString::fromLocal8Bit(error.what()));
        }
        // The trap sends the engine offline; should going offline fail as
        // well, it stops there rather than trying for ever.
        if (++trapped > 2)
            break;
    }
    m_running = false;
}

void OnlineEngine::handleFailure(const QString &description)
{
    m_awaitingReply = false;
    m_host.ShowMessage(description, 0, QString());
    m_commState = OFFLINE;
}

bool OnlineEngine::runState(bool &startRequest)
{
    switch (m_commState) {
    case OFFLINE: return stateOffline(startRequest);
    case ONLINE_INIT: return stateOnlineInit();
    case ADDRESS_TEST: return stateAddressTest();
    case ADDRESS_TEST_REPLY: return stateAddressTestReply();
    case READ_PARAM_COUNT: return stateReadParamCount();
    case READ_PARAM_COUNT_REPLY: return stateReadParamCountReply();
    case SELECT_TRANSFER: return stateSelectTransfer();
    case DISPATCH: return stateDispatch();
    case SCAN_READ: return stateScanRead();
    case SCAN_READ_REPLY: return stateScanReadReply();
    case SINGLE_WRITE: return stateSingleWrite();
    case RESET_REPLY: return stateResetReply();
    case SINGLE_WRITE_REPLY: return stateSingleWriteReply();
    case BLOCK_WRITE: return stateBlockWrite();
    case BLOCK_WRITE_REPLY: return stateBlockWriteReply();
    case DATALOG_START: return stateDataLogStart();
    case DATALOG_READ: return stateDataLogRead();
    case DATALOG_READ_REPLY: return stateDataLogReadReply();
    case DATALOG_DONE: return stateDataLogDone();
    default: return false;
    }
}

bool OnlineEngine::waitIn(qint32 state)
{
    m_commState = state;
    m_awaitingReply = true;
    return false;
}

bool OnlineEngine::stillWaiting()
{
    // Not an outcome of our request: nothing changes, the reply is still awaited.
    m_awaitingReply = true;
    return false;
}

bool OnlineEngine::sendFailure(const QString &text)
{
    QString message = text;
    if (!portOpen() && !m_portLostReason.isEmpty())
        message += QStringLiteral("\r\n\r\n") + m_portLostReason;
    m_host.ShowMessage(message, 48, ProgramTitle);
    return goTo(OFFLINE);
}

void OnlineEngine::showCommError(const QVariant &index)
{
    m_host.DisplayCommError(index, m_lastStateDesc, m_lastExceptionDesc);
}

bool OnlineEngine::takeOfflineRequest()
{
    if (!m_offlineRequested)
        return false;
    m_offlineRequested = false;
    return true;
}

void OnlineEngine::setProgressShown(bool shown)
{
    m_progressShown = shown;
    m_host.ShowProgressInStatusBar(shown);
}

void OnlineEngine::setBusy(bool busy)
{
    m_busy = busy;
    m_host.setBusyPointer(busy);
}

// The failed request is shown in the communication-error window; whatever
// comes next starts with fresh retry counts.
void OnlineEngine::reportFailure(const QVariant &index)
{
    showCommError(index);
    ResetErrorCounts();
}

bool OnlineEngine::giveUp(qint32 next)
{
    reportFailure(int(m_deviceIndex));
    return goTo(next);
}

// As giveUp, and the scan moves past the block (or drive) that failed.
bool OnlineEngine::giveUpAndSkipBlock(qint32 next)
{
    reportFailure(int(m_deviceIndex));
    AdvanceScanPosition(m_scanIndex, m_deviceIndex);
    return goTo(next);
}

bool OnlineEngine::giveUpAfterCrcErrors(qint32 next)
{
    AppLog().Output(QStringLiteral("CrcError level = ") + QString::number(m_crcErrorCount), LogSeverity);
    return giveUp(next);
}

bool OnlineEngine::giveUpAfterTimeouts(qint32 next)
{
    AppLog().Output(QStringLiteral("Timeout Error Level = ") + QString::number(levelOrDefault(m_host.timeoutErrorLevel())),
                    LogSeverity);
    return giveUpAndSkipBlock(next);
}

OnlineEngine::Outcome OnlineEngine::classifyReply(int wordsNeeded)
{
    qint32 state = m_master.mbState();
    m_lastStateDesc = m_master.mbStateDesc();
    m_lastExceptionDesc = m_master.mbExceptionDesc();
    m_replyWords.clear();
    if (state == ReceivedFrame) {
        const QByteArray rx = m_master.mbRxFrame();
        m_replyWords = rx.size() > 1 && quint8(rx.at(1)) == ModbusPdu::ExtendedRead ? ModbusPdu::words(ModbusPdu::page(rx))
                                                                       : ModbusPdu::registers(rx);
    }
    if (state == ReceivedFrame && m_replyWords.size() < wordsNeeded) {
        // Too short for what it must hold: a failed attempt like a bad CRC.
        state = CrcError;
        m_lastStateDesc = ModbusMaster::StateText(CrcError);
        m_lastExceptionDesc = ModbusMaster::ExceptionText(0);
    }
    switch (state) {
    case CrcError:
        ++m_crcErrorCount;
        return m_crcErrorCount >= levelOrDefault(m_host.crcErrorLevel()) ? Outcome::CrcGiveUp : Outcome::CrcRetry;
    case NoResponseTimeout:
        ++m_timeoutErrorCount;
        return m_timeoutErrorCount >= levelOrDefault(m_host.timeoutErrorLevel()) ? Outcome::TimeoutGiveUp
                                                                                 : Outcome::TimeoutRetry;
    case ExceptionResponse:
        return Outcome::Exception;
    case ReceivedFrame:
        return Outcome::Frame;
    default:
        return Outcome::Other;
    }
}

// ---- State 0: OFFLINE --------------------------------------------------------

bool OnlineEngine::stateOffline(bool &startRequest)
{
    // Whichever way the connection ended, a request made for it is over:
    // left set, it would end the next connection at its first turn.
    m_offlineRequested = false;
    m_sendingForOffline = false;
    m_resendWrite = false;
    m_pendingForOffline.clear();
    const bool wasOpen = portOpen();
    if (wasOpen)
        m_port.setPortOpen(false);
    // A port that went away by itself is closed already; the controls must
    // still learn that the program is offline.
    if (wasOpen || m_connected) {
        m_connected = false;
        // A command still pending was never told to any drive: it takes
        // back its value, so the windows show what the drives were told.
        ClassOrvantas &orva = Devices::Orva();
        for (int i = 1; i <= orva.Count(); ++i) {
            if (ClassOrvanta *device = orva.Item(i))
                device->DropPendingCommands();
        }
        if (m_progressShown)
            setProgressShown(false);
        if (m_busy)
            setBusy(false);
        m_host.SetOnlineControls(false);
    }
    if (startRequest) {
        startRequest = false;
        return goTo(ONLINE_INIT);
    }
    emit cameOffline();
    return false;
}

// ---- State 1: ONLINE_INIT ----------------------------------------------------

bool OnlineEngine::stateOnlineInit()
{
    ClassOrvantas &orva = Devices::Orva();
    for (int i = 1; i <= orva.Count(); ++i) {
        ClassOrvanta &device = deviceAt(i);
        device.SetAllWriteFlags(WriteInStep);
        device.setWriteEntireSetFlag(false);
        device.setWriteFlag(false);
        if (device.Enabled())
            device.setTestAddressMode(true);
    }
    if (!portOpen()) {
        m_portLostReason.clear();
        try {
            m_port.setPortOpen(true);
        } catch (const AppError &error) {
            // Nothing was opened and nothing is sent anywhere else.
            m_host.PortUnavailable(error.description());
            return goTo(OFFLINE);
        }
        m_connected = true;
        ++m_connectionNumber;
    }
    m_deviceIndex = 1;
    return goTo(AnyDeviceEnabled() ? ADDRESS_TEST : OFFLINE);
}

// ---- State 2: ADDRESS_TEST ---------------------------------------------------

bool OnlineEngine::stateAddressTest()
{
    if (takeOfflineRequest() || !AnyDeviceEnabled())
        return goTo(OFFLINE);
    NextEnabledDevice(m_deviceIndex);
    ClassOrvanta &device = deviceAt(int(m_deviceIndex));
    device.setTestAddressMode(false);
    m_master.setMbAddrMode(0);
    if (!portOpen() || !m_master.mmRead(device.NetworkAddress(), TagAddressTest, 1))
        return sendFailure(QStringLiteral("Address Test Transmit Error"));
    return waitIn(ADDRESS_TEST_REPLY);
}

// ---- State 3: ADDRESS_TEST_REPLY ---------------------------------------------

bool OnlineEngine::stateAddressTestReply()
{
    switch (classifyReply(1)) {
    case Outcome::CrcRetry:
        return goTo(ONLINE_INIT);
    case Outcome::CrcGiveUp:
        return giveUpAfterCrcErrors(OFFLINE);
    case Outcome::TimeoutRetry:
        AppLog().Output(QStringLiteral("Going Back to ONLINE_INIT"), LogSeverity);
        return goTo(ONLINE_INIT);
    case Outcome::TimeoutGiveUp:
        return giveUpAfterTimeouts(OFFLINE);
    case Outcome::Exception:
        return giveUpAndSkipBlock(ONLINE_INIT);
    case Outcome::Other:
        return stillWaiting();
    case Outcome::Frame:
        break;
    }

    const qint16 word = m_replyWords.at(0);
    qint32 next;
    if (word == qint16(0x5555)) {
        m_master.setMbAddrMode(0);
        next = READ_PARAM_COUNT;
    } else if (word == qint16(0xAAAA)) {
        m_master.setMbAddrMode(1);
        next = READ_PARAM_COUNT;
    } else {
        m_host.ShowMessage(QStringLiteral("Invalid Addressing Mode Response. Switching offline."), 64, ProgramTitle);
        next = OFFLINE;
    }
    ResetErrorCounts();
    m_deviceIndex = 1;
    return goTo(next);
}

// ---- State 4: READ_PARAM_COUNT -----------------------------------------------

bool OnlineEngine::stateReadParamCount()
{
    if (takeOfflineRequest())
        return goTo(OFFLINE);
    if (m_deviceIndex > Devices::Orva().Count()) {
        m_deviceIndex = 1;
        return goTo(SELECT_TRANSFER);
    }
    ClassOrvanta &device = deviceAt(int(m_deviceIndex));
    // A drive that is not scanned is not asked either: it may not be on the line.
    if (!device.AutoSetParamCount() || !device.Enabled()) {
        ++m_deviceIndex;
        return true;
    }
    if (!portOpen() || !m_master.mmRead(device.NetworkAddress(), TagParameterCount, 1))
        return sendFailure(QStringLiteral("Total Parameters Transmit Error"));
    return waitIn(READ_PARAM_COUNT_REPLY);
}

// ---- State 5: READ_PARAM_COUNT_REPLY -----------------------------------------

bool OnlineEngine::stateReadParamCountReply()
{
    switch (classifyReply(1)) {
    case Outcome::CrcRetry:
    case Outcome::TimeoutRetry:
        return goTo(READ_PARAM_COUNT);
    case Outcome::CrcGiveUp:
        return giveUpAfterCrcErrors(OFFLINE);
    case Outcome::TimeoutGiveUp:
        return giveUpAfterTimeouts(OFFLINE);
    case Outcome::Exception:
        // The device keeps the count it has; the next device is asked.
        reportFailure(int(m_deviceIndex));
        ++m_deviceIndex;
        return goTo(READ_PARAM_COUNT);
    case Outcome::Other:
        return stillWaiting();
    case Outcome::Frame:
        break;
    }

    ClassOrvanta &device = deviceAt(int(m_deviceIndex));
    const qint16 count = m_replyWords.at(0);
    if (count > device.ParamCountSoftware()) {
        device.setParamCountHardware(device.ParamCountSoftware());
        if (!m_host.InhibitDisplayOfVersionConflicts())
            m_host.ShowVersionConflict(device);
    } else {
        device.setParamCountHardware(count);
    }
    ++m_deviceIndex;
    ResetErrorCounts();
    return goTo(READ_PARAM_COUNT);
}

// ---- State 6: SELECT_TRANSFER ------------------------------------------------

bool OnlineEngine::stateSelectTransfer()
{
    ClassOrvantas &orva = Devices::Orva();
    const int count = orva.Count();
    bool anyEnabled = false;
    for (int i = 1; i <= count; ++i) {
        ClassOrvanta *device = orva.Item(i);
        if (!device || !device->Enabled())
            continue;
        anyEnabled = true;
        qint16 choice;
        if (m_skipReadWritePrompt) {
            m_skipReadWritePrompt = false;
            choice = OnlineEngineHost::ChoiceRead;
        } else {
            choice = m_host.ReadWritePrompt(*device);
        }
        // The modal question let events run; take the device afresh.
        device = orva.Item(i);
        if (!device)
            throw AppError::subscript();
        if (choice == OnlineEngineHost::ChoiceWrite) {
            m_host.SetOnlineControls(true);
            device->setWriteEntireSetFlag(true);
            device->setWriteFlag(true);
            goTo(DISPATCH);
        } else if (choice == OnlineEngineHost::ChoiceRead) {
            if (device->SoftwareModifiedFlag() && !CheckoutMode)
                m_host.PromptToSaveChanges(*device);
            m_host.SetOnlineControls(true);
            // The name first: clearing the modified mark refreshes the caption.
            device->setFileName(QStringLiteral("Unnamed"));
            device->setSoftwareModifiedFlag(false);
            goTo(DISPATCH);
        } else {
            return goTo(OFFLINE);
        }
    }
    return goTo(anyEnabled ? DISPATCH : OFFLINE);
}

// ---- State 7: DISPATCH -------------------------------------------------------

bool OnlineEngine::stateDispatch()
{
    if (m_sendingForOffline) {
        // A further request while the pending writes go out changes nothing.
        m_offlineRequested = false;
        return dispatchPendingForOffline();
    }
    if (takeOfflineRequest()) {
        beginSendingPendingForOffline();
        return dispatchPendingForOffline();
    }
    if (!AnyDeviceEnabled())
        return goTo(OFFLINE);
    AdvanceScanPosition(m_scanIndex, m_deviceIndex);
    ClassOrvanta &device = deviceAt(int(m_deviceIndex));
    if (device.WriteFlag()) {
        device.setWriteFlag(false);
        if (device.WriteEntireSetFlag()) {
            startWholeSetWrite(device);
            goTo(BLOCK_WRITE);
        } else {
            goTo(SINGLE_WRITE);
        }
    } else if (DataLogReadPending) {
        goTo(DATALOG_START);
    } else {
        goTo(SCAN_READ);
    }
    return true;
}

void OnlineEngine::startWholeSetWrite(ClassOrvanta &device)
{
    device.setWriteEntireSetFlag(false);
    m_writeListIndex = 0;
    // The whole set carries every setting; a command the user gave
    // meanwhile is no setting and stays pending, sent after the set.
    device.BeginWholeSetWrite();
    m_host.setProgressValue(0);
    m_host.setProgressMax(device.WriteListCount() + 1);
    setBusy(true);
    setProgressShown(true);
}

// ---- Going offline: what is pending goes out first ---------------------------
//
// The request is honoured at the next dispatch, which every write reaches as
// soon as it has settled (a whole-set write once its runs are done). Then
// every enabled drive's pending writes of that moment are sent (nothing asked
// for later: each drive's PendingOrder() then bounds them), drive after drive
// in collection order: a whole-set write still to start runs first, then the
// single writes in the order FindFirstPendingWrite gives, each as an ordinary
// write with its retries. A command that would set the drive going or act on
// it is dropped and takes back its value (sentOnGoingOffline), judged again
// on the value it holds when it is sent; from the request on, it is not sent
// again either when its own write is retried. The first write given up after
// its retries ends it all: a drive that stopped answering holds the offline
// no longer than one write's retries. A refused write (an exception answer)
// is reported and the rest still go. A command still pending when the line
// closes (by this or any other way) was never told to the drive and takes
// back its value too (OFFLINE).

bool OnlineEngine::sentOnGoingOffline(int tag, qint32 value)
{
    switch (tag) {
    case TagRun:
    case TagJog:
        return value == 0;
    case TagStop:
        return value != 0;
    case TagSaveParameters:
        return value == 1;
    case TagCommandEntry:
        return value == CmdCommandEntryEnd;
    default:
        return !DriveCommand::isCommandTag(tag) || DriveCommand::isLoggerSetting(tag);
    }
}

void OnlineEngine::beginSendingPendingForOffline()
{
    m_sendingForOffline = true;
    m_pendingForOffline.clear();
    ClassOrvantas &orva = Devices::Orva();
    for (int i = 1; i <= orva.Count(); ++i) {
        ClassOrvanta *device = orva.Item(i);
        if (!device || !device->Enabled())
            continue;
        PendingForOffline pending;
        pending.key = device->Key();
        pending.wholeSet = device->WriteFlag() && device->WriteEntireSetFlag();
        pending.madeBy = device->PendingOrder();
        for (int t = 1; t < device->ParamCountSoftware(); ++t) {
            if (device->ParamWriteFlag(t) == WritePending && !sentOnGoingOffline(t, device->ParamValue(t)))
                device->DropPendingCommand(t);
        }
        if (pending.wholeSet || FindFirstPendingWrite(*device, pending.madeBy) > 0)
            m_pendingForOffline << pending;
    }
}

int OnlineEngine::nextWrite(const ClassOrvanta &device) const
{
    if (!m_sendingForOffline)
        return FindFirstPendingWrite(device);
    // Going offline: the drive being served is the first of the list.
    if (m_pendingForOffline.isEmpty() || m_pendingForOffline.first().key != device.Key())
        return 0;
    return FindFirstPendingWrite(device, m_pendingForOffline.first().madeBy);
}

bool OnlineEngine::offlineAsked() const
{
    return m_offlineRequested || m_sendingForOffline;
}

bool OnlineEngine::nextAfterWrite(const ClassOrvanta &device)
{
    // A series goes on while its drive has writes pending; from an offline
    // request on, the dispatch decides what still goes out.
    return goTo(!offlineAsked() && nextWrite(device) > 0 ? SINGLE_WRITE : DISPATCH);
}

bool OnlineEngine::dispatchPendingForOffline()
{
    ClassOrvantas &orva = Devices::Orva();
    while (!m_pendingForOffline.isEmpty()) {
        PendingForOffline &pending = m_pendingForOffline.first();
        ClassOrvanta *device = orva.Item(pending.key);
        const int index = device ? orva.indexOf(device) : 0;
        if (index == 0 || !device->Enabled()) {
            m_pendingForOffline.removeFirst();
            continue;
        }
        m_deviceIndex = qint16(index);
        if (pending.wholeSet) {
            pending.wholeSet = false;
            device->setWriteFlag(false);
            startWholeSetWrite(*device);
            return goTo(BLOCK_WRITE);
        }
        if (nextWrite(*device) > 0)
            return goTo(SINGLE_WRITE);
        m_pendingForOffline.removeFirst();
    }
    return endSendingPendingForOffline();
}

bool OnlineEngine::endSendingPendingForOffline()
{
    m_sendingForOffline = false;
    m_pendingForOffline.clear();
    if (m_progressShown)
        setProgressShown(false);
    if (m_busy)
        setBusy(false);
    return goTo(OFFLINE);
}

// ---- States 8 and 9: the scan ------------------------------------------------

bool OnlineEngine::stateScanRead()
{
    ClassOrvanta &device = deviceAt(int(m_deviceIndex));
    int start = device.ScanList(m_scanIndex, 0);
    int count = device.ScanList(m_scanIndex, 1);
    int wireStart = start;
    int wireCount = count;
    if (start == 0 && m_master.mbAddrMode() == 1) {
        // Tag 0 would be register -1 (0xFFFF) in this mode: the block starts at tag 1.
        start = 1;
        count -= 1;
        wireStart = 1;
        wireCount = qMax(count, 1);
    }
    m_scanStart = start;
    m_scanCount = count;
    if (!portOpen() || !m_master.mmRead(device.NetworkAddress(), wireStart, wireCount))
        return sendFailure(QStringLiteral("Read Transmit Error"));
    return waitIn(SCAN_READ_REPLY);
}

bool OnlineEngine::stateScanReadReply()
{
    switch (classifyReply(m_scanCount)) {
    case Outcome::CrcRetry:
    case Outcome::TimeoutRetry:
        // Going offline is not held up by a block that fails: the scan has
        // nothing to finish, and DISPATCH honours the request.
        if (m_offlineRequested) {
            ResetErrorCounts();
            return goTo(DISPATCH);
        }
        return goTo(SCAN_READ);
    case Outcome::CrcGiveUp:
    case Outcome::TimeoutGiveUp:
    case Outcome::Exception:
        return giveUpAndSkipBlock(DISPATCH);
    case Outcome::Other:
        return stillWaiting();
    case Outcome::Frame:
        break;
    }

    ClassOrvanta &device = deviceAt(int(m_deviceIndex));
    device.beginRead();
    for (int k = 0; k < m_scanCount; ++k) {
        const int tag = m_scanStart + k;
        if (device.ParamWriteFlag(tag) != WriteInStep)
            continue;   // a local change not yet written wins over the drive's value
        qint32 value = m_replyWords.at(k);
        if (value < 0 && device.IsType(AttrUnsigned, tag))
            value += 65536;
        device.ParamUpdate(tag, value);
        device.markRead(tag);
    }
    ResetErrorCounts();
    return goTo(DISPATCH);
}

// ---- States 10 to 12: single writes ------------------------------------------

bool OnlineEngine::stateSingleWrite()
{
    ClassOrvanta &device = deviceAt(int(m_deviceIndex));
    // A retry sends the same tag again, as long as it is still to be written.
    const bool resend = std::exchange(m_resendWrite, false) && device.ParamWriteFlag(m_writeTag) == WritePending;
    if (!resend)
        m_writeTag = qint16(nextWrite(device));
    if (m_writeTag < 1)
        return goTo(DISPATCH);
    if (offlineAsked() && !sentOnGoingOffline(m_writeTag, device.ParamValue(m_writeTag))) {
        // A command that would set the drive going or act on it is not sent
        // once offline is asked for, not even as a retry.
        device.DropPendingCommand(m_writeTag);
        return goTo(DISPATCH);
    }
    m_writeValue = device.ParamValue(m_writeTag);
    m_writeOrder = device.ParamPendingOrder(m_writeTag);
    const QByteArray bytes = ModbusPdu::registerBytes({m_writeValue});
    if (!portOpen() || !m_master.mmWrite(device.NetworkAddress(), m_writeTag, bytes, 1))
        return sendFailure(QStringLiteral("Single Write Transmit Error"));
    return waitIn(m_writeTag == TagReinitialize ? RESET_REPLY : SINGLE_WRITE_REPLY);
}

bool OnlineEngine::stateResetReply()
{
    const qint32 state = m_master.mbState();
    if (state < NoResponseTimeout || state > ExceptionResponse)
        return stillWaiting();
    ClassOrvanta &device = deviceAt(int(m_deviceIndex));
    // A drive that refuses the command has not reset: only an answer that is
    // not an exception counts as done.
    if (state == NoResponseTimeout || state == ExceptionResponse) {
        device.ParamWriteFailed(m_writeTag, m_writeOrder,
                                state == NoResponseTimeout ? ClassOrvanta::WriteOutcome::GivenUp
                                                           : ClassOrvanta::WriteOutcome::Refused);
        m_host.ShowMessage(QStringLiteral("Reset/Re-initialze failed!"), 64, ProgramTitle);
    } else {
        device.ParamWriteAnswered(m_writeTag, m_writeOrder, m_writeValue);
        m_host.ShowMessage(QStringLiteral("Reset/Re-initialze completed!"), 64, ProgramTitle);
        DelaySeconds(1);
    }
    // The message and the wait let events run: the drive is taken afresh,
    // and what was asked for meanwhile (or behind the reset) goes on.
    ClassOrvanta &after = deviceAt(int(m_deviceIndex));
    after.setTestAddressMode(true);
    return nextAfterWrite(after);
}

bool OnlineEngine::stateSingleWriteReply()
{
    const Outcome outcome = classifyReply(0);
    switch (outcome) {
    case Outcome::CrcRetry:
    case Outcome::TimeoutRetry:
        m_resendWrite = true;
        return goTo(SINGLE_WRITE);
    case Outcome::CrcGiveUp:
    case Outcome::TimeoutGiveUp:
    case Outcome::Exception: {
        const bool refused = outcome == Outcome::Exception;
        ClassOrvanta &device = deviceAt(int(m_deviceIndex));
        device.ParamWriteFailed(m_writeTag, m_writeOrder,
                                refused ? ClassOrvanta::WriteOutcome::Refused : ClassOrvanta::WriteOutcome::GivenUp);
        if (!refused && (m_sendingForOffline || m_offlineRequested)) {
            // The drive stopped answering while offline is asked for: what is
            // left is dropped rather than waiting out its retries once more.
            reportFailure(int(m_deviceIndex));
            return endSendingPendingForOffline();
        }
        reportFailure(int(m_deviceIndex));
        // A drive that refuses one value still answers: its series goes on
        // (a save behind the refused value must not wait for another change).
        if (refused)
            return nextAfterWrite(device);
        return goTo(DISPATCH);
    }
    case Outcome::Other:
        return stillWaiting();
    case Outcome::Frame:
        break;
    }
    // A change (or the command given again) while the write was on its way
    // has not reached the drive: it stays pending and is sent in its turn.
    ClassOrvanta &device = deviceAt(int(m_deviceIndex));
    device.ParamWriteAnswered(m_writeTag, m_writeOrder, m_writeValue);
    return nextAfterWrite(device);
}

// ---- States 13 and 14: the whole-set write -----------------------------------

bool OnlineEngine::stateBlockWrite()
{
    ClassOrvanta &device = deviceAt(int(m_deviceIndex));
    for (;;) {
        if (m_writeListIndex > device.WriteListCount()) {
            setProgressShown(false);
            setBusy(false);
            return goTo(DISPATCH);
        }
        int start = device.WriteList(m_writeListIndex, 0);
        int count = device.WriteList(m_writeListIndex, 1);
        if (start == 0 && m_master.mbAddrMode() == 1) {
            // Tag 0 has no register in this mode.
            start = 1;
            count -= 1;
        }
        if (count < 1) {
            ++m_writeListIndex;
            continue;
        }
        QVector<qint32> values;
        values.reserve(count);
        for (int k = 0; k < count; ++k)
            values.append(device.ParamValue(start + k));
        const QByteArray bytes = ModbusPdu::registerBytes(values);
        if (!portOpen() || !m_master.mmWrite(device.NetworkAddress(), start, bytes, count))
            return sendFailure(QStringLiteral("Group Write Transmit Error"));
        return waitIn(BLOCK_WRITE_REPLY);
    }
}

bool OnlineEngine::stateBlockWriteReply()
{
    switch (classifyReply(0)) {
    case Outcome::CrcRetry:
    case Outcome::TimeoutRetry:
        return goTo(BLOCK_WRITE);
    case Outcome::CrcGiveUp:
    case Outcome::TimeoutGiveUp:
        if (m_sendingForOffline || m_offlineRequested) {
            // A drive that stopped answering would make every remaining run
            // wait out its retries: the write ends here and the engine goes
            // offline as asked, with nothing more sent.
            reportFailure(int(m_deviceIndex));
            return endSendingPendingForOffline();
        }
        reportFailure(int(m_deviceIndex));
        ++m_writeListIndex;
        return goTo(BLOCK_WRITE);
    case Outcome::Exception: {
        reportFailure(int(m_deviceIndex));
        ClassOrvanta &device = deviceAt(int(m_deviceIndex));
        const int start = device.WriteList(m_writeListIndex, 0);
        const int end = start + device.WriteList(m_writeListIndex, 1) - 1;
        const QString crlf = QStringLiteral("\r\n");
        m_host.ShowMessage(QStringLiteral("Modbus Exception ocurred during multi-register write of ") + crlf
                               + QStringLiteral("parameters ") + QString::number(start) + QStringLiteral(" thru ")
                               + QString::number(end) + QStringLiteral(". ")
                               + QStringLiteral("One or more of the above parameters") + crlf
                               + QStringLiteral("and all following were not transferred to drive. Software") + crlf
                               + QStringLiteral("switching offline. Select ONLINE from TOOLS menu to try again."),
                           0, QString());
        setProgressShown(false);
        setBusy(false);
        return goTo(OFFLINE);
    }
    case Outcome::Other:
        return stillWaiting();
    case Outcome::Frame:
        break;
    }
    ++m_writeListIndex;
    m_host.setProgressValue(m_writeListIndex);
    return goTo(BLOCK_WRITE);
}

// ---- States 15 to 18: the data-log read --------------------------------------

bool OnlineEngine::stateDataLogStart()
{
    m_dataLogBlock = 0;
    ClassOrvanta &device = deviceAt(CurrentDevice);
    // The whole transfer comes from the drive that was current when it began.
    m_dataLogDevice = device.Key();
    const qint32 samples = device.ParamValue(TagDataLogCount);
    if (samples <= 0) {
        m_dataLogBlockCount = 0;
        DataLogBuffer.clear();
        return goTo(DATALOG_DONE);
    }
    m_dataLogBlockCount = qint16((samples - 1) / DataLogBlockSize + 1);
    DataLogBuffer = QVector<qint32>(int(m_dataLogBlockCount) * DataLogBlockSize, 0);
    m_host.setProgressValue(0);
    m_host.setProgressMax(m_dataLogBlockCount);
    setProgressShown(true);
    return goTo(DATALOG_READ);
}

bool OnlineEngine::stateDataLogRead()
{
    setBusy(true);
    ClassOrvanta &device = deviceAt(QVariant(m_dataLogDevice));
    if (!portOpen()
        || !m_master.mmExtendedRead(device.NetworkAddress(), ModbusPdu::DataLogMemory,
                                    qint32(m_dataLogBlock) * DataLogBlockSize, 2 * DataLogBlockSize))
        return sendFailure(QStringLiteral("Read Data Log Transmit Error"));
    return waitIn(DATALOG_READ_REPLY);
}

bool OnlineEngine::stateDataLogReadReply()
{
    switch (classifyReply(DataLogBlockSize)) {
    case Outcome::CrcRetry:
    case Outcome::TimeoutRetry:
        return goTo(DATALOG_READ);
    case Outcome::CrcGiveUp:
    case Outcome::TimeoutGiveUp:
    case Outcome::Exception:
        reportFailure(QVariant(m_dataLogDevice));
        return goTo(DATALOG_DONE);
    case Outcome::Other:
        return stillWaiting();
    case Outcome::Frame:
        break;
    }
    const int base = int(m_dataLogBlock) * DataLogBlockSize;
    for (int k = 0; k < DataLogBlockSize; ++k)
        DataLogBuffer[base + k] = m_replyWords.at(k);
    ResetErrorCounts();
    ++m_dataLogBlock;
    m_host.setProgressValue(m_dataLogBlock);
    return goTo(m_dataLogBlock < m_dataLogBlockCount ? DATALOG_READ : DATALOG_DONE);
}

bool OnlineEngine::stateDataLogDone()
{
    setProgressShown(false);
    DataLogReadPending = false;
    setBusy(false);
    return goTo(DISPATCH);
}
