/*
 * Shows the current device's parameters in a sortable list with three views: all parameters, those
 * changed from default, and a comparison with a parameter file. BuildList rebuilds every row from
 * ParameterListRules. A timer then calls RefreshParameterValues, which updates only the value
 * text, tooltips and colours of the existing rows in place. The comparison snapshot and its loaded
 * flag live in function-local statics shared by every instance. LoadComparisonFile fills them and
 * ForgetCompareFile clears them. The sort column and order persist across rebuilds. Help, file
 * choice, editing and printing are handed to the showHelp, chooseFile and editParameter callbacks
 * and the printRequested signal.
 */
#include "tools/FormViewParameters.h"

#include "model/ClassOrvanta.h"
#include "model/ClassOrvantas.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/ParamState.h"
#include "model/ParameterFiles.h"
#include "platform/AppError.h"
#include "platform/AppPaths.h"
#include "tools/ParameterListItem.h"
#include "tools/ParameterListRules.h"
#include "ui/WindowHelpers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Function-local static, so every window sees the same snapshot and it outlives any one window.
QVector<CompareFileEntry> &compareFile()
{
    static QVector<CompareFileEntry> snapshot;
    return snapshot;
}

// Kept apart from the snapshot's size, so a loaded file whose snapshot is empty still counts as
// loaded in BuildList.
bool &compareFileLoaded()
{
    static bool loaded = false;
    return loaded;
}

const QString CompareFileTip = QStringLiteral("Compare Read/Write parameters to file: ");

// Colours are packed as 0x00BBGGRR: 0x0000FF gives (255, 0, 0), which is red, and 0xFF0000 gives
// blue.
QColor fromBgr(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Inverse of fromBgr; alpha is dropped, so the round trip keeps only the RGB values.
quint32 toBgr(const QColor &color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

// The columns a row's colour covers (the file value keeps the list's own).
constexpr int ColouredColumns[] = {FormViewParameters::ColumnTag, FormViewParameters::ColumnDescription,
                                   FormViewParameters::ColumnPreset, FormViewParameters::ColumnValue};

// AppError carries its own description; any other exception's what() is decoded with the local
// 8-bit encoding.
QString failureText(const std::exception &e)
{
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        return app->description();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

FormViewParameters::FormViewParameters(int mode, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormViewParameters"));
    setWindowTitle(QLatin1String(Caption));
    resize(780, 480);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    // The window's minimum: this much of the list over the whole bottom panel.
    ListView1->setMinimumSize(300, 120);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setHeaderLabels({QStringLiteral("Tag"), QStringLiteral("Description"), QStringLiteral("Preset"),
                                QStringLiteral("Value"), QStringLiteral("File"), QStringLiteral("Type")});
    // One width per header label, in the same column order.
    const int widths[] = {40, 260, 110, 110, 110, 50};
    for (int c = 0; c < 6; ++c)
        ListView1->setColumnWidth(c, widths[c]);
    ListView1->headerItem()->setTextAlignment(ColumnTag, Qt::AlignRight | Qt::AlignVCenter);
    ListView1->header()->setSectionsClickable(true);
    // ColumnHeader_Click does the sorting itself, so no indicator is shown.
    ListView1->header()->setSortIndicatorShown(false);
    ListView1->header()->setStretchLastSection(false);

    LabelTotal = new QLabel(this);
    LabelTotal->setObjectName(QStringLiteral("LabelTotal"));
    auto *options = new QButtonGroup(this);
    const char *optionCaptions[] = {"&All Parameters", "Changed from &Default", "&Compare to File"};
    const char *optionTips[] = {"Display all parameters", "Display parameters changed from default value",
                                "Compare Read/Write parameters to a file"};
    // Button ids are the mode numbers passed to BuildList, and OptionView is indexed by mode
    // elsewhere, so this order must follow the mode order.
    for (int i = 0; i < 3; ++i) {
        OptionView[i] = new QRadioButton(QLatin1String(optionCaptions[i]), this);
        OptionView[i]->setObjectName(QStringLiteral("OptionView(%1)").arg(i));
        OptionView[i]->setToolTip(QLatin1String(optionTips[i]));
        options->addButton(OptionView[i], i);
    }
    CheckHideLinkedDestinations = new QCheckBox(QStringLiteral("Hide Linked Destination Parameters"), this);
    CheckHideLinkedDestinations->setObjectName(QStringLiteral("CheckHideLinkedDestinations"));
    CheckHideLinkedDestinations->setToolTip(QStringLiteral("Hides parameters whose value is controlled by another parameter"));
    CheckShowOnlyDifferences = new QCheckBox(QStringLiteral("Show Only Differences"), this);
    CheckShowOnlyDifferences->setObjectName(QStringLiteral("CheckShowOnlyDifferences"));
    CheckShowOnlyDifferences->setToolTip(QStringLiteral("Show only parameters whose value are different from selected file"));

    auto button = [this](const char *name, const QString &caption, const QString &tip) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        b->setAutoDefault(false);
        return b;
    };
    CommandFile = button("CommandFile", QStringLiteral("&File..."), QStringLiteral("Open file for comparison"));
    CommandPrint = button("CommandPrint", QStringLiteral("&Print..."), QStringLiteral("Print current listing"));
    CommandClose = button("CommandClose", QStringLiteral("Close"), QStringLiteral("Close this window"));
    CommandClose->setDefault(true);

    // The list over the bottom panel; the buttons keep to the right edge.
    auto *panel = new QGridLayout;
    panel->addWidget(OptionView[0], 0, 0);
    panel->addWidget(OptionView[1], 1, 0);
    panel->addWidget(OptionView[2], 2, 0);
    panel->addWidget(CheckHideLinkedDestinations, 1, 1);
    panel->addWidget(CheckShowOnlyDifferences, 2, 1);
    panel->addWidget(LabelTotal, 0, 1);
    panel->setColumnStretch(2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CommandFile);
    buttons->addWidget(CommandPrint);
    buttons->addWidget(CommandClose);
    panel->addLayout(buttons, 2, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ListView1, 1);
    layout->addLayout(panel);

    connect(options, &QButtonGroup::idClicked, this, [this](int id) { BuildList(id); });
    connect(CheckHideLinkedDestinations, &QCheckBox::clicked, this, [this] { BuildList(currentMode()); });
    // Rebuilds in compare mode, the only mode in which applyEnabling leaves this box enabled.
    connect(CheckShowOnlyDifferences, &QCheckBox::clicked, this, [this] { BuildList(ParameterListRules::ModeCompare); });
    connect(CommandFile, &QPushButton::clicked, this, [this] { CommandFile_Click(); });
    connect(CommandPrint, &QPushButton::clicked, this, [this] { emit printRequested(); });
    connect(CommandClose, &QPushButton::clicked, this, [this] { closeWindow(); });
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int column) { ColumnHeader_Click(column); });
    // ClickedItem is the row a double-click edits; BuildList clears it before the rows are
    // deleted.
    connect(ListView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { ClickedItem = item; });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        ClickedItem = item;
        ListView1_DblClick();
    });

    // F1 and F5 wherever the focus is in the window.
    auto shortcut = [this](Qt::Key key, const std::function<void()> &action) {
        auto *s = new QShortcut(QKeySequence(key), this);
        // Fires while the focus is on this widget or any child, not only on the list.
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, action);
    };
    shortcut(Qt::Key_F1, [this] {
        if (showHelp)
            showHelp(this, QLatin1String(HelpTopic));
    });
    shortcut(Qt::Key_F5, [this] { BuildList(currentMode()); });

    TimerUpdate.setInterval(RefreshInterval);
    connect(&TimerUpdate, &QTimer::timeout, this, [this] { TimerUpdate_Timer(); });

    // An out-of-range mode, such as 7 or -1, falls back to ModeAll.
    const int start = mode >= ParameterListRules::ModeAll && mode <= ParameterListRules::ModeCompare
        ? mode : ParameterListRules::ModeAll;
    OptionView[start]->setChecked(true);
    BuildList(start);
    // Started after the first build, so the first tick refreshes rows that exist.
    TimerUpdate.start();
}

FormViewParameters::~FormViewParameters() = default;

// Neither of the first two buttons checked counts as compare mode.
int FormViewParameters::currentMode() const
{
    if (OptionView[0]->isChecked())
        return ParameterListRules::ModeAll;
    if (OptionView[1]->isChecked())
        return ParameterListRules::ModeChanged;
    return ParameterListRules::ModeCompare;
}

void FormViewParameters::applyEnabling(int mode)
{
    CheckHideLinkedDestinations->setEnabled(mode == ParameterListRules::ModeChanged);
    CheckShowOnlyDifferences->setEnabled(mode == ParameterListRules::ModeCompare);
    CommandFile->setEnabled(mode == ParameterListRules::ModeCompare);
    ListView1->setColumnHidden(ColumnFile, mode != ParameterListRules::ModeCompare);
}

void FormViewParameters::BuildList(int mode)
{
    // The guard restores the cursor on every return, including the early ones below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto normalPointer = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // Applied before the early returns, so the controls match the chosen mode even when the rows
    // are kept.
    applyEnabling(mode);
    ClassOrvanta *device = CurrentOrva();
    if (!device)
        return;
    const bool withFile = mode == ParameterListRules::ModeCompare;
    if (withFile && !CompareFileLoaded())
        return;   // the rows of the view before stay, the File column empty

    QString failure;
    QList<QTreeWidgetItem *> items;
    // Rows are built into a local list before the view is touched. A failure still ends with the
    // view showing the rows built so far, plus one message.
    try {
        ParameterListRules::Filter filter;
        filter.hideLinkedDestinations = CheckHideLinkedDestinations->isChecked();
        filter.showOnlyDifferences = CheckShowOnlyDifferences->isChecked();
        filter.compareFile = &compareFile();
        const QVector<int> tags = ParameterListRules::ListedTags(*device, mode, filter);
        items.reserve(tags.size());
        const ClassOrvantas &texts = Devices::Orva();
        const QColor normal = ListView1->palette().color(QPalette::Active, QPalette::Text);
        const QColor grey = ListView1->palette().color(QPalette::Disabled, QPalette::Text);
        for (int tag : tags) {
            try {
                // Looked up in every mode, but passed to RowOf only when comparing.
                const CompareFileEntry entry = ParameterListRules::EntryOf(compareFile(), tag);
                const ParameterListRules::Row row = ParameterListRules::RowOf(texts, *device, tag, withFile ? &entry : nullptr);
                auto *item = new ParameterListItem(tag);
                for (int c = 0; c < 6; ++c)
                    item->setText(c, row.columns[c]);
                item->setTextAlignment(ColumnTag, Qt::AlignRight | Qt::AlignVCenter);
                for (int c = 0; c < 6; ++c)
                    item->setToolTip(c, row.columns[ColumnDescription]);
                // The stored BGR colour is what RefreshParameterValues compares against
                // StateColors to decide whether a row needs recolouring.
                item->setColor(toBgr(row.readOnly ? grey : normal));
                if (row.readOnly) {
                    for (int c : ColouredColumns)
                        item->setForeground(c, grey);
                    item->setForeground(ColumnType, grey);
                }
                items.append(item);
            } catch (const std::exception &e) {
                // This row is left out; the listing goes on.
                if (failure.isEmpty())
                    failure = failureText(e);
            }
        }
    } catch (const std::exception &e) {
        if (failure.isEmpty())
            failure = failureText(e);
    }

    // Updates are paused so that clearing, adding and sorting repaint once.
    ListView1->setUpdatesEnabled(false);
    // Cleared before clear() deletes the items, so it never points to a deleted row.
    ClickedItem = nullptr;
    ListView1->clear();
    ListView1->addTopLevelItems(items);
    // Reapplies the user's last sort to the new rows.
    ListView1->sortItems(m_sortColumn, m_sortOrder);
    ListView1->setUpdatesEnabled(true);
    setTotal();
    // Only the first failure is reported, once per build.
    if (!failure.isEmpty())
        ShowMessage(failure, 0, QString());
}

void FormViewParameters::setTotal()
{
    LabelTotal->setText(QStringLiteral("Total: ") + QString::number(ListView1->topLevelItemCount()));
}

void FormViewParameters::TimerUpdate_Timer()
{
    // Stopping the timer first times the next tick from the end of this refresh, not from its
    // start.
    TimerUpdate.stop();
    RefreshParameterValues();
    TimerUpdate.start();
}

void FormViewParameters::RefreshParameterValues()
{
    ClassOrvanta *device = CurrentOrva();
    if (!device)
        return;
    const ClassOrvantas &texts = Devices::Orva();
    QString failure;
    // Cell changes only mark the list for repainting; Qt paints it once
    // after the tick, and not at all when nothing changed.
    const int rows = ListView1->topLevelItemCount();
    for (int i = 0; i < rows; ++i) {
        // The cast holds because BuildList adds only ParameterListItem rows.
        auto *item = static_cast<ParameterListItem *>(ListView1->topLevelItem(i));
        const int tag = item->tag();
        try {
            const qint32 value = device->ParamValue(tag);
            const qint32 attributes = device->ParamAttributes(tag);
            // showsValue skips the formatting when the row already shows this value with these
            // attributes.
            if (!item->showsValue(value, attributes)) {
                const QString text = texts.OrvaFormat(value, attributes);
                if (item->text(ColumnValue) != text)
                    item->setText(ColumnValue, text);
                item->setShownValue(value, attributes);
            }
            // A linked parameter's text names its source, which may change
            // under the same state.
            const qint32 state = GetParamState(*device, tag);
            if (state != item->state() || state == StateDestinationReadOnly) {
                const QString tip = GetParamStateText(*device, tag, state);
                if (item->toolTip(ColumnTag) != tip)
                    for (int c = 0; c < 6; ++c)
                        item->setToolTip(c, tip);
                item->setState(state);
            }
            const quint32 color = StateColors.value(state);
            // The first tick recolours any row whose state colour differs from the grey or normal
            // colour BuildList stored.
            if (color != item->color()) {
                const QColor qcolor = fromBgr(color);
                for (int c : ColouredColumns)
                    item->setForeground(c, qcolor);
                // The Type column takes the colour only for the two ICR states.
                if (state == StateICRReadWrite || state == StateICRReadOnly)
                    item->setForeground(ColumnType, qcolor);
                item->setColor(color);
            }
        } catch (const std::exception &e) {
            if (failure.isEmpty())
                failure = failureText(e);
        }
    }
    setTotal();
    // Clearing the record after a clean tick means a failure that returns later is shown again.
    if (failure.isEmpty())
        m_refreshFailure.clear();
    else
        showFailureOnce(failure, m_refreshFailure);
}

// For example, the same text failing on ten ticks in a row produces a single message.
void FormViewParameters::showFailureOnce(const QString &description, QString &lastShown)
{
    // A failure that repeats at every tick is told once.
    if (description == lastShown)
        return;
    lastShown = description;
    ShowMessage(description, 0, QString());
}

bool FormViewParameters::LoadComparisonFile(const QString &path)
{
    ClassOrvanta *device = CurrentOrva();
    if (!device)
        return false;
    // The software parameter count bounds the records; more records than this brings the
    // later-version notice below.
    const int count = device->ParamCountSoftware();
    QVector<ParameterFiles::SettingsRecord> records;
    QString error;
    if (!ParameterFiles::ReadSettingsTable(path, records, &error)) {
        ShowMessage(error, 0, QString());
        return false;
    }
    // The notice is informational, and the load goes on with the records cut to count.
    if (records.size() > count)
        ShowMessage(ParameterListRules::LaterVersionMessage(count), 64, QString());
    // The old snapshot is replaced only after a successful read; a failed read keeps the previous
    // snapshot and flag.
    compareFile() = ParameterListRules::BuildCompareFile(records, count);
    compareFileLoaded() = true;
    return true;
}

void FormViewParameters::CommandFile_Click()
{
    // Starts in the program folder unless the device's file name has a folder, in which case that
    // folder and name are preselected.
    QString directory = AppPaths::programFolder();
    QString fileName;
    if (ClassOrvanta *device = CurrentOrva(); device && !GetFilePath(device->FileName()).isEmpty()) {
        directory = GetFilePath(device->FileName());
        fileName = GetFileName(device->FileName());
    }
    // Without a chooseFile callback, the path is empty and nothing happens.
    const QString path = chooseFile ? chooseFile(this, directory, fileName) : QString();
    if (path.isEmpty())
        return;
    if (!LoadComparisonFile(path))
        return;
    BuildList(ParameterListRules::ModeCompare);
    // The tooltip names the path only after a successful load.
    OptionView[ParameterListRules::ModeCompare]->setToolTip(CompareFileTip + path);
}

// Clicking the sorted column flips its order, and a new column starts ascending: Tag, Tag gives
// descending, then Value gives ascending.
void FormViewParameters::ColumnHeader_Click(int column)
{
    if (column == m_sortColumn) {
        m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
        m_sortColumn = column;
        m_sortOrder = Qt::AscendingOrder;
    }
    ListView1->sortItems(m_sortColumn, m_sortOrder);
}

void FormViewParameters::ListView1_DblClick()
{
    auto *item = static_cast<ParameterListItem *>(ClickedItem);
    // No editing without a row, a current device or an editParameter callback.
    if (!item || !CurrentOrva() || !editParameter)
        return;
    try {
        // Failures inside the editor are reported here, not passed on to Qt.
        editParameter(item->tag());
    } catch (const std::exception &e) {
        ShowMessage(failureText(e), 0, QString());
    }
}

const QVector<CompareFileEntry> &FormViewParameters::CompareFile()
{
    return compareFile();
}

bool FormViewParameters::CompareFileLoaded()
{
    return compareFileLoaded();
}

// After this, compare mode no longer rebuilds: BuildList keeps the rows it had.
void FormViewParameters::ForgetCompareFile()
{
    compareFile().clear();
    compareFileLoaded() = false;
}

void FormViewParameters::closeWindow()
{
    // The timer is stopped first so that no refresh runs after the close. When the form is hosted
    // in an MDI sub-window, that frame is closed instead of the bare widget.
    TimerUpdate.stop();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void FormViewParameters::keyPressEvent(QKeyEvent *event)
{
    // Close is the default button: Enter closes unless it is on another button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier)) {
        event->accept();
        // Enter on a focused button of this window clicks that button; isAncestorOf excludes
        // buttons of other windows, and every other case closes.
        if (auto *b = qobject_cast<QPushButton *>(QApplication::focusWidget()); b && isAncestorOf(b))
            b->click();
        else
            closeWindow();
        return;
    }
    QWidget::keyPressEvent(event);
}
