/*
 * Turns one device parameter into what a block window row shows: its formatted value, state,
 * tooltip, colours and whether it takes tab focus. It also builds the row and link-label captions.
 * A tag outside the device's software parameter range yields an empty row marked as not in
 * firmware, shown out of the tab order.
 */
#include "blocks/BlockRowView.h"

#include "model/ClassOrvanta.h"
#include "model/ClassOrvantas.h"
#include "model/Global.h"
#include "model/ParamState.h"

namespace {

quint32 stateColor(qint32 state)
{
    // The colour table is filled on first need, whenever it does not yet reach the requested
    // state.
    if (StateColors.size() <= state)
        InitStateColors();
    return StateColors.value(state);
}

bool hasRow(const ClassOrvanta &device, qint64 tag)
{
    // Valid tags run from 0 to ParamCountSoftware() - 1. Negative tags and tags past the end count
    // as absent.
    return tag >= 0 && tag < device.ParamCountSoftware();
}

} // namespace

BlockRowView BlockRowView::of(const ClassOrvantas &texts, const ClassOrvanta &device, int tag)
{
    BlockRowView v;
    if (!hasRow(device, tag)) {
        v.inTable = false;
        v.state = StateNotInFirmware;
        v.tooltip = texts.ParameterState(StateNotInFirmware);
        v.valueColor = stateColor(StateNotInFirmware);
        // The label keeps the read-write colour, so only the value box shows the absent state.
        v.labelColor = stateColor(StateReadWrite);
        v.tabStop = false;
        return v;
    }
    v.text = texts.OrvaFormat(device.ParamValue(tag), device.ParamAttributes(tag));
    v.state = GetParamState(device, tag);
    v.tooltip = GetParamStateText(device, tag, v.state);
    v.valueColor = stateColor(v.state);
    // The label's colour departs from read-write only for destination-read-only rows.
    v.labelColor = stateColor(v.state == StateDestinationReadOnly ? StateDestinationReadOnly : StateReadWrite);
    v.tabStop = !device.IsType(AttrReadOnly, tag);
    return v;
}

QString BlockRowView::labelCaption(int tag, const QString &designCaption)
{
    return QStringLiteral("(%1) ").arg(tag) + designCaption;
}

QString BlockRowView::labelTooltip(const ClassOrvanta &device, int tag)
{
    return QStringLiteral("(%1) ").arg(tag) + (hasRow(device, tag) ? device.ParamName(tag) : QString());
}

LinkLabelView LinkLabelView::of(const QString &selectorText, const QString &targetName)
{
    LinkLabelView v;
    v.tooltip = QLatin1Char('(') + selectorText + QStringLiteral(") ") + targetName;
    // A tooltip longer than MaxCaption is cut to MaxCaption characters plus "...", while the
    // tooltip itself keeps the full text.
    v.caption = v.tooltip.size() <= MaxCaption ? v.tooltip : v.tooltip.left(MaxCaption) + QStringLiteral("...");
    return v;
}

LinkLabelView LinkLabelView::of(const ClassOrvanta &device, const QString &selectorText, int selectorValue)
{
    // A selector value outside the device's parameters leaves the target name empty.
    return of(selectorText, hasRow(device, selectorValue) ? device.ParamName(selectorValue) : QString());
}
