/*
 * Shows a list of watched parameters in a tree view backed by a WatchListModel, refreshed once a
 * second by a timer and once as soon as the window is first shown. Rows enter one at a time
 * through AddWatch (from the add dialog or from a parameter dropped on the list), or in one step
 * through OpenWatch from the file in m_fileName; SaveWatch writes them back to that file.
 * m_clickedItem follows presses, current-row changes and selectRow, and editing acts on it, while
 * Delete and the pop-up menu act on the selected row. Each insert or removal sets m_watchModified,
 * a clean open or a successful save clears it, and closeEvent asks before the window closes with
 * changes. Keys on the list and mouse and drag events on its viewport reach the window through its
 * event filter.
 */
#include "tools/FormWatch.h"

#include "ui/ClassMyHtmlHelp.h"
#include "model/ClassOrvanta.h"
#include "model/ClassOrvantas.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/WatchFile.h"
#include "platform/AppError.h"
#include "platform/MessageService.h"
#include "tools/FormWatchAdd.h"
#include "tools/WatchListModel.h"
#include "tools/WatchRowView.h"
#include "ui/ParameterDrag.h"
#include "ui/WindowHost.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString OrvantaType = QStringLiteral("Orvanta");
// Refresh period in milliseconds: every row's value is read again once a second.
constexpr int RefreshInterval = 1000;

// Shows a failure's description: OK, no icon, no title.
void showFailure(const QString &description)
{
    // The empty title leaves the choice of caption to ShowMessage.
    ShowMessage(description, MessageService::OkOnly, QString());
}

} // namespace

const QString FormWatch::EditValueText = QStringLiteral("Edit value...");
const QString FormWatch::AddParameterText = QStringLiteral("Add a parameter...");
const QString FormWatch::RemoveText = QStringLiteral("Remove parameter");

FormWatch::FormWatch(WindowHost &host, QWidget *parent)
    : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("FormWatch"));

    // Parented to the window, so the model lives exactly as long as the window does.
    m_model = new WatchListModel(this);
    ListView1 = new QTreeView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setModel(m_model);
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setUniformRowHeights(true);
    // Sorting stays off so the order on screen is the model's row order, which the 1-based
    // positions of DeleteWatch and the saved file both follow.
    ListView1->setSortingEnabled(false);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view never raises its own context menu; a right-button release in the viewport opens the
    // watch menu from eventFilter instead.
    ListView1->setContextMenuPolicy(Qt::PreventContextMenu);
    ListView1->header()->setSectionsClickable(false);
    ListView1->header()->setSectionsMovable(false);
    ListView1->header()->setStretchLastSection(true);
    // Widths of the first four columns; the last column is not set here because it stretches to
    // fill the view.
    const int widths[] = {50, 110, 170, 110};
    for (int c = 0; c < 4; ++c)
        ListView1->setColumnWidth(c, widths[c]);
    // Keys reach the filter from the view itself, and mouse and drag events from its viewport;
    // eventFilter tells the two apart by the watched object.
    ListView1->installEventFilter(this);
    ListView1->viewport()->installEventFilter(this);
    ListView1->viewport()->setAcceptDrops(true);
    // Drop-only: rows cannot be dragged out or moved within the list, only parameters dropped into
    // it.
    ListView1->setDragDropMode(QAbstractItemView::DropOnly);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ListView1);

    // Keyboard moves change the current row, so the clicked item keeps up with them and is always
    // held at column 0 of its row.
    connect(ListView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_clickedItem = current.isValid() ? m_model->index(current.row(), 0) : QModelIndex(); });
    // A press in any column records column 0 of that row, matching what selectRow stores.
    connect(ListView1, &QAbstractItemView::pressed, this,
            [this](const QModelIndex &index) { m_clickedItem = m_model->index(index.row(), 0); });
    connect(ListView1, &QAbstractItemView::doubleClicked, this, [this] { editClickedItem(); });

    InstallHelpKey(this, [this] { m_host.showHelp(this, QString::fromLatin1(HelpTopic)); });

    // The timer runs from construction onward; showEvent adds one immediate refresh so the first
    // values do not wait a full second.
    TimerUpdateWatch.setInterval(RefreshInterval);
    connect(&TimerUpdateWatch, &QTimer::timeout, this, &FormWatch::TimerUpdateWatch_Timer);
    TimerUpdateWatch.start();
}

FormWatch::~FormWatch() = default;

// ---------------------------------------------------------------- public members

void FormWatch::AddWatch(const QString &deviceType, qint16 tag, const QString &name, const QString &description)
{
    const int selected = selectedRow();
    // Example: with row 2 selected the new row goes in at 3; with nothing selected it goes after
    // the last row, which is position 0 in an empty list.
    const int position = selected >= 0 ? selected + 1 : m_model->rowCount();
    WatchListModel::Row row;
    row.tag = tag;
    row.deviceName = name;
    row.description = description;
    row.deviceType = deviceType;
    // The key counter belongs to this window and is never reset, so rows get "Key1", "Key2", and
    // so on, even after earlier rows were removed.
    ++RowKeyCounter;
    row.key = QStringLiteral("Key") + QString::number(RowKeyCounter);
    m_model->insertWatchRow(position, row);
    selectRow(position);
    m_watchModified = true;
}

void FormWatch::DeleteWatch(qint16 index)
{
    // Converts the 1-based position to a model row; position 0 or one past the last row is ignored
    // and leaves the modified flag as it was.
    const int position = index - 1;
    if (position < 0 || position >= m_model->rowCount())
        return;
    // Afterward the qMin below gives -1 when the list is now empty, and selectRow then clears the
    // selection and the clicked item.
    m_model->removeWatchRow(position);
    m_watchModified = true;
    // The row that took its place (or the new last row) is the selected one.
    selectRow(qMin(position, m_model->rowCount() - 1));
}

void FormWatch::OpenWatch()
{
    // The whole file is read first; the result carries the rows read and an error text that is
    // empty on success.
    const WatchFile::ReadResult result = WatchFile::read(m_fileName);
    // The rows go in as AddWatch would put them one by one (after the
    // selected row, the last of them selected), but in one step: a file of
    // 32,767 rows opens in a moment.
    QList<WatchListModel::Row> rows;
    rows.reserve(result.rows.size());
    for (const WatchFile::Row &r : result.rows) {
        WatchListModel::Row row;
        row.tag = r.tag;
        row.deviceName = r.deviceName;
        row.description = r.description;
        row.deviceType = r.deviceType;
        ++RowKeyCounter;
        row.key = QStringLiteral("Key") + QString::number(RowKeyCounter);
        rows.append(row);
    }
    // An empty read inserts nothing and leaves the selection as it was.
    if (!rows.isEmpty()) {
        const int selected = selectedRow();
        const int position = selected >= 0 ? selected + 1 : m_model->rowCount();
        m_model->insertWatchRows(position, rows);
        // Example: with row 1 selected and three rows read, they take rows 2 to 4 and row 4 ends
        // up selected.
        selectRow(position + int(rows.size()) - 1);
    }
    // Rows already in the window before the open do not count as changes: a clean read leaves the
    // window unmodified.
    m_watchModified = false;
    if (!result.error.isEmpty()) {
        // The rows read before the failure stay, and differ from the file.
        m_watchModified = true;
        showFailure(result.error);
    }
}

bool FormWatch::SaveWatch()
{
    QList<WatchFile::Row> rows;
    rows.reserve(m_model->rowCount());
    // Only tag, device name, description and device type are written, in the order shown; the live
    // values are not saved.
    for (const WatchListModel::Row &r : m_model->rows())
        rows.append({r.tag, r.deviceName, r.description, r.deviceType});
    // An empty error text means the file was written.
    const QString error = WatchFile::write(m_fileName, rows);
    if (!error.isEmpty()) {
        showFailure(error);
        return false;
    }
    m_watchModified = false;
    return true;
}

// ---------------------------------------------------------------- refresh and edit

void FormWatch::TimerUpdateWatch_Timer()
{
    // A failure is told once; ticks that come while it is on screen are skipped.
    if (m_reporting)
        return;
    // Only AppError is caught here; any other exception leaves this handler.
    try {
        m_model->refresh();
    } catch (const AppError &e) {
        m_reporting = true;
        showFailure(e.description());
        m_reporting = false;
    }
}

void FormWatch::editClickedItem()
{
    // Nothing has been chosen yet, or the chosen row has since been removed.
    if (!m_clickedItem.isValid())
        return;
    const WatchListModel::Row &r = m_model->row(m_clickedItem.row());
    // A row whose device was missing at the last refresh is not edited.
    if (r.value == WatchRowView::DeviceNotFoundText)
        return;
    // The device is looked up again by type and name, because it may have left the network since
    // the last refresh.
    const WatchRowView view = WatchRowView::of(r.deviceType, r.deviceName, r.tag);
    if (!view.device || view.kind == WatchRowView::InvalidTag)
        return;
    m_host.EditParamValue(Devices::Orva(), view.device->Key(), r.tag);
}

void FormWatch::deleteSelected()
{
    // DeleteWatch takes a 1-based position, hence the +1.
    const int row = selectedRow();
    if (m_model->rowCount() > 0 && row >= 0)
        DeleteWatch(qint16(row + 1));
}

void FormWatch::showAddDialog()
{
    // Built on the stack and run modally, so the watch window waits until the dialog is closed.
    FormWatchAdd dialog(m_host, this);
    dialog.ParentFrm = this;
    dialog.exec();
}

// ---------------------------------------------------------------- pop-up menu

QMenu *FormWatch::popupMenu()
{
    // Built once, on first use, and then reused; updatePopupMenu relies on the order edit, add,
    // remove when it finds the actions by index.
    if (!hWatchMenu) {
        hWatchMenu = new QMenu(this);
        hWatchMenu->setObjectName(QStringLiteral("hWatchMenu"));
        hWatchMenu->addAction(EditValueText, this, [this] { editClickedItem(); });
        hWatchMenu->addAction(AddParameterText, this, [this] { showAddDialog(); });
        hWatchMenu->addAction(RemoveText, this, [this] { deleteSelected(); });
    }
    updatePopupMenu();
    return hWatchMenu;
}

void FormWatch::updatePopupMenu()
{
    const QList<QAction *> items = hWatchMenu->actions();
    const bool hasRows = m_model->rowCount() > 0;
    bool editable = false;
    const int row = selectedRow();
    if (hasRows && row >= 0) {
        const WatchListModel::Row &r = m_model->row(row);
        // "Edit value..." is enabled only when the selected row's parameter can be edited now.
        editable = WatchRowView::of(r.deviceType, r.deviceName, r.tag).editable();
    }
    items.at(0)->setEnabled(editable);
    items.at(1)->setEnabled(true);
    // "Remove parameter" is enabled whenever the list has rows, even with none selected, in which
    // case deleteSelected does nothing.
    items.at(2)->setEnabled(hasRows);
}

// ---------------------------------------------------------------- events

bool FormWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListView1) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Enter edits the clicked row, and the key is consumed so the view does not act on it
            // as well.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                editClickedItem();
                return true;
            }
            if (key == Qt::Key_Delete)
                return true;   // acts on release
        } else if (event->type() == QEvent::KeyRelease) {
            const auto *keyEvent = static_cast<QKeyEvent *>(event);
            // Auto-repeated releases are ignored, so holding Delete down removes only one row.
            if (keyEvent->key() == Qt::Key_Delete && !keyEvent->isAutoRepeat()) {
                deleteSelected();
                return true;
            }
        }
    } else if (watched == ListView1->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::RightButton) {
                // The focus moves to the window and then to the list before the menu opens at the
                // cursor.
                setFocus();
                ListView1->setFocus();
                popupMenu()->exec(mouse->globalPosition().toPoint());
                return true;
            }
            break;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // A block window's drag shows "DragOverWatch" for a move.
            auto *drag = static_cast<QDropEvent *>(event);
            // Only drags that carry a parameter tag are accepted; all other drags go on to the
            // view.
            if (ParameterDrag::tagOf(drag->mimeData())) {
                drag->setDropAction(Qt::MoveAction);
                drag->accept();
                return true;
            }
            break;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const std::optional<int> tag = ParameterDrag::tagOf(drop->mimeData());
            // The dropped tag is taken as a parameter of the current device; with no current
            // device the drop is refused.
            ClassOrvanta *device = CurrentOrva();
            if (tag && device) {
                drop->setDropAction(Qt::MoveAction);
                drop->accept();
                // The row's description is the device's own name for the dropped tag.
                AddWatch(OrvantaType, qint16(*tag), device->Name(), device->ParamName(*tag));
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FormWatch::closeEvent(QCloseEvent *event)
{
    // An unmodified window closes without asking.
    if (!m_watchModified) {
        event->accept();
        return;
    }
    // The window title followed by " has been modified.", a blank line, and "Save Changes?".
    const QString text = windowTitle() + QStringLiteral(" has been modified.") + CRLF + CRLF + QStringLiteral("Save Changes?");
    const int answer = ShowMessage(text, MessageService::YesNoCancel | MessageService::Question,
                                   QStringLiteral("Save Watch Window Changes"));
    if (answer == MessageService::IdNo) {
        event->accept();
        return;
    }
    if (answer == MessageService::IdYes)
        m_host.mnuToolsWatchSave_Click(m_fileName.isEmpty() ? 1 : 0, this);
    // Kept open on Cancel, and when the save was cancelled or failed, so
    // the rows are not lost.
    if (answer == MessageService::IdYes && !m_watchModified)
        event->accept();
    else
        event->ignore();
}

void FormWatch::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        // A zero-delay single shot runs the first refresh as soon as control returns to the event
        // loop after the first show; later shows do not repeat it.
        QTimer::singleShot(0, this, &FormWatch::TimerUpdateWatch_Timer);
    }
}

// ---------------------------------------------------------------- selection

int FormWatch::selectedRow() const
{
    const QModelIndexList rows = ListView1->selectionModel()->selectedRows();
    // Single selection means at most one selected row; -1 stands for none.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void FormWatch::selectRow(int row)
{
    // Any row out of range, including the -1 passed for an emptied list, clears both the selection
    // and the clicked item.
    if (row < 0 || row >= m_model->rowCount()) {
        ListView1->selectionModel()->clear();
        m_clickedItem = QModelIndex();
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    // Setting the current index also emits currentRowChanged, which stores the same index in
    // m_clickedItem.
    ListView1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_clickedItem = index;
}
