// The parameter-file commands of the main window (New, Open, Save, Save As,
// the recent files), the printed report and the watch-window file commands.
#include "app/MDIFormMain.h"

#include "app/FileCommands.h"
#include "ui/FormCatalog.h"
#include "ui/WindowHelpers.h"
#include "app/ParameterReport.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "tools/FormViewParameters.h"
#include "tools/FormWatch.h"

#include <QDir>
#include <QRadioButton>
#include <QTreeWidget>

// Forwards to fileCommands, which does the work; this and the next few commands only pass the
// menu's index or device on, so fileCommands must exist before any File command runs.
void MDIFormMain::mnuFileNew_Click()
{
    fileCommands->mnuFileNew_Click();
}

void MDIFormMain::mnuFileOpen_Click()
{
    fileCommands->mnuFileOpen_Click();
}

// Index 0 is Save and 1 is Save As, as the File menu rows pass them.
void MDIFormMain::mnuFileSave_Click(int index)
{
    fileCommands->mnuFileSave_Click(index);
}

void MDIFormMain::saveDevice(ClassOrvanta *device, bool saveAs)
{
    // A null device stands for the current device, so a caller without a device in hand still
    // saves what File > Save would.
    fileCommands->saveDevice(device ? device : CurrentOrva(), saveAs);
}

// Index is 1 to 5, the slot of mnuFileMRUItem that was clicked; slot 0 is never built.
void MDIFormMain::mnuFileMRUItem_Click(int index)
{
    fileCommands->mnuFileMRUItem_Click(index);
}

void MDIFormMain::mnuFilePrint_Click()
{
    // With the parameter list the active child window, its rows in their
    // shown order; else every tag of the current device.
    ParameterReport::mnuFilePrint_Click(this, [this]() -> std::optional<ParameterReport::ListRows> {
        // Only a FormViewParameters that is the active child window and carries exactly the
        // Caption title counts as the list; anything else returns nullopt, and the report takes
        // its rows from elsewhere.
        QWidget *active = ActiveForm();
        auto *list = qobject_cast<FormViewParameters *>(active);
        if (!list || list->windowTitle() != QLatin1String(FormViewParameters::Caption))
            return std::nullopt;
        ParameterReport::ListRows rows;
        // The third view option's check is passed on as compareToFile.
        rows.compareToFile = list->OptionView[2]->isChecked();
        const int count = list->ListView1->topLevelItemCount();
        rows.rows.reserve(count);
        for (int i = 0; i < count; ++i) {
            const QTreeWidgetItem *item = list->ListView1->topLevelItem(i);
            ParameterReport::ListRows::Row row;
            // Each row takes the tag column as its text and every column from ColumnDescription
            // through ColumnType, inclusive and in column order, as sub-items; this relies on
            // those column constants being ascending.
            row.text = item->text(FormViewParameters::ColumnTag);
            for (int c = FormViewParameters::ColumnDescription; c <= FormViewParameters::ColumnType; ++c)
                row.subItems.append(item->text(c));
            rows.rows.append(row);
        }
        return rows;
    });
}

QString MDIFormMain::chooseComparisonFile(const QString &directory, const QString &fileName)
{
    // With no fileCommands there is no dialog and the answer is an empty path.
    if (!fileCommands)
        return QString();
    FileCommands::FileDialogRequest request;
    request.title = QStringLiteral("Open Orva File For Comparison");
    request.filters = {FileCommands::AllFilesFilter, FileCommands::ParameterFileFilter};
    request.filterIndex = 1;
    request.defaultSuffix = QStringLiteral("Orva");
    request.directory = directory;
    request.fileName = fileName;
    // The comparison dialog also accepts a name that does not exist yet.
    request.mustExist = false;
    return fileCommands->chooseFile(request);
}

namespace {

// Open and Save share this request; both start in the process's current directory and use the wat
// suffix.
FileCommands::FileDialogRequest watchFileRequest(bool save, const QString &fileName)
{
    FileCommands::FileDialogRequest request;
    request.save = save;
    request.title = save ? QStringLiteral("Save Watch Window") : QStringLiteral("Open Watch Window");
    request.filters = {FileCommands::AllFilesFilter, QStringLiteral("Watch Window Files (*.wat *.WAT)")};
    request.filterIndex = 1;
    request.defaultSuffix = QStringLiteral("wat");
    request.directory = QDir::currentPath();
    request.fileName = fileName;
    return request;
}

} // namespace

void MDIFormMain::mnuToolsWatchOpen_Click()
{
    // The file is chosen before any window is created, so cancelling (an empty path) creates
    // nothing; a catalog without FormWatch also ends here, after the dialog.
    const QString path = fileCommands->chooseFile(watchFileRequest(false, QString()));
    const FormCatalog::Entry *entry = FormCatalog::find(QStringLiteral("FormWatch"));
    if (path.isEmpty() || !entry)
        return;
    // Opened watch windows are created with number 0 and leave WatchWindowCount alone, unlike
    // Watch Window > New.
    auto *watch = qobject_cast<FormWatch *>(entry->create(this, *this, 0));
    if (!watch)
        return;
    // Title, display and file name are set before OpenWatch, which reads the file name just
    // stored.
    watch->setWindowTitle(GetFileName(path));
    showForm(watch, entry->child, true);
    watch->setFileName(path);
    watch->OpenWatch();
}

void MDIFormMain::mnuToolsWatchSave_Click(int systemIndex, QWidget *window)
{
    // A window passed in wins over the active child window; if the one chosen is not a FormWatch,
    // nothing is saved.
    auto *watch = qobject_cast<FormWatch *>(window ? window : ActiveForm());
    if (!watch)
        return;
    // Save on a window that has no file yet asks for a name just as Save As (systemIndex 1) does.
    if (watch->FileName().isEmpty() || systemIndex == 1) {
        QString proposed = watch->windowTitle();
        // A trailing asterisk is dropped from the proposed name, so a title of "Watch 2*" proposes
        // "Watch 2".
        if (proposed.endsWith(QLatin1Char('*')))
            proposed.chop(1);
        const QString path = fileCommands->chooseFile(watchFileRequest(true, proposed));
        // Cancelling the dialog leaves the window's title and file name as they were and writes
        // nothing.
        if (path.isEmpty())
            return;
        watch->setWindowTitle(GetFileName(path));
        watch->setFileName(path);
    }
    watch->SaveWatch();
}
