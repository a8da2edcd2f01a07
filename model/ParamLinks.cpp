/*
 * Decides and carries out parameter links on one device. A selector parameter links by holding
 * another tag's number, and an internal link is a numbered source/destination pair from 1 to
 * InternalLinkCount; tag 0 means no link. The mouse-down, drag-over and drop handlers only read
 * the device and return decisions (menu items, a drag icon, a drop action). LinkDragDrop turns a
 * drop decision into messages and setParamValue calls. While online with the drive not stopped,
 * dropping and removing links are refused.
 */
#include "model/ParamLinks.h"

#include "model/ClassOrvanta.h"
#include "model/Global.h"
#include "model/ModelHost.h"
#include "model/ParamRules.h"
#include "model/ParamState.h"
#include "platform/AppError.h"
#include "platform/MessageService.h"
#include "platform/ProgramTitle.h"

#include <utility>

namespace {
const QString CrLf = QStringLiteral("\r\n");
}

const QString &ParamLinks::RunModeLinkText()
{
    static const QString text = QStringLiteral("Cannot link parameters while the drive is in the RUN mode.") + CrLf
        + QStringLiteral("Place the device in the STOP mode and try again.");
    return text;
}

const QString &ParamLinks::RunModeRemoveText()
{
    static const QString text = QStringLiteral("Cannot remove links while the drive is in the RUN mode.") + CrLf
        + QStringLiteral("Place the drive in the STOP mode and try again.");
    return text;
}

const QString &ParamLinks::NoInternalLinkText()
{
    static const QString text = QStringLiteral("Parameters not linked. No Internal Links available.");
    return text;
}

const QString &ParamLinks::ConflictTitle()
{
    static const QString text = QStringLiteral("Overwrite destination conflict?");
    return text;
}

bool ParamLinks::inTable(const ClassOrvanta &device, qint64 tag)
{
    // Valid tags run from 0 to ParamCountSoftware-1.
    return tag >= 0 && tag < device.ParamCountSoftware();
}

bool ParamLinks::driveRunningOnline(const ClassOrvanta &device)
{
    // Offline this is always false, so offline changes never depend on the stop mode.
    return modelHost().isOnline() && !device.InStopMode();
}

QString ParamLinks::ConflictQuestion(const ClassOrvanta &device, int currentDestinationTag, int checkTag,
                                     int *conflicting)
{
    if (conflicting)
        *conflicting = 0;
    // A tag beyond the table is driven by nothing.
    if (!inTable(device, checkTag))
        return QString();
    const int driver = device.ParamSource(checkTag);
    // No conflict when nothing drives checkTag or when it is already driven by the destination
    // being set.
    if (driver == 0 || driver == currentDestinationTag)
        return QString();
    if (conflicting)
        *conflicting = driver;
    return device.ParamName(driver) + QStringLiteral(" is already set to (") + QString::number(checkTag)
        + QStringLiteral(") ") + device.ParamName(checkTag) + QStringLiteral(".") + CrLf
        + QStringLiteral("Overwrite this input?");
}

bool ParamLinks::OverWriteConflicts(ClassOrvanta &device, int currentDestinationTag, int checkTag)
{
    int driver = 0;
    const QString question = ConflictQuestion(device, currentDestinationTag, checkTag, &driver);
    if (driver == 0)
        return true;
    // Any answer but Yes cancels; on Yes the old driver is cleared to 0, and that write's result
    // is returned.
    if (ShowMessage(question, MessageService::YesNo, ConflictTitle()) != MessageService::IdYes)
        return false;
    return device.setParamValue(driver, 0);
}

ParamLinks::ParameterList ParamLinks::AddValidSourceDestinationParameters(const ClassOrvanta &device, int tag)
{
    // A tag outside the table raises a subscript error.
    if (!inTable(device, tag))
        throw AppError::subscript();
    ParameterList list;
    const bool destination = device.IsType(AttrDestinationSelector, tag);
    const qint32 current = device.ParamValue(tag);
    const int count = device.ParamCountSoftware();
    list.entries.reserve(count);
    for (int t = 0; t < count; ++t) {
        // A parameter never lists itself, and a destination selector never lists read-only tags.
        if (t == tag || (destination && device.IsType(AttrReadOnly, t)))
            continue;
        if (t == current)
            list.selected = int(list.entries.size());
        list.entries.push_back({t, QString::number(t) + QLatin1Char(' ') + device.ParamName(t)});
    }
    return list;
}

bool ParamLinks::HasFreeInternalLink(const ClassOrvanta &device)
{
    for (int k = 1; k <= InternalLinkCount; ++k) {
        const int destination = InternalLinkDestination(k);
        // Pairs are tried in order; the first whose destination lies beyond the table ends the
        // search with no free link. A pair with either end 0 is free.
        if (!inTable(device, destination))
            return false;
        if (device.ParamValue(InternalLinkSource(k)) == 0 || device.ParamValue(destination) == 0)
            return true;
    }
    return false;
}

bool ParamLinks::AddInternalLink(ClassOrvanta &device, int sourceTag, int destinationTag)
{
    for (int k = 1; k <= InternalLinkCount; ++k) {
        const int source = InternalLinkSource(k);
        const int destination = InternalLinkDestination(k);
        if (!inTable(device, destination))
            return false;
        // The first pair with an empty end is overwritten at both ends, source first; if the
        // source write fails, the destination is not written.
        if (device.ParamValue(source) != 0 && device.ParamValue(destination) != 0)
            continue;
        if (!device.setParamValue(source, sourceTag))
            return false;
        return device.setParamValue(destination, destinationTag);
    }
    return false;
}

void ParamLinks::RemoveLink(ClassOrvanta &device, int tag)
{
    if (driveRunningOnline(device)) {
        ShowMessage(RunModeRemoveText(), MessageService::Exclamation, ProgramTitle);
        return;
    }
    // Tag 0 is no link, so there is nothing to remove.
    if (tag == 0 || !inTable(device, tag))
        return;
    if (ParamRules::IsInternalLinkDestination(tag)) {
        // For an internal link destination, the tag just before it is cleared too, but only when
        // clearing the destination succeeded.
        if (device.setParamValue(tag, 0))
            device.setParamValue(tag - 1, 0);
        return;
    }
    device.setParamValue(tag, 0);
}

ParamLinks::MouseDownDecision ParamLinks::LinkMouseDown(const ClassOrvanta &device, Control control, int tag,
                                                        int button)
{
    MouseDownDecision d;
    if (button == LeftButton) {
        // A left press starts a drag from Label1, or from any table tag whose value is 0.
        d.startDrag = control == Control::Label1
            || (inTable(device, tag) && device.ParamValue(tag) == 0);
        return d;
    }
    if (button != RightButton)
        return d;
    // A right press on Label1 always pops the menu. Its remove and open-source items point at the
    // tag's driving source but are enabled only when the tag is StateDestinationReadOnly.
    if (control == Control::Label1) {
        d.popUpMenu = true;
        if (!inTable(device, tag))
            return d;
        const int source = device.ParamSource(tag);
        d.removeLink.tag = source;
        d.openSource.tag = source;
        if (GetParamState(device, tag) == StateDestinationReadOnly) {
            d.removeLink.enabled = true;
            d.openSource.enabled = true;
        }
        return d;
    }
    if (!inTable(device, tag))
        return d;
    const bool isSource = device.IsType(AttrSourceSelector, tag);
    // On any other control only source and destination selectors get a menu.
    if (!isSource && !device.IsType(AttrDestinationSelector, tag))
        return d;
    const qint32 value = device.ParamValue(tag);
    MenuItem &open = isSource ? d.openSource : d.openDestination;
    d.popUpMenu = true;
    d.removeLink.tag = tag;
    open.tag = value;
    // A selector holding something is removable; its other end can be opened
    // only when it is a tag of the table.
    d.removeLink.enabled = value != 0;
    open.enabled = value != 0 && inTable(device, value);
    return d;
}

ParamLinks::DragIcon ParamLinks::LinkDragOver(const ClassOrvanta &device, int tag, int draggedTag, int state)
{
    if (state == DragLeave)
        return DragIcon::LinkArrowNo;
    if (state != DragEnter)
        return DragIcon::Unchanged;
    // Tag 0 is the empty link target: dragging it (the link label of an unset
    // selector) or dropping on it links nothing.
    if (draggedTag == tag || draggedTag == 0 || tag == 0 || !inTable(device, tag))
        return DragIcon::LinkArrowNo;
    // An unset selector always accepts a drop; otherwise only a read/write parameter does.
    if (device.ParamValue(tag) == 0
        && (device.IsType(AttrDestinationSelector, tag) || device.IsType(AttrSourceSelector, tag)))
        return DragIcon::LinkArrow;
    return GetParamState(device, tag) == StateReadWrite ? DragIcon::LinkArrow : DragIcon::LinkArrowNo;
}

ParamLinks::DropDecision ParamLinks::DecideLinkDrop(const ClassOrvanta &device, Control dragged, int draggedTag,
                                                    int tag)
{
    DropDecision d;
    if (driveRunningOnline(device)) {
        d.action = DropDecision::RunModeRefused;
        return d;
    }
    int s = draggedTag;
    int t = tag;
    // The link icon's selector is what a dropped icon sets.
    if (dragged == Control::LinkLine)
        std::swap(s, t);
    if (s == t || s == 0 || t == 0 || !inTable(device, s) || !inTable(device, t))
        return d;

    const bool destination = device.IsType(AttrDestinationSelector, t);
    const bool source = device.IsType(AttrSourceSelector, t);
    // An unset selector takes the dropped tag. A set one keeps its value and is
    // treated like any other parameter below: read/write, it becomes the
    // destination of an internal link.
    if ((destination || source) && device.ParamValue(t) == 0) {
        // A destination selector takes only what the value-entry list offers it.
        if (destination && device.IsType(AttrReadOnly, s))
            return d;
        d.action = DropDecision::SetSelector;
        d.selector = t;
        d.value = s;
        d.conflictCheck = destination;
        return d;
    }
    // A set selector or any non-read/write target takes no drop.
    if (GetParamState(device, t) != StateReadWrite)
        return d;
    d.selector = t;
    d.value = s;
    // A missing free pair is found here so the drop shows a message instead of failing silently in
    // AddInternalLink.
    d.action = HasFreeInternalLink(device) ? DropDecision::MakeInternalLink : DropDecision::NoFreeLink;
    return d;
}

void ParamLinks::LinkDragDrop(ClassOrvanta &device, Control dragged, int draggedTag, int tag)
{
    const DropDecision d = DecideLinkDrop(device, dragged, draggedTag, tag);
    switch (d.action) {
    case DropDecision::Nothing:
        return;
    case DropDecision::RunModeRefused:
        ShowMessage(RunModeLinkText(), MessageService::Exclamation, ProgramTitle);
        return;
    case DropDecision::NoFreeLink:
        ShowMessage(NoInternalLinkText(), MessageService::Information, ProgramTitle);
        return;
    case DropDecision::SetSelector:
        // Only a destination selector is checked for conflicts; answering No leaves it unchanged.
        if (d.conflictCheck && !OverWriteConflicts(device, d.selector, d.value))
            return;
        device.setParamValue(d.selector, d.value);
        return;
    case DropDecision::MakeInternalLink:
        // The dropped tag becomes the link's source and the target its destination.
        AddInternalLink(device, d.value, d.selector);
        return;
    }
}
