/*
 * Holds the watch window's rows as a flat table model and keeps them current. The insert and
 * remove methods wrap each change of m_rows in the model's begin/end calls so attached views stay
 * in step. refresh asks WatchRowView for each row's current display and writes back only what
 * differs. data maps a row to column texts, a tooltip and a foreground colour.
 */
#include "tools/WatchListModel.h"

#include "tools/WatchRowView.h"

#include <QColor>

#include <algorithm>

namespace {

QColor toColor(quint32 bgr)
{
    // Unpacks 0x00BBGGRR with the low byte as red; 0x00336699 gives red 0x99, green 0x66, blue
    // 0x33.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

} // namespace

WatchListModel::WatchListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int WatchListModel::rowCount(const QModelIndex &parent) const
{
    // Only the invisible root has children, so the model stays a flat table.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int WatchListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant WatchListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const Row &r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case ColumnTag: return QString::number(r.tag);
        case ColumnDeviceName: return r.deviceName;
        case ColumnDescription: return r.description;
        case ColumnValue: return r.value;
        case ColumnDeviceType: return r.deviceType;
        default: return QVariant();
        }
    case Qt::ToolTipRole:
        // An empty tooltip yields no value, so the view shows no tooltip at all.
        return r.tooltip.isEmpty() ? QVariant() : QVariant(r.tooltip);
    case Qt::ForegroundRole:
        // Until a refresh sets a colour, no foreground is given and the view's own text colour
        // applies.
        return r.colored ? QVariant(toColor(r.color)) : QVariant();
    default:
        return QVariant();
    }
}

QVariant WatchListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    static const char *const headings[] = {"Tag", "Device Name", "Description", "Value", "Device Type"};
    // A section outside the five columns gets no heading.
    return section >= 0 && section < ColumnCount ? QVariant(QString::fromLatin1(headings[section])) : QVariant();
}

void WatchListModel::insertWatchRow(int position, const Row &row)
{
    // A position past the end appends and a negative one prepends, so the begin/end range always
    // names real rows.
    position = qBound(0, position, int(m_rows.size()));
    beginInsertRows(QModelIndex(), position, position);
    m_rows.insert(position, row);
    endInsertRows();
}

void WatchListModel::insertWatchRows(int position, const QList<Row> &rows)
{
    if (rows.isEmpty())
        return;
    position = qBound(0, position, int(m_rows.size()));
    beginInsertRows(QModelIndex(), position, position + int(rows.size()) - 1);
    // Blank rows are inserted first and then overwritten in order, all inside one begin/end pair.
    // For example, three rows at position 2 are announced as rows 2 to 4.
    m_rows.insert(position, rows.size(), Row());
    std::copy(rows.begin(), rows.end(), m_rows.begin() + position);
    endInsertRows();
}

void WatchListModel::removeWatchRow(int position)
{
    // An out-of-range position changes nothing and tells the view nothing.
    if (position < 0 || position >= m_rows.size())
        return;
    beginRemoveRows(QModelIndex(), position, position);
    m_rows.removeAt(position);
    endRemoveRows();
}

bool WatchListModel::refresh()
{
    int first = -1;
    int last = -1;
    for (int i = 0; i < m_rows.size(); ++i) {
        Row &r = m_rows[i];
        // The device is looked up again by name on every pass, so a renamed device shows the
        // change on the next refresh.
        const WatchRowView view = WatchRowView::of(r.deviceType, r.deviceName, r.tag);
        bool changed = false;
        if (r.value != view.value) {
            r.value = view.value;
            changed = true;
        }
        // A row whose device is gone keeps its last tooltip and colour.
        if (view.kind != WatchRowView::DeviceNotFound) {
            if (r.tooltip != view.tooltip) {
                r.tooltip = view.tooltip;
                changed = true;
            }
            // colored is false until the first refresh, so that refresh always sets the colour,
            // even when the state colour equals the default 0.
            if (!r.colored || r.color != view.color) {
                r.color = view.color;
                r.colored = true;
                changed = true;
            }
        }
        // Only the outermost changed rows are kept. Unchanged rows between them fall inside the
        // one notification; changes at rows 2 and 7 signal rows 2 to 7.
        if (changed) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // When nothing changed, no signal is sent and false tells the caller nothing needs repainting.
    if (first < 0)
        return false;
    emit dataChanged(index(first, 0), index(last, ColumnCount - 1), {Qt::DisplayRole, Qt::ToolTipRole, Qt::ForegroundRole});
    return true;
}
