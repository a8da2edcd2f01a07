/*
 * Runs the simulated RTU line. Received bytes gather in a buffer until a silence timer fires; the
 * buffer is then split into CRC-checked requests. Each request is recorded, routed to a drive by
 * its address byte, given a fault, answered through replyTo and queued as timed chunks. pump
 * writes the chunks to the link, waiting for each chunk's start time; with pacing on it releases
 * one byte per character time, so a reply starts only after the previous one ends on the wire. A
 * separate timer writes random bytes at the babble rate, independent of replies.
 */
#include "sim/SimSlave.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>

#include "comms/ModbusPdu.h"
#include "platform/serial/SerialLink.h"
#include "sim/PtyLink.h"

namespace {
// The limits come from ModbusPdu, so this slave and the frame code share one set of counts.
constexpr int MaxReadRegisters = ModbusPdu::MaxReadRegisters;
constexpr int MaxWriteRegisters = ModbusPdu::MaxWriteRegisters;
constexpr int MaxExtendedReadBytes = ModbusPdu::MaxExtendedReadBytes;
constexpr int MaxExtendedWriteBytes = ModbusPdu::MaxExtendedWriteBytes;

int word(const QByteArray &f, int at)
{
    return ModbusPdu::wordAt(f, at);
}

// The extended functions' 24-bit start address, high byte first.
qint32 address24(const QByteArray &f, int at)
{
    // The quint8 cast keeps a high byte such as 0x80 from being sign-extended; bytes 01 23 45 give
    // 0x012345.
    return (quint8(f.at(at)) << 16) | word(f, at + 1);
}

void appendWord(QByteArray &out, int value)
{
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}

QByteArray hexLine(const QByteArray &frame)
{
    return frame.toHex(' ').toUpper();
}

// Memories 1 and 2 answer only in programming mode; the data log always.
bool answersMemory(const SimDrive *drive, int selector)
{
    // Selector 4 and unknown selectors are answered in either mode; the drive then refuses the
    // unknown ones with an exception.
    return drive->programming() || (selector != 1 && selector != 2);
}
} // namespace

SimSlave::SimSlave(QObject *parent) : QObject(parent)
{
    // The default line is 38400 baud, no parity, 8 data bits, 2 stop bits.
    LineSettings::parse(QStringLiteral("38400,N,8,2"), &m_settings);
    m_factory = [](int address) {
        return std::make_unique<SimDrive>(address, std::make_unique<VectorRegisterStore>());
    };
    // Single shot, restarted on every read, so it fires only after the line goes quiet.
    m_silence.setSingleShot(true);
    m_silence.setTimerType(Qt::PreciseTimer);
    connect(&m_silence, &QTimer::timeout, this, &SimSlave::endOfFrame);
    m_babble.setTimerType(Qt::PreciseTimer);
    connect(&m_babble, &QTimer::timeout, this, &SimSlave::babble);
    m_pump.setSingleShot(true);
    m_pump.setTimerType(Qt::PreciseTimer);
    connect(&m_pump, &QTimer::timeout, this, &SimSlave::pump);
    // Base for every microsecond time kept here: the end of a request, chunk starts and Late
    // deadlines.
    m_clock.start();
}

SimSlave::~SimSlave()
{
    close();
}

SimDrive *SimSlave::addDrive(int address)
{
    return addDrive(m_factory(address));
}

SimDrive *SimSlave::addDrive(std::unique_ptr<SimDrive> drive)
{
    // Refuses null, addresses outside 1..255 (0 is broadcast) and duplicates. A refused drive is
    // deleted when the parameter goes out of scope.
    if (!drive || drive->address() < 1 || drive->address() > 255 || this->drive(drive->address()))
        return nullptr;
    m_drives.push_back(std::move(drive));
    return m_drives.back().get();
}

SimDrive *SimSlave::drive(int address) const
{
    for (const auto &d : m_drives)
        if (d->address() == address)
            return d.get();
    return nullptr;
}

QList<int> SimSlave::addresses() const
{
    QList<int> list;
    for (const auto &d : m_drives)
        list.append(d->address());
    return list;
}

bool SimSlave::setSettings(const QString &text, QString *error)
{
    LineSettings parsed;
    if (!LineSettings::parse(text, &parsed, error))
        return false;
    m_settings = parsed;
    // The new settings are kept and true is returned whatever applySettings reports.
    if (m_link && m_link->isOpen())
        m_link->applySettings(parsed, error);
    return true;
}

bool SimSlave::openPty(QString *error)
{
    // Deleted on failure; otherwise attachLink parents it to this object and close deletes it.
    auto *pty = new PtyLink;
    if (!pty->open(QString(), m_settings, error)) {
        delete pty;
        return false;
    }
    attachLink(pty);
    // The slave side is the path a master opens.
    m_portPath = pty->slavePath();
    return true;
}

bool SimSlave::openPort(const QString &path, QString *error)
{
    auto *serial = new SerialLink;
    if (!serial->open(path, m_settings, error)) {
        delete serial;
        return false;
    }
    attachLink(serial);
    m_portPath = path;
    return true;
}

void SimSlave::attachLink(CommLink *link)
{
    // Drops any previous link along with its queued output and unfinished input.
    close();
    m_link = link;
    m_link->setParent(this);
    connect(m_link, &CommLink::readyRead, this, &SimSlave::onReadyRead);
    // A babbling line babbles on whatever link it is given.
    setBabble(m_babbleRate);
}

void SimSlave::close()
{
    m_babble.stop();
    m_pump.stop();
    m_silence.stop();
    m_chunks.clear();
    // A reply cut off here must not leave its progress to the next reply.
    m_chunkStarted = false;
    // Cleared so the next reply is timed from its own queueing instead of from the end of a reply
    // that was dropped.
    m_lineBusy = false;
    m_sent = 0;
    m_buffer.clear();
    if (m_link) {
        m_link->close();
        delete m_link;
        m_link = nullptr;
    }
}

void SimSlave::clearFaults()
{
    m_queuedFaults.clear();
    m_pinnedFaults.clear();
    m_alwaysFault = SimFault();
}

QList<QByteArray> SimSlave::requestFrames() const
{
    QList<QByteArray> frames;
    // Frames with a bad CRC or for other addresses are left out.
    for (const Request &r : m_requests)
        if (r.addressed)
            frames.append(r.frame);
    return frames;
}

bool SimSlave::setLogFile(const QString &path, QString *error)
{
    // Opened only to prove the file can be appended to; record reopens it for each request.
    QFile file(path);
    if (!file.open(QIODevice::Append)) {
        if (error)
            *error = QStringLiteral("Cannot open the log file %1: %2").arg(path, file.errorString());
        return false;
    }
    m_logFile = path;
    return true;
}

bool SimSlave::dumpMemories(const QString &folder, QString *error) const
{
    for (const auto &d : m_drives) {
        for (int selector : {1, 2}) {
            QFile file(QStringLiteral("%1/drive%2-memory%3.bin").arg(folder).arg(d->address()).arg(selector));
            // A short write fails too. The arrays stay MemorySize bytes because writeMemory only
            // overwrites in place.
            if (!file.open(QIODevice::WriteOnly) || file.write(d->memory(selector)) != SimDrive::MemorySize) {
                if (error)
                    *error = QStringLiteral("Cannot write %1: %2").arg(file.fileName(), file.errorString());
                return false;
            }
        }
    }
    return true;
}

void SimSlave::record(const Request &request)
{
    // Kept in memory even when the log file is unset or cannot be opened.
    m_requests.append(request);
    if (m_logFile.isEmpty())
        return;
    QFile file(m_logFile);
    if (!file.open(QIODevice::Append))
        return;
    // The time comes from the system monotonic clock in milliseconds, so logs of several processes
    // can be merged.
    if (m_logTimes)
        file.write(QByteArray::number(QDeadlineTimer::current(Qt::PreciseTimer).deadline()) + ' ');
    file.write(hexLine(request.frame) + '\n');
}

bool SimSlave::busy() const
{
    // Counts chunks still waiting out a delay as well as ones being written.
    return !m_chunks.isEmpty();
}

QByteArray SimSlave::withCrc(QByteArray bytes)
{
    return ModbusPdu::withCrc(std::move(bytes));
}

bool SimSlave::crcValid(const QByteArray &frame)
{
    return ModbusPdu::crcValid(frame);
}

void SimSlave::onReadyRead()
{
    m_buffer.append(m_link->readAll());
    // Overwritten on every read, so it marks the arrival of the last bytes before the silence;
    // Late faults count from it.
    m_requestEndUs = m_clock.nsecsElapsed() / 1000;
    // A frame ends with a silence of 3.5 characters, as on a real line.
    m_silence.start(m_settings.frameSilenceMilliseconds());
}

void SimSlave::endOfFrame()
{
    // A timer left over from a read whose bytes close or an earlier frame already took.
    if (m_buffer.isEmpty())
        return;
    // Copied and cleared first, so bytes arriving during handling start a new frame.
    const QByteArray input = m_buffer;
    m_buffer.clear();
    const QList<QByteArray> requests = wholeRequests(input);
    if (requests.isEmpty()) {
        // Bytes glued to a request, or a request cut short: one frame that
        // is not a request, and gets no reply.
        handleFrame(input, false);
        return;
    }
    // Handled in arrival order, so request numbers follow the order on the wire.
    for (const QByteArray &request : requests)
        handleFrame(request, true);
}

// The input split into whole requests, each with a good CRC, in order; empty
// unless all of it splits so. A function of unknown layout takes the rest.
QList<QByteArray> SimSlave::wholeRequests(const QByteArray &input)
{
    QList<QByteArray> requests;
    qsizetype at = 0;
    while (at < input.size()) {
        const QByteArray rest = input.mid(at);
        // A length of 0 means the layout is unknown, and the piece takes all of the remaining
        // input.
        int length = ModbusPdu::requestLength(rest);
        if (length == 0)
            length = int(rest.size());
        // One bad piece empties the result, so the caller treats the whole input as a single
        // unanswered frame. Two 8-byte function-3 requests back to back give two pieces.
        if (length < 0 || length > rest.size() || !crcValid(rest.left(length)))
            return {};
        requests.append(rest.left(length));
        at += length;
    }
    return requests;
}

void SimSlave::setBabble(int bytesPerSecond)
{
    // Negative rates are clamped to 0, which stops the babble.
    m_babbleRate = qMax(0, bytesPerSecond);
    // Counting restarts from now, so the new rate owes no bytes for the time before.
    m_babbleSent = 0;
    m_babbleClock.start();
    if (m_babbleRate > 0)
        m_babble.start(5);
    else
        m_babble.stop();
}

void SimSlave::babble()
{
    if (!m_link || !m_link->isOpen())
        return;
    // At 1000 bytes per second, 23 ms after the start 23 bytes are due, less those already sent.
    const qint64 due = m_babbleClock.elapsed() * m_babbleRate / 1000;
    if (due <= m_babbleSent)
        return;
    // At most 65536 bytes go out per tick.
    QByteArray noise(int(qMin<qint64>(due - m_babbleSent, 65536)), '\0');
    for (char &byte : noise)
        byte = char(QRandomGenerator::global()->bounded(256));
    QString error;
    m_link->write(noise, &error);
    // Advances whether or not the write succeeded, so bytes that were missed are not repeated.
    m_babbleSent = due;
}

SimFault SimSlave::takeFault(int number)
{
    // Pinned beats queued, which beats always. A pinned or queued fault is used up once taken; the
    // always fault stays.
    if (m_pinnedFaults.contains(number))
        return m_pinnedFaults.take(number);
    if (!m_queuedFaults.isEmpty())
        return m_queuedFaults.takeFirst();
    return m_alwaysFault;
}

void SimSlave::handleFrame(const QByteArray &frame, bool crcOk)
{
    // A frame with a bad CRC gets 0xFF so it matches no drive and is never taken as a broadcast.
    const quint8 address = crcOk ? quint8(frame.at(0)) : 0xFF;
    SimDrive *target = crcOk ? drive(address) : nullptr;
    const bool broadcast = crcOk && address == 0;
    const bool addressed = target != nullptr || broadcast;
    // Only addressed frames are numbered, so pinned faults count only those.
    const int number = addressed ? ++m_requestCount : 0;
    record(Request{frame, crcOk, addressed, number});
    emit requestReceived(frame);
    if (broadcast) {
        carryOutBroadcast(frame);
        return;
    }
    if (!addressed)
        return;
    // A drive that is not listening consumes no fault; the request is still recorded and numbered.
    if (!target->listening())
        return;
    const SimFault fault = takeFault(number);
    QByteArray reply;
    switch (fault.kind) {
    case SimFault::NoReply:
        return;
    case SimFault::Exception:
        // Built straight from the frame, so the drive is not touched and afterRequest is not
        // called.
        reply = exceptionReply(quint8(frame.at(0)), quint8(frame.at(1)), quint8(fault.value));
        break;
    default:
        reply = replyTo(frame);
        if (!target->listening())
            return;   // the request made the drive go quiet before it answered
        break;
    }
    // When the drive stays silent the fault taken for this request is used up without effect.
    if (!reply.isEmpty())
        sendReply(reply, fault, frame.size());
}

void SimSlave::carryOutBroadcast(const QByteArray &frame)
{
    // Every drive carries out a broadcast write; none answers it.
    const quint8 function = quint8(frame.at(1));
    // Other broadcast functions are ignored.
    if (function != ModbusPdu::WriteMultipleRegisters && function != ModbusPdu::ExtendedWrite)
        return;
    for (const auto &d : m_drives) {
        if (!d->listening())
            continue;
        // The address byte is set to each drive's own, so replyTo routes the copy to that drive.
        // Its reply is thrown away.
        QByteArray own = frame.left(frame.size() - 2);
        own[0] = char(d->address());
        replyTo(withCrc(own));
    }
}

QByteArray SimSlave::exceptionReply(quint8 address, quint8 function, quint8 code) const
{
    QByteArray out;
    out.append(char(address));
    // Function 0x03 becomes 0x83.
    out.append(char(function | 0x80));
    out.append(char(code));
    return withCrc(out);
}

QByteArray SimSlave::replyTo(const QByteArray &frame)
{
    // Checked again because protocol tests call this directly.
    if (!crcValid(frame))
        return QByteArray();
    const quint8 address = quint8(frame.at(0));
    SimDrive *d = drive(address);
    if (!d)
        return QByteArray();
    const quint8 function = quint8(frame.at(1));
    const QByteArray body = frame.left(frame.size() - 2);
    // afterRequest runs on refusals too. A NoReply code from the drive turns into silence.
    auto exception = [&](quint8 code) {
        d->afterRequest(function);
        return code == SimDrive::NoReply ? QByteArray() : exceptionReply(address, function, code);
    };
    QByteArray out;
    out.append(char(address));
    out.append(char(function));
    switch (function) {
    case 3: {
        // Body is address, function, start and count: 6 bytes without the CRC.
        if (body.size() != 6)
            return exception(SimDrive::IllegalDataValue);
        const int start = word(body, 2);
        const int count = word(body, 4);
        if (count < 1 || count > MaxReadRegisters)
            return exception(SimDrive::IllegalDataValue);
        QVector<quint16> values;
        if (const quint8 code = d->readRegisters(start, count, &values))
            return exception(code);
        // At most 125 registers, so the byte count (250 at most) fits one byte.
        out.append(char(2 * count));
        for (quint16 v : values)
            appendWord(out, v);
        break;
    }
    case 8: {
        // Only sub-function 0 exists here; the echo returns the frame unchanged, CRC included.
        if (body.size() != 6 || word(body, 2) != 0)
            return exception(SimDrive::IllegalFunction);
        d->afterRequest(function);
        return frame;
    }
    case 0x10: {
        if (body.size() < 7)
            return exception(SimDrive::IllegalDataValue);
        const int start = word(body, 2);
        const int count = word(body, 4);
        const int byteCount = quint8(body.at(6));
        // Writing 2 registers needs byte count 4 and an 11-byte body.
        if (count < 1 || count > MaxWriteRegisters || byteCount != 2 * count || body.size() != 7 + byteCount)
            return exception(SimDrive::IllegalDataValue);
        QVector<quint16> values;
        for (int i = 0; i < count; ++i)
            values.append(quint16(word(body, 7 + 2 * i)));
        if (const quint8 code = d->writeRegisters(start, values))
            return exception(code);
        // The reply echoes start and count.
        out.append(body.mid(2, 4));
        break;
    }
    case 0x43: {
        // Checked before the length, so a drive out of programming mode stays silent even on a
        // malformed request.
        if (body.size() >= 3 && !answersMemory(d, quint8(body.at(2))))
            return QByteArray();
        if (body.size() != 7)
            return exception(SimDrive::IllegalDataValue);
        const int selector = quint8(body.at(2));
        // Selector at byte 2, 24-bit address at bytes 3..5, count at byte 6.
        const qint32 start = address24(body, 3);
        const int count = quint8(body.at(6));
        if (count < 1 || count > MaxExtendedReadBytes)
            return exception(SimDrive::IllegalDataValue);
        QByteArray data;
        if (const quint8 code = d->readMemory(selector, start, count, &data))
            return exception(code);
        out.append(char(data.size()));
        out.append(data);
        break;
    }
    case 0x50: {
        if (body.size() >= 3 && !answersMemory(d, quint8(body.at(2))))
            return QByteArray();
        if (body.size() < 7)
            return exception(SimDrive::IllegalDataValue);
        const int selector = quint8(body.at(2));
        const qint32 start = address24(body, 3);
        const int count = quint8(body.at(6));
        if (count < 1 || count > MaxExtendedWriteBytes || body.size() != 7 + count)
            return exception(SimDrive::IllegalDataValue);
        if (const quint8 code = d->writeMemory(selector, start, body.mid(7, count)))
            return exception(code);
        // Echoes selector, address and count: 5 bytes.
        out.append(body.mid(2, 5));
        break;
    }
    default:
        return exception(SimDrive::IllegalFunction);
    }
    d->afterRequest(function);
    return withCrc(out);
}

void SimSlave::sendReply(const QByteArray &replyIn, const SimFault &fault, qint64 requestBytes)
{
    QByteArray reply = replyIn;
    // The reply waits out the request's own wire time: an 8-byte request delays it by eight
    // character times.
    qint64 delayUs = m_pacing ? requestBytes * m_settings.characterMicroseconds() : 0;
    qint64 atUs = -1;
    int splitGapMs = -1;
    switch (fault.kind) {
    case SimFault::BadCrc:
        // Flips the lowest bit of the last CRC byte; only the CRC is wrong.
        reply[reply.size() - 1] = char(reply.at(reply.size() - 1) ^ 0x01);
        break;
    case SimFault::OtherAddress: {
        const int own = quint8(reply.at(0));
        // The default is the drive's address plus one, or 254 for 255. The CRC is recomputed, so
        // only the address is wrong.
        reply[0] = char(fault.value >= 0 ? fault.value : (own == 255 ? 254 : own + 1));
        reply = withCrc(reply.left(reply.size() - 2));
        break;
    }
    case SimFault::TrailingGarbage:
        // Appended after the CRC, which still covers only the reply itself.
        reply.append(fault.garbage.isEmpty() ? QByteArray::fromHex("00FF") : fault.garbage);
        break;
    case SimFault::ShortReply: {
        // N bytes fewer before the CRC; a read reply's count says so too.
        QByteArray body = reply.left(reply.size() - 2);
        // Capped so that address and function survive. For a 2-register read (7-byte body), fewer
        // 1 turns count 4 into 3 and leaves 6 bytes.
        const int fewer = qMin(fault.value >= 0 ? fault.value : 1, int(body.size()) - 2);
        const quint8 function = quint8(body.at(1));
        // The count byte is lowered only when it can absorb the cut.
        if ((function == 3 || function == 0x43) && body.size() > 3 && quint8(body.at(2)) >= fewer)
            body[2] = char(quint8(body.at(2)) - fewer);
        body.chop(fewer);
        reply = withCrc(body);
        break;
    }
    case SimFault::OtherFunction:
        // The default clears the exception bit before adding one: 0x83 becomes 0x04.
        reply[1] = char(fault.value >= 0 ? fault.value : (quint8(reply.at(1)) & 0x7F) + 1);
        reply = withCrc(reply.left(reply.size() - 2));
        break;
    case SimFault::Delay:
        delayUs += qint64(fault.value >= 0 ? fault.value : 400) * 1000;
        break;
    case SimFault::Late:
        // Timed from the end of its request, whatever else is still queued.
        atUs = m_requestEndUs + qint64(fault.value >= 0 ? fault.value : 400) * 1000;
        break;
    case SimFault::Split:
        splitGapMs = fault.value >= 0 ? fault.value : 150;
        break;
    default:
        break;
    }
    // Chunks are timed from the end of whatever is still queued.
    if (splitGapMs >= 0) {
        // A 9-byte reply splits into 4 and 5 bytes; the second half starts the gap after the first
        // ends.
        const int half = int(reply.size() / 2);
        m_chunks.append({reply.left(half), delayUs});
        m_chunks.append({reply.mid(half), qint64(splitGapMs) * 1000});
    } else {
        m_chunks.append({reply, delayUs, atUs});
    }
    // Emitted at queue time with the faulted bytes, before they reach the wire.
    emit replySent(reply);
    // While the timer runs, pump will reach the new chunk on its own.
    if (!m_pump.isActive())
        pump();
}

void SimSlave::pump()
{
    // Without pacing each chunk is written whole once its start time comes.
    const qint64 charUs = m_pacing ? m_settings.characterMicroseconds() : 0;
    for (;;) {
        if (m_chunks.isEmpty()) {
            m_lineBusy = false;
            return;
        }
        const qint64 now = m_clock.nsecsElapsed() / 1000;
        const Chunk &chunk = m_chunks.first();
        if (!m_chunkStarted) {
            // A chunk is timed from the end of the one before it on the
            // wire, or from now when the line was idle.
            if (chunk.atUs >= 0)
                m_chunkStartUs = qMax(chunk.atUs, m_lineBusy ? m_chunkStartUs : now);
            else
                m_chunkStartUs = (m_lineBusy ? m_chunkStartUs : now) + chunk.startAfterUs;
            m_sent = 0;
            m_chunkStarted = true;
            m_lineBusy = true;
        }
        if (now < m_chunkStartUs) {
            // Rounded up so the timer never fires early: 1500 µs becomes 2 ms.
            m_pump.start(int((m_chunkStartUs - now + 999) / 1000));
            return;
        }
        const qint64 size = chunk.bytes.size();
        // With 300 µs characters, 1000 µs after the start 3 bytes are due.
        const qint64 due = charUs > 0 ? qMin(size, (now - m_chunkStartUs) / charUs) : size;
        if (due > m_sent) {
            QString error;
            if (m_link)
                m_link->write(chunk.bytes.mid(int(m_sent), int(due - m_sent)), &error);
            m_sent = due;
        }
        if (m_sent < size) {
            // Polls every millisecond until the chunk is fully written.
            m_pump.start(1);
            return;
        }
        // Advanced to the chunk's end on the wire; the next chunk uses it as its base while
        // m_lineBusy holds.
        m_chunkStartUs += size * charUs;
        m_chunks.removeFirst();
        m_chunkStarted = false;
    }
}
