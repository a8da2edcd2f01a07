#pragma once

#include "model/ParameterFiles.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class ClassOrvanta;
class QAction;
class QWidget;

// The parameter-file commands of the main window's File menu: New, Open,
// Save, Save As and the five recent files, with the save question and the
// caption that go with them. They work on the current device; the main window
// hands over what they need of it when it creates them and routes its menu
// items here.
class FileCommands : public QObject
{
    Q_OBJECT
public:
    // What a file dialog is asked to show. The filters are given as name
    // filters ("Orva Parameter Files (*.Orva *.orva)"); filterIndex is the
    // one selected at the start.
    struct FileDialogRequest {
        bool save = false;
        QString title;
        QStringList filters;
        int filterIndex = 0;
        QString defaultSuffix;
        QString directory;
        QString fileName;
        // An open dialog accepts only a file that exists unless this is false.
        bool mustExist = true;
    };
    // Shows the dialog; the chosen path, or an empty text when cancelled.
    using FileChooser = std::function<QString(QWidget *parent, const FileDialogRequest &request)>;

    // What the commands need of the main window.
    struct Host {
        // The window whose caption the commands keep and that owns the dialogs.
        QWidget *window = nullptr;
        // Whether the main serial port is open (the program is online).
        std::function<bool()> isOnline;
        // The network window's TreeViewNetwork_Click (loads the window hidden
        // when needed); called after every parameter-file load.
        std::function<void()> treeViewNetworkClick;
        // File > New's model dialog, shown modally; when not given the
        // "Select Drive Model" dialog is.
        std::function<void(QWidget *parent)> selectDriveModel;
    };

    explicit FileCommands(const Host &host, QObject *parent = nullptr);

    // The recent-file items of the File menu: the separator before them and
    // the five items, slot 1 first.
    void setMRUMenu(QAction *separator, const QList<QAction *> &items);

    // The file dialogs (tests script them; the default is the platform's).
    void setFileChooser(FileChooser chooser);
    static FileChooser platformFileChooser();
    // Shows a file dialog through the chooser, owned by the host's window.
    QString chooseFile(const FileDialogRequest &request) const;

    // The commands.
    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    void mnuFileSave_Click(int index);
    void mnuFileMRUItem_Click(int index);

    // Loads a parameter file (or a checkout preset) into the current device
    // (online: holds every tag, loads, schedules the whole-set write), then
    // applies the network window's selection. True when the file was loaded.
    bool LoadAndAssignSettingsFromFile(const QString &fileName,
                                       ParameterFiles::LoadKind kind = ParameterFiles::LoadKind::ParameterFile);
    // The save question about the current device, or the one given. True
    // when the caller must stop. Without Cancel, Yes followed by a cancelled
    // or failed save asks again, so the changes are only given up by No.
    bool PromptToSaveChanges(bool showCancel, ClassOrvanta *device = nullptr);
    // Saves a device as Save (or Save As) does; true when it was saved.
    bool saveDevice(ClassOrvanta *device, bool saveAs);
    // The main window's caption, kept here alone: program title, " - [", the
    // current device's file name and "*]" while it has unsaved changes,
    // else "]".
    void UpdateCaption();

    // The recent-file list, most recent first, paths and titles.
    QStringList MRUFileNames;
    QStringList MRUFileTitles;
    void LoadMRUList();
    void RefreshMRUMenu();
    void AddToMRUList(const QString &path, const QString &title);

    // True when the two paths name the same file: the same file on disk when
    // both exist, else the same absolute, cleaned path text.
    static bool SameFile(const QString &a, const QString &b);
    // True when a save to this path would overwrite the factory table.
    static bool IsFactoryTable(const QString &path);

    static const QString ParameterFileFilter;   // "Orva Parameter Files (*.Orva *.orva)"
    static const QString AllFilesFilter;        // "All Files (*)"

private:
    bool online() const;
    bool continueOnline();
    FileDialogRequest parameterFileRequest(bool save) const;

    Host m_host;
    FileChooser m_chooser;
    QPointer<QAction> m_mruSeparator;
    QList<QPointer<QAction>> m_mruItems;
};
