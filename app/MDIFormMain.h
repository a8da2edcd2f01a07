#pragma once

#include "comms/OnlineEngineHost.h"
#include "model/ModelHost.h"
#include "ui/CascadePlacement.h"
#include "ui/StoredSettings.h"
#include "ui/WindowHost.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <functional>

class ClassMyHtmlHelp;
class FileCommands;
class ClassOrvanta;
class CommPort;
class ModbusMaster;
class OnlineEngine;
class QAction;
class QActionGroup;
class QLabel;
class QMdiArea;
class QMenu;
class QProgressBar;
class QStatusBar;
class QToolBar;
class SingleForms;
class SingleInstance;

// Program-wide switches the command line sets (DebugMode and CheckoutMode
// live with the model, which reads them too).
extern bool OnlineAtStartup;
extern bool ShowCommandLine;
extern bool ClearRegistry;
extern bool FileOnCommandLine;

// The program's main window: a workspace of child windows under the menu bar
// and toolbar, with the status bar along its bottom. It brings the program up
// (load) and down (its close), keeps the settings and the command line, owns
// the serial port, the Modbus master, the online engine, the help object and
// the log, and is the host the model, the engine and the windows talk to.
class MDIFormMain : public QMainWindow, public ModelHost, public OnlineEngineHost, public WindowHost
{
    Q_OBJECT
public:
    explicit MDIFormMain(QWidget *parent = nullptr);
    ~MDIFormMain() override;

    // The start-up sequence. arguments: the command line without the
    // program's own path, one argument per element. False when another copy
    // runs: the window then wrote nothing and the program ends.
    bool load(const QStringList &arguments);
    // True once load has returned (a close before that waits for it).
    bool loaded() const { return m_loaded; }
    // True once the shut-down has completed.
    bool unloaded() const { return m_unloaded; }
    // Whether the completed shut-down ends the application's event loop.
    bool quitOnUnload = true;

    // --- public members of the main window
    // The number the next numbered window (or the parameter list) is
    // created with; it keeps the last number stored.
    quint8 FormArgument = 0;
    bool DisplayingCommError = false;
    bool InhibitDisplayOfVersionConflictsFlag = false;

    // The parts the main window owns, for the tests that watch them.
    ::CommPort *commPort() const { return MSComm1; }
    OnlineEngine *onlineEngine() const { return engine; }
    FileCommands *files() const { return fileCommands; }
    QMdiArea *workspace() const { return mdiArea; }
    QToolBar *toolbar() const { return Toolbar1; }

    // Whether the main serial port is open: the program-wide test for online.
    bool portOpen() const;

    void ToggleComStatus() override;
    void UpdateModbusMasterTimings() override;
    void setPortInUseElsewhere(bool inUse) override;
    // The save question about the current device (or the one given); true
    // when the caller must stop.
    bool PromptToSaveChanges(bool showCancel, ClassOrvanta *device = nullptr);
    void UpdateCaption();
    void LoadAndAssignSettingsFromFile(const QString &fileName, ParameterFiles::LoadKind kind) override;
    void unloadMainWindow() override;
    bool programEnding() const override { return m_askingWindowsToClose || m_programEndWaiting; }
    void programEndWaitsFor(QWidget *window) override;
    void OpenParentBlock(qint16 tag) override;
    void mnuFilePrint_Click();
    // Watch Window > Save (0) and Save As (1) on the active child window, or
    // on the watch window given (a closing one asks for it so).
    void mnuToolsWatchSave_Click(int systemIndex, QWidget *window = nullptr) override;
    void EditParamValue(ClassOrvantas &devices, const QString &key, int tag) override;
    QString chooseComparisonFile(const QString &directory, const QString &fileName) override;
    void printParameters() override { mnuFilePrint_Click(); }
    static bool CtrlKey();

    // The active child window's form, or nullptr.
    QWidget *ActiveForm() const;

    // Opens a window of the catalog: a single window is shown (created when
    // needed) and focused; numbered windows go through OpenNumberedForm.
    QWidget *OpenSingleForm(const QString &formName, bool focus = true);
    QWidget *OpenNumberedForm(const QString &formName, const QString &caption, quint8 number);
    // The shared instance of a single window, created (hidden) when needed.
    QWidget *singleForm(const QString &formName, bool create);

    // --- OnlineEngineHost / the main window's own panels
    void UpdateStatusPanels() override;
    void SetOnlineControls(bool online) override;
    void DisplayCommError(const QVariant &index, const QString &stateDesc, const QString &exceptionDesc) override;
    void ShowVersionConflict(ClassOrvanta &device) override;
    bool InhibitDisplayOfVersionConflicts() const override { return InhibitDisplayOfVersionConflictsFlag; }
    qint16 ReadWritePrompt(ClassOrvanta &device) override;
    void PromptToSaveChanges(ClassOrvanta &device) override;
    void ShowProgressInStatusBar(bool show) override;
    void setProgressMax(int max) override;
    void setProgressValue(int value) override;
    void setBusyPointer(bool busy) override;
    quint8 crcErrorLevel() const override { return m_serial.CrcErrorLevel; }
    quint8 timeoutErrorLevel() const override { return m_serial.TimeoutErrorLevel; }
    void PortUnavailable(const QString &reason) override;

    // --- ModelHost and WindowHost
    bool isOnline() const override { return portOpen(); }
    void updateCaption() override { UpdateCaption(); }
    void promptToSaveChanges(ClassOrvanta &device) override { PromptToSaveChanges(false, &device); }
    void deviceLeavingLine(ClassOrvanta &device) override;
    QString programTitle() const override;
    ClassOrvanta *currentDevice() const override;
    void showHelp(QWidget *window, const QString &topic) override;
    QWidget *openWindow(const QString &formName, int instance = -1) override;
    void popUpLinkMenu(const LinkMenu &menu, const QPoint &globalPos) override;
    QAction *driveModeItem(int index) const override;
    void popUpDriveModeMenu(const QPoint &globalPos) override;
    QPixmap dragImage(const QString &key) const override;
    SerialSettings serialSettings() const override;
    void setSerialSettings(const SerialSettings &settings) override;
    void setPortLine(const QString &port, const QString &lineSettings) override;

    // Every menu and item of the menu bar and the pop-up menus by its name.
    QHash<QString, QAction *> menuItems;
    // False for an item whose window or command is not in the program yet
    // (it stays disabled whatever the enabling rules say).
    bool itemAvailable(QAction *item) const;

    // --- toolbar and status bar
    QAction *toolbarButton(const QString &key) const { return m_buttons.value(key); }
    QStringList toolbarKeys() const { return m_buttonKeys; }
    QLabel *statusPanel(const QString &key) const { return m_panels.value(key); }
    QStringList statusPanelKeys() const { return m_panelKeys; }
    QTimer TimerEmulateOrva;

    // Commands (menu, toolbar and status bar).
    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    void mnuFileSave_Click(int index);
    void mnuFileMRUItem_Click(int index);
    void mnuFileExit_Click();
    void mnuToolsSaveDrive_Click();
    void mnuToolsLoadDrive_Click();
    void mnuToolsReInitDrive_Click(int index);
    void mnuToolsSelectModel_Click();
    void mnuNetwork_Click();
    void mnuDriveMode_Click(int index);
    void mnuToolsVirtualOperator_Click();
    void mnuOptionsToolbarShow_Click();
    void mnuHelpContents_Click();
    void mnuTools_Click();   // the Tools opening rule
    void mnuTutorantsBasic_Click();
    void mnuLinkDelete_Click();
    void mnuLinkCancel_Click() {}
    void Toolbar1_ButtonClick(const QString &key);
    void StatusBarMain_PanelDblClick(const QString &key);
    void TimerEmulateOrva_Timer();
    void ApplyToolbarVisibleOption();
    void ApplyToolbarTextOption();
    void MarkToolbarUnknownDevice();

    // The recent-file list itself is held by fileCommands.
    void LoadMRUList();
    void RefreshMRUMenu();
    void AddToMRUList(const QString &path, const QString &title);

    // Reads and repairs the stored settings, and writes them (start-up and
    // shut-down steps, public for tests).
    void SaveAllSettings();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showCheckoutMenu(bool shown);
    // Runs one start-up statement; a failure is shown and logged as "Error".
    void step(const std::function<void()> &statement);
    void ParseCommandLine(const QStringList &arguments);
    // Every stored value as the program holds it now.
    StoredSettings storedSettings() const;
    void createMenus();
    void createToolbar();
    void createStatusBar();
    QAction *addItem(QMenu *menu, const QString &name, const QString &caption,
                     const std::function<void()> &command = {});
    QAction *addFormItem(QMenu *menu, const QString &name, const QString &caption, const QString &formName,
                         const std::function<void()> &command);
    void setItemEnabled(QAction *item, bool enabled);
    void buildBlockMenu();
    void markUnavailable(QAction *item);
    void showForm(QWidget *form, bool child, bool focus);
    void showGettingStartedTips();
    void openNewInstance(const QString &formName);
    void mnuDebugShowall_Click();
    void mnuToolsWatchOpen_Click();
    // Saves a device as File > Save (or Save As) does.
    void saveDevice(ClassOrvanta *device, bool saveAs);
    void showModal(const QString &formName);
    void networkWindowButtons(bool online);
    void operatorWrite(int tag, qint32 value);
    void showOperatorButtons(bool shown);
    // Offline, the virtual operator's buttons show what its drive was told:
    // a Run, Stop or Jog that never reached it (not sent on going offline)
    // is shown as it was before.
    void operatorFollowsDevice();
    void shutDown();
    // Closes the windows that must end their work on a drive before going
    // offline; false when one is still closing (offline then follows it,
    // unless that connection is over by then).
    bool closeWindowsBeforeOffline(quint32 connection);
    // The windows of the catalog that end something on a drive when they
    // close (closeBeforeOffline), as they are open now.
    QList<QWidget *> windowsEndingDriveWork();

    ::CommPort *MSComm1 = nullptr;
    ModbusMaster *mbMaster = nullptr;
    OnlineEngine *engine = nullptr;
    ClassMyHtmlHelp *hHelp = nullptr;
    FileCommands *fileCommands = nullptr;
    QMdiArea *mdiArea = nullptr;
    QToolBar *Toolbar1 = nullptr;
    QStatusBar *StatusBarMain = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

    // The menus and their items, as the commands know them.
    QMenu *mnuFile = nullptr;
    QAction *mnuFileNew = nullptr;
    QAction *mnuFileOpen = nullptr;
    QAction *mnuFileSave[2] = {};
    QAction *mnuFileNotes = nullptr;
    QAction *mnuFilePrint = nullptr;
    QAction *mnuFileMRUSeparator = nullptr;
    QAction *mnuFileMRUItem[6] = {};   // 1..5
    QAction *mnuFileExit = nullptr;

    QMenu *mnuBlock = nullptr;
    QMenu *mnuTools = nullptr;
    QAction *mnuToolsOnline = nullptr;
    QAction *mnuToolsSelectModel = nullptr;
    QAction *mnuListParameters[2] = {};
    QMenu *mnuWatchWindow = nullptr;
    QAction *mnuToolsWatchNew = nullptr;
    QAction *mnuToolsWatchOpen = nullptr;
    QAction *mnuToolsWatchSave[2] = {};
    QAction *mnuNetwork = nullptr;
    QAction *mnuToolsReInitDrive[3] = {};   // 1, 2
    QAction *mnuToolsLoadDrive = nullptr;
    QAction *mnuToolsSaveDrive = nullptr;
    QAction *mnuToolsIOSimulator = nullptr;
    QMenu *mnuToolsVirtualInputs = nullptr;
    QAction *mnuToolsVirtualOperator = nullptr;
    QAction *mnuToolsVirtualDigitalInput = nullptr;
    QAction *mnuToolsVirtualSignalInput = nullptr;
    QAction *mnuUpgradeFirmware = nullptr;

    QMenu *mnuOptions = nullptr;
    QAction *mnuOptionsCommunications = nullptr;
    QAction *mnuOptionsColorSettings = nullptr;
    QAction *mnuOptionsShowTipsonStartup = nullptr;
    QMenu *mnuOptionsToolbar = nullptr;
    QAction *mnuOptionsToolbarShow = nullptr;
    QAction *mnuOptionsToolbarShowText = nullptr;

    QMenu *mnuTutorants = nullptr;
    QAction *mnuTutorantsBasic = nullptr;
    QAction *mnuTutorantIO = nullptr;
    QAction *mnuTutorantDriveTuning = nullptr;

    QMenu *mnuDebug = nullptr;
    QAction *mnuDebugDebug = nullptr;
    QAction *mnuDebugShowall = nullptr;
    QAction *mnuGraphicalBlock = nullptr;

    QMenu *mnuCheckout = nullptr;
    QAction *mnuCheckoutCheckout = nullptr;
    QAction *mnuCheckoutSCRDiagnostic = nullptr;

    QMenu *mnuWindow = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuHelpContents = nullptr;
    QAction *mnuMorvaneWeb = nullptr;
    QAction *mnuHelpOrvantaManual = nullptr;
    QAction *mnuHelpGettingStartedTips = nullptr;
    QAction *mnuHelpAbout = nullptr;

    // Pop-up menus, never in the menu bar.
    QMenu *mnuLinkPopUp = nullptr;
    QAction *mnuLinkDelete = nullptr;
    QAction *mnuLinkOpenSource = nullptr;
    QAction *mnuLinkOpenDestination = nullptr;
    QAction *mnuLinkCancel = nullptr;
    QMenu *mnuDriveModePopUp = nullptr;
    QAction *mnuDriveMode[3] = {};


    QHash<QString, QAction *> m_buttons;
    QStringList m_buttonKeys;
    QHash<QString, QString> m_buttonTips;
    QHash<QString, QLabel *> m_panels;
    QStringList m_panelKeys;
    SingleForms *m_singleForms = nullptr;
    CascadePlacement m_placement;   // where new child windows open
    QAction *m_toolbarSeparator = nullptr;
    bool m_operatorOn = false;
    bool m_busy = false;
    QPointer<QWidget> m_commError;
    SingleInstance *m_instance = nullptr;
    QVariant m_operatorDevice = 1;
    int WatchWindowCount = 0;
    bool m_loaded = false;
    bool m_shuttingDown = false;
    bool m_askingWindowsToClose = false;
    // A program end kept until this window has gone (it was finishing
    // something on the drive when the end asked it to close).
    QPointer<QWidget> m_programEndWaitsFor;
    bool m_programEndWaiting = false;
    // How a window answered a request to close: closed (or only hidden),
    // still finishing its close (Qt's close() answers true for a close
    // already under way, the window still shown), or refused.
    enum class CloseAnswer { Closed, Finishing, Refused };
    static CloseAnswer closeAnswerOf(QWidget *window);
    // The same for a window of the catalog: its child-window frame, where it
    // has one, is what closes.
    static CloseAnswer closeForm(QWidget *form);
    // The program end's request to close a window.
    CloseAnswer askToClose(QWidget *window);
    void endProgramIfWaitedWindowGone();
    bool m_unloaded = false;
    bool m_readSettings = false;
    // The serial line's values (port, line settings, retry levels, time-outs).
    SerialSettings m_serial;
    // A window of the program holds the main line's port (the firmware
    // upgrade): going online is refused until it lets go.
    bool m_portInUseElsewhere = false;
};
