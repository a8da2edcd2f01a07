/*
 * Carries out the File menu's parameter-file commands on the current device: New, Open, Save, Save
 * As and the recent files, together with the save question and the main window's caption. After
 * each question or dialog the commands fetch the device again through CurrentOrva(), because
 * events may have run in the meantime. Files are picked through a replaceable FileChooser whose
 * default is a QFileDialog. Loads go through LoadAndAssignSettingsFromFile and saves through
 * saveDevice. Open and Save add the file to the recent list, which is kept in MRUFileNames and
 * MRUFileTitles, written to the settings store and shown in the menu actions.
 */
#include "app/FileCommands.h"

#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "platform/AppPaths.h"
#include "platform/gui/DialogFrame.h"
#include "platform/MessageService.h"
#include "platform/ProgramTitle.h"
#include "tools/FormSelectDriveModel.h"
#include "ui/AppSettings.h"
#include "ui/WindowHelpers.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

#include <sys/stat.h>

namespace {

// The settings section holds the keys Name1 to Name5 and Title1 to Title5, one pair per
// recent-file slot.
const QString SectionMRU = QStringLiteral("MRUList");
// This is the name New gives a device. saveDevice treats it as never saved and always asks for a
// path.
const QString Unnamed = QStringLiteral("Unnamed");
const QString CRLF = QStringLiteral("\r\n");
// This is the number of recent-file slots, of the settings keys written per save and of the menu
// items refreshed.
constexpr int MRUSize = 5;

} // namespace

const QString FileCommands::ParameterFileFilter = QStringLiteral("Orva Parameter Files (*.Orva *.orva)");
const QString FileCommands::AllFilesFilter = QStringLiteral("All Files (*)");

FileCommands::FileCommands(const Host &host, QObject *parent)
    : QObject(parent), m_host(host), m_chooser(platformFileChooser())
{
}

void FileCommands::setMRUMenu(QAction *separator, const QList<QAction *> &items)
{
    m_mruSeparator = separator;
    m_mruItems.clear();
    for (QAction *item : items)
        m_mruItems.append(QPointer<QAction>(item));
}

void FileCommands::setFileChooser(FileChooser chooser)
{
    // An empty chooser falls back to the platform dialog, so m_chooser is set again after this
    // call.
    m_chooser = chooser ? std::move(chooser) : platformFileChooser();
}

FileCommands::FileChooser FileCommands::platformFileChooser()
{
    return [](QWidget *parent, const FileDialogRequest &request) -> QString {
        // A scripted run never blocks on a dialog: it is recorded (taking no
        // scripted answer, since no answer could name a file) and counts as
        // cancelled.
        if (MessageService::scripted(MessageService::OkOnly, request.title, request.fileName, nullptr))
            return QString();
        QFileDialog dialog(parent, request.title, request.directory);
        dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Save dialogs, and open dialogs with mustExist false, accept any name; other open dialogs
        // accept only an existing file.
        dialog.setFileMode(request.save || !request.mustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setNameFilters(request.filters);
        // An out-of-range filterIndex leaves the dialog's own first filter selected.
        if (request.filterIndex >= 0 && request.filterIndex < request.filters.size())
            dialog.selectNameFilter(request.filters.at(request.filterIndex));
        dialog.setDefaultSuffix(request.defaultSuffix);
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
        DialogFrame::apply(&dialog, DialogFrame::WithCloseBox, DialogFrame::Resizable);
        if (dialog.exec() != QDialog::Accepted)
            return QString();
        const QStringList files = dialog.selectedFiles();
        // An accepted dialog with no selection counts as cancelled.
        return files.isEmpty() ? QString() : files.first();
    };
}

QString FileCommands::chooseFile(const FileDialogRequest &request) const
{
    return m_chooser(m_host.window, request);
}

bool FileCommands::online() const
{
    // When the host gives no isOnline callback, the program counts as offline.
    return m_host.isOnline && m_host.isOnline();
}

void FileCommands::UpdateCaption()
{
    // With no window or no device there is no caption to set, and the old one stays.
    if (!m_host.window || Devices::Orva().Count() == 0)
        return;
    ClassOrvanta *device = CurrentOrva();
    if (!device)
        return;
    m_host.window->setWindowTitle(ProgramTitle + QStringLiteral(" - [") + GetFileName(device->FileName())
                                  + (device->SoftwareModifiedFlag() ? QStringLiteral("*]") : QStringLiteral("]")));
}

bool FileCommands::continueOnline()
{
    if (!online())
        return true;
    const QString text = QStringLiteral("Opening a file when online will load") + CRLF
        + QStringLiteral("the Orva with the new settings.") + CRLF + CRLF + QStringLiteral("Continue?");
    // Any answer other than No continues, including a closed box.
    return ::ShowMessage(text, 52, ProgramTitle) != MessageService::IdNo;
}

// Both Open and Save start in the process's current directory with the parameter-file filter
// (index 1) selected. Save adds the "Orva" suffix when the typed name has none.
FileCommands::FileDialogRequest FileCommands::parameterFileRequest(bool save) const
{
    FileDialogRequest request;
    request.save = save;
    request.title = save ? QStringLiteral("Save Orva File") : QStringLiteral("Open Orva File");
    request.filters = {AllFilesFilter, ParameterFileFilter};
    request.filterIndex = 1;
    request.defaultSuffix = QStringLiteral("Orva");
    request.directory = QDir::currentPath();
    return request;
}

// ---------------------------------------------------------------- commands

void FileCommands::mnuFileNew_Click()
{
    ClassOrvanta *device = CurrentOrva();
    if (!device)
        return;
    // Checkout mode skips the question. A true result from PromptToSaveChanges means Cancel, or a
    // save that did not happen, and stops New.
    if (!CheckoutMode && device->SoftwareModifiedFlag() && PromptToSaveChanges(true))
        return;
    // The question may have run events; work on the device that is current now.
    device = CurrentOrva();
    if (!device)
        return;
    // The modified flag is cleared only after the model dialog has run, so the device starts out
    // unmodified whatever happened in between.
    device->setFileName(Unnamed);
    device->InitializeParamFromFactory();
    device->setNotes(QString());
    if (m_host.selectDriveModel) {
        m_host.selectDriveModel(m_host.window);
    } else if (!MessageService::scripted(MessageService::OkOnly, QStringLiteral("Select Drive Model"), QString(), nullptr)) {
        // (A scripted run records the dialog and keeps the model.)
        FormSelectDriveModel dialog(m_host.window);
        dialog.exec();
    }
    // The device is fetched again because the dialog ran its own event loop.
    if (ClassOrvanta *d = CurrentOrva())
        d->setSoftwareModifiedFlag(false);
    UpdateCaption();
}

void FileCommands::mnuFileOpen_Click()
{
    ClassOrvanta *device = CurrentOrva();
    if (!device)
        return;
    if (!CheckoutMode && device->SoftwareModifiedFlag() && PromptToSaveChanges(true))
        return;
    if (!continueOnline())
        return;
    // Cancelling, or having no chooser, ends Open with nothing changed.
    const QString path = m_chooser ? m_chooser(m_host.window, parameterFileRequest(false)) : QString();
    if (path.isEmpty())
        return;
    device = CurrentOrva();
    if (!device)
        return;
    // A file that could not be loaded does not join the recent files.
    if (!LoadAndAssignSettingsFromFile(path))
        return;
    // The recent list records the device's file name as it stands after the load.
    AddToMRUList(device->FileName(), GetFileName(device->FileName()));
}

void FileCommands::mnuFileSave_Click(int index)
{
    saveDevice(CurrentOrva(), index == 1);
}

void FileCommands::mnuFileMRUItem_Click(int index)
{
    // The index is 1-based to match the menu slots. 0, or any index past the end of the list, does
    // nothing.
    if (index < 1 || index > MRUFileNames.size())
        return;
    const QString path = MRUFileNames.at(index - 1);
    ClassOrvanta *device = CurrentOrva();
    if (!device)
        return;
    // Asked in checkout mode too; there the question never stops the load.
    if (device->SoftwareModifiedFlag() && PromptToSaveChanges(true))
        return;
    if (!continueOnline())
        return;
    // The result is ignored here. A recent file that fails to load keeps its slot, and one that
    // loads is not moved to the front.
    LoadAndAssignSettingsFromFile(path);
}

bool FileCommands::LoadAndAssignSettingsFromFile(const QString &fileName, ParameterFiles::LoadKind kind)
{
    ClassOrvanta *device = CurrentOrva();
    // Without a device, loaded stays false, but the network window or the caption is still
    // refreshed below.
    bool loaded = false;
    if (device) {
        try {
            if (online()) {
                // Every tag is held so that the scan cannot overwrite what is
                // being loaded; the whole set is then written to the drive.
                device->SetAllWriteFlags(WriteHeld);
                loaded = device->LoadSettingsFromFile(fileName, kind);
                if (loaded) {
                    device->setWriteEntireSetFlag(true);
                    device->setWriteFlag(true);
                } else {
                    // A failed load releases the hold by setting every tag to WriteInStep instead
                    // of scheduling the whole-set write.
                    device->SetAllWriteFlags(WriteInStep);
                }
            } else {
                loaded = device->LoadSettingsFromFile(fileName, kind);
            }
        } catch (const AppError &e) {
            ::ShowMessage(e.description(), 0, QString());
            // Errors from the load are shown to the user and reported as "not loaded"; they never
            // reach the menu handlers.
            loaded = false;
        } catch (const std::exception &e) {
            ::ShowMessage(QString::fromLocal8Bit(e.what()), 0, QString());
            loaded = false;
        }
    }
    // The network window's click handler refreshes the view when it is given; otherwise only the
    // caption is updated.
    if (m_host.treeViewNetworkClick)
        m_host.treeViewNetworkClick();
    else
        UpdateCaption();
    return loaded;
}

bool FileCommands::PromptToSaveChanges(bool showCancel, ClassOrvanta *device)
{
    ClassOrvanta *d = device ? device : CurrentOrva();
    if (!d)
        return false;
    // round counts the questions asked and serves only to stop a scripted run after three.
    for (int round = 1;; ++round) {
        const QString text = GetFileName(d->FileName()) + QStringLiteral(" from device ") + d->Name()
            + QStringLiteral(" has been modified.") + CRLF + CRLF + QStringLiteral("Save changes?");
        const int answer = ::ShowMessage(text, showCancel ? 35 : 36, ProgramTitle);
        if (answer == MessageService::IdYes) {
            saveDevice(d, false);
            const bool unsaved = d->SoftwareModifiedFlag();
            // Without Cancel nothing would stop the caller: ask again rather
            // than let the changes go unnoticed.
            // (A scripted run that has used up its answers keeps pressing the
            // default button: it is not asked forever.)
            if (unsaved && !showCancel && !CheckoutMode && !(MessageService::isScripted() && round >= 3))
                continue;
            // For example, with Cancel shown, Yes followed by a cancelled save gives true, so the
            // caller stops. In checkout mode the same case gives false and the caller goes on.
            return unsaved && !CheckoutMode;
        }
        if (answer == MessageService::IdNo) {
            d->setSoftwareModifiedFlag(false);
            UpdateCaption();
            return false;
        }
        // Any other answer, such as Cancel, stops the caller and keeps the changes.
        return true;
    }
}

bool FileCommands::saveDevice(ClassOrvanta *device, bool saveAs)
{
    if (!device)
        return false;
    // The loop repeats only after the factory table was picked. The name is reset to Unnamed so
    // that the next round opens the dialog again.
    for (;;) {
        QString path = device->FileName();
        if (path == Unnamed || saveAs) {
            FileDialogRequest request = parameterFileRequest(true);
            request.fileName = GetFileName(device->FileName());
            path = m_chooser ? m_chooser(m_host.window, request) : QString();
            if (path.isEmpty())
                return false;
        }
        // The factory table is checked by SameFile, so another spelling of its path, or a link to
        // it, is refused too.
        if (IsFactoryTable(path)) {
            ::ShowMessage(QStringLiteral("Cannot overwrite default file. Choose another name."), 48, QString());
            device->setFileName(Unnamed);
            UpdateCaption();
            continue;
        }
        bool saved = false;
        try {
            saved = device->SaveSettingsToFile(path);
        } catch (const std::exception &) {
            saved = false;
        }
        if (!saved) {
            ::ShowMessage(QStringLiteral("Changes were not saved"), 48, ProgramTitle);
            return false;
        }
        // The recent list and the caption change only after a successful save.
        AddToMRUList(device->FileName(), GetFileName(device->FileName()));
        UpdateCaption();
        return true;
    }
}

// ---------------------------------------------------------------- recent files

void FileCommands::LoadMRUList()
{
    // Empty slots are skipped, so the list is packed: names in slots 1 and 3 become entries 1 and
    // 2.
    MRUFileNames.clear();
    MRUFileTitles.clear();
    for (int slot = 1; slot <= MRUSize; ++slot) {
        const QString name = AppSettings::GetSetting(SectionMRU, QStringLiteral("Name") + QString::number(slot));
        if (name.isEmpty())
            continue;
        MRUFileNames.append(name);
        MRUFileTitles.append(AppSettings::GetSetting(SectionMRU, QStringLiteral("Title") + QString::number(slot)));
    }
    RefreshMRUMenu();
}

void FileCommands::RefreshMRUMenu()
{
    int i = 1;
    for (; i <= MRUSize && i <= MRUFileNames.size(); ++i) {
        // value() gives null for a missing slot or a deleted action (QPointer), so fewer than five
        // items are tolerated.
        if (QAction *item = m_mruItems.value(i - 1)) {
            // The "&" makes the slot digit the item's keyboard mnemonic, as in "&1 title".
            item->setText(QLatin1Char('&') + QString::number(i) + QLatin1Char(' ') + MRUFileTitles.value(i - 1));
            item->setVisible(true);
        }
    }
    for (; i <= MRUSize; ++i)
        if (QAction *item = m_mruItems.value(i - 1))
            item->setVisible(false);
    // The separator shows only while the list has entries.
    if (m_mruSeparator)
        m_mruSeparator->setVisible(!MRUFileNames.isEmpty());
}

void FileCommands::AddToMRUList(const QString &path, const QString &title)
{
    // A file already listed, as judged by SameFile, moves to the front instead of appearing twice:
    // adding B to [A, B, C] gives [B, A, C].
    for (int i = 0; i < MRUFileNames.size() && i < MRUSize; ++i) {
        if (SameFile(MRUFileNames.at(i), path)) {
            MRUFileNames.removeAt(i);
            MRUFileTitles.removeAt(i);
            break;
        }
    }
    MRUFileNames.prepend(path);
    MRUFileTitles.prepend(title);
    while (MRUFileNames.size() > MRUSize) {
        MRUFileNames.removeLast();
        MRUFileTitles.removeLast();
    }
    // All five slots are written every time. value() gives an empty text past the end, which
    // clears slots that a shorter list no longer uses.
    for (int slot = 1; slot <= MRUSize; ++slot) {
        AppSettings::SaveSetting(SectionMRU, QStringLiteral("Name") + QString::number(slot), MRUFileNames.value(slot - 1));
        AppSettings::SaveSetting(SectionMRU, QStringLiteral("Title") + QString::number(slot), MRUFileTitles.value(slot - 1));
    }
    AppSettings::sync();
    RefreshMRUMenu();
}

bool FileCommands::SameFile(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    // Letter case alone decides nothing here: only the file system knows
    // whether two spellings reach the same file.
    struct stat sa {};
    struct stat sb {};
    const QByteArray fa = QFile::encodeName(a);
    const QByteArray fb = QFile::encodeName(b);
    // Matching device and inode numbers mean the same file even when the two paths differ in case,
    // links or form.
    if (!a.isEmpty() && !b.isEmpty() && ::stat(fa.constData(), &sa) == 0 && ::stat(fb.constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // When either path is empty or does not exist, the absolute cleaned texts are compared, so
    // "./a" and "a" match.
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

bool FileCommands::IsFactoryTable(const QString &path)
{
    const QString programTable = AppPaths::programFile(QStringLiteral("Presets.fil"));
    if (SameFile(path, programTable))
        return true;
    // The table the devices really read, when it has been pointed elsewhere.
    const QString inUse = ClassOrvanta::presetsFile();
    // An empty presetsFile() result is skipped, so only the program's own table counts in that
    // case.
    return !inUse.isEmpty() && SameFile(path, inUse);
}
