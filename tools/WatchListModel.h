#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

// The rows of a watch window: five columns ("Tag", "Device Name",
// "Description", "Value", "Device Type"), one text colour and one tooltip per
// row. The refresh writes a value, tooltip or colour only when it changed
// and tells the view once per refresh, over the span of rows that changed,
// so a long list neither flickers nor repaints row by row.
class WatchListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColumnTag, ColumnDeviceName, ColumnDescription, ColumnValue, ColumnDeviceType, ColumnCount };

    struct Row {
        qint16 tag = 0;
        QString deviceName;
        QString description;
        QString deviceType;
        QString key;        // "Key" + running number; never shown or saved
        QString value;      // empty until the first refresh
        QString tooltip;
        quint32 color = 0;  // 0x00BBGGRR; the list's own colour until set
        bool colored = false;
    };

    explicit WatchListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const Row &row(int position) const { return m_rows.at(position); }
    const QList<Row> &rows() const { return m_rows; }
    void insertWatchRow(int position, const Row &row);
    // Rows inserted together at one position, in order (a file opened):
    // the view hears of them once.
    void insertWatchRows(int position, const QList<Row> &rows);
    void removeWatchRow(int position);

    // One refresh of every row from the devices; true when anything shown changed.
    bool refresh();

private:
    QList<Row> m_rows;
};
