#include "blocks/ClearFaultLogSequence.h"

#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/DriveCommand.h"
#include "model/Global.h"
#include "model/ModelHost.h"
#include "model/Tags.h"

#include <QCoreApplication>

namespace {

// A command on the command entry tag that leaves the device's modified mark
// as it was: the command changes no setting of the drive.
void enterCommand(ClassOrvanta &device, qint32 value)
{
    const bool modified = device.SoftwareModifiedFlag();
    DriveCommand::write(device, TagCommandEntry, value);
    if (device.SoftwareModifiedFlag() != modified)
        device.setSoftwareModifiedFlag(modified);
}

constexpr int PollMs = 5;

} // namespace

ClearFaultLogSequence::ClearFaultLogSequence(const QString &key) : QObject(QCoreApplication::instance()), m_key(key)
{
    m_poll.setInterval(PollMs);
    connect(&m_poll, &QTimer::timeout, this, &ClearFaultLogSequence::waitForUnlock);
}

void ClearFaultLogSequence::start(ClassOrvanta &device)
{
    enterCommand(device, CommandEntryUnlock);
    auto *sequence = new ClearFaultLogSequence(device.Key());
    sequence->m_poll.start();
    sequence->waitForUnlock();
}

void ClearFaultLogSequence::waitForUnlock()
{
    ClassOrvanta *device = Devices::Orva().Item(m_key);
    if (!device) {
        deleteLater();
        return;
    }
    // Offline there is nothing to wait for; online, until the engine has sent it.
    if (modelHost().isOnline() && device->ParamWriteFlag(TagCommandEntry) != WriteInStep)
        return;
    m_poll.stop();
    // A precise timer: a coarse one may end a little early.
    QTimer::singleShot(DelayMs, Qt::PreciseTimer, this, &ClearFaultLogSequence::finish);
}

void ClearFaultLogSequence::finish()
{
    if (ClassOrvanta *device = Devices::Orva().Item(m_key))
        enterCommand(*device, CmdClearFaultLog);
    deleteLater();
}
