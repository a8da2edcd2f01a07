#pragma once

#include <QPersistentModelIndex>
#include <QString>
#include <QTimer>
#include <QWidget>

class QMenu;
class WindowHost;
class QTreeView;
class WatchListModel;

// A watch window: parameters the user chose, from any device of the
// network, with their live values. Rows come from the add dialog, from
// parameters dragged out of block windows, or from a watch file; each row
// finds its device by name at every refresh and every edit. Any number of
// watch windows may be open, each a child window of its own.
class FormWatch : public QWidget
{
    Q_OBJECT
public:
    explicit FormWatch(WindowHost &host, QWidget *parent = nullptr);
    ~FormWatch() override;

    static constexpr const char *HelpTopic = "Watch Windows.htm";

    // The public members, in the order other windows know them.
    QString FileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    // Inserts a row below the selected row (at the end when rows exist but
    // none is selected; first in an empty list) and selects it.
    void AddWatch(const QString &deviceType, qint16 tag, const QString &name, const QString &description);
    // Removes the row at a 1-based position.
    void DeleteWatch(qint16 index);
    // Reads the rows of FileName(); failures are shown and keep the rows read before.
    void OpenWatch();
    // Writes every row to FileName(); true when written. A failure is shown
    // and leaves the window modified and the old file as it was.
    bool SaveWatch();

    bool WatchModified() const { return m_watchModified; }
    // The row the user last chose, or an invalid index.
    QPersistentModelIndex ClickedItem() const { return m_clickedItem; }

    QTreeView *ListView1 = nullptr;
    WatchListModel *model() const { return m_model; }
    QTimer TimerUpdateWatch;

    // One refresh of every row (the timer's tick).
    void TimerUpdateWatch_Timer();
    // Edits the value of ClickedItem() (double-click, Enter, "Edit value...").
    void editClickedItem();
    // The Delete key: removes the selected row, if any.
    void deleteSelected();
    // The pop-up menu's items, enabled for the current rows and selection.
    QMenu *popupMenu();
    // Shows the add dialog for this window, modally.
    void showAddDialog();

    static const QString EditValueText;     // "Edit value..."
    static const QString AddParameterText;  // "Add a parameter..."
    static const QString RemoveText;        // "Remove parameter"

    QSize sizeHint() const override { return QSize(560, 220); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int selectedRow() const;
    void selectRow(int row);
    void updatePopupMenu();

    WindowHost &m_host;
    WatchListModel *m_model = nullptr;
    QString m_fileName;
    bool m_watchModified = false;
    qint16 RowKeyCounter = 0;
    QPersistentModelIndex m_clickedItem;
    QMenu *hWatchMenu = nullptr;
    bool m_reporting = false;
    bool m_shownOnce = false;
};
