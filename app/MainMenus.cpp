// The main window's menu bar, toolbar and status bar, and the commands they
// run: blocks, tools, options, tutorants, debug, checkout, window and help.
#include "app/MDIFormMain.h"

#include "ui/ClassMyHtmlHelp.h"
#include "app/FormAbout.h"
#include "ui/FormCatalog.h"
#include "ui/SingleForms.h"
#include "app/FormColorSettings.h"
#include "app/FormGettingStarted.h"
#include "app/FormNotes.h"
#include "app/ParentBlock.h"
#include "blocks/BlockCatalog.h"
#include "app/ToolsCommands.h"
#include "ui/WindowHelpers.h"
#include "app/WindowMenu.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "model/ParamLinks.h"
#include "model/Tags.h"
#include "platform/MessageService.h"
#include "platform/ProgramTitle.h"
#include "tools/FormSelectDriveModel.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// A toolbar button whose device is gone ("Unknown Device!").
struct DeviceGone {};

QIcon toolbarIcon(const QString &themeName, const QString &file)
{
    return QIcon::fromTheme(themeName, QIcon(QStringLiteral(":/icons/") + file));
}

// The sub-window an MDI form sits in, or nullptr for a window of its own.
QMdiSubWindow *subWindowOf(QWidget *form)
{
    return form ? qobject_cast<QMdiSubWindow *>(form->parentWidget()) : nullptr;
}

} // namespace

// ---------------------------------------------------------------- menu building

QAction *MDIFormMain::addItem(QMenu *menu, const QString &name, const QString &caption, const std::function<void()> &command)
{
    auto *item = new QAction(caption, this);
    item->setObjectName(name);
    menu->addAction(item);
    if (command)
        connect(item, &QAction::triggered, this, [command] { command(); });
    menuItems.insert(name, item);
    return item;
}

QAction *MDIFormMain::addFormItem(QMenu *menu, const QString &name, const QString &caption, const QString &formName,
                                  const std::function<void()> &command)
{
    QAction *item = addItem(menu, name, caption, command);
    item->setProperty("formName", formName);
    item->setEnabled(FormCatalog::has(formName));
    return item;
}

bool MDIFormMain::itemAvailable(QAction *item) const
{
    if (item->property("unavailable").toBool())
        return false;
    const QVariant form = item->property("formName");
    return !form.isValid() || FormCatalog::has(form.toString());
}

void MDIFormMain::markUnavailable(QAction *item)
{
    // The command is not in this program yet: the item is shown, disabled.
    item->setProperty("unavailable", true);
    item->setEnabled(false);
}

void MDIFormMain::createMenus()
{
    QMenuBar *bar = menuBar();

    // File
    mnuFile = bar->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFileNew = addItem(mnuFile, QStringLiteral("mnuFileNew"), QStringLiteral("&New"), [this] { mnuFileNew_Click(); });
    mnuFileNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFileOpen = addItem(mnuFile, QStringLiteral("mnuFileOpen"), QStringLiteral("&Open..."), [this] { mnuFileOpen_Click(); });
    mnuFileOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFileSave[0] = addItem(mnuFile, QStringLiteral("mnuFileSave(0)"), QStringLiteral("&Save"), [this] { mnuFileSave_Click(0); });
    mnuFileSave[0]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFileSave[1] = addItem(mnuFile, QStringLiteral("mnuFileSave(1)"), QStringLiteral("Save &As..."), [this] { mnuFileSave_Click(1); });
    mnuFile->addSeparator();
    mnuFileNotes = addItem(mnuFile, QStringLiteral("mnuFileNotes"), QStringLiteral("No&tes"), [this] {
        FormNotes notes(this);
        notes.exec();
    });
    mnuFile->addSeparator();
    mnuFilePrint = addItem(mnuFile, QStringLiteral("mnuFilePrint"), QStringLiteral("&Print..."), [this] { mnuFilePrint_Click(); });
    mnuFilePrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuFileMRUSeparator = mnuFile->addSeparator();
    mnuFileMRUSeparator->setObjectName(QStringLiteral("mnuFileMRUSeparator"));
    for (int i = 1; i <= 5; ++i) {
        mnuFileMRUItem[i] = addItem(mnuFile, QStringLiteral("mnuFileMRUItem(%1)").arg(i), QStringLiteral("&%1").arg(i),
                                    [this, i] { mnuFileMRUItem_Click(i); });
        mnuFileMRUItem[i]->setVisible(false);
    }
    mnuFileMRUSeparator->setVisible(false);
    mnuFile->addSeparator();
    mnuFileExit = addItem(mnuFile, QStringLiteral("mnuFileExit"), QStringLiteral("E&xit"), [this] { mnuFileExit_Click(); });

    // Blocks
    mnuBlock = bar->addMenu(QStringLiteral("&Blocks"));
    mnuBlock->setObjectName(QStringLiteral("mnuBlock"));
    buildBlockMenu();

    // Tools
    mnuTools = bar->addMenu(QStringLiteral("&Tools"));
    mnuTools->setObjectName(QStringLiteral("mnuTools"));
    connect(mnuTools, &QMenu::aboutToShow, this, &MDIFormMain::mnuTools_Click);
    mnuToolsOnline = addItem(mnuTools, QStringLiteral("mnuToolsOnline"), QStringLiteral("&Online"), [this] {
        mnuToolsOnline->setChecked(portOpen());   // the check follows the connection, not the click
        ToggleComStatus();
    });
    mnuToolsOnline->setCheckable(true);
    mnuToolsSelectModel = addItem(mnuTools, QStringLiteral("mnuToolsSelectModel"), QStringLiteral("&Select Drive Model..."),
                                  [this] { mnuToolsSelectModel_Click(); });
    mnuListParameters[0] = addFormItem(mnuTools, QStringLiteral("mnuListParameters(0)"), QStringLiteral("List &All Parameters..."),
                                       QStringLiteral("FormViewParameters"), [this] {
                                           FormArgument = 0;
                                           OpenSingleForm(QStringLiteral("FormViewParameters"));
                                       });
    mnuListParameters[1] = addFormItem(mnuTools, QStringLiteral("mnuListParameters(1)"),
                                       QStringLiteral("List Parameters &Changed from Defaults..."), QStringLiteral("FormViewParameters"), [this] {
                                           FormArgument = 1;
                                           OpenSingleForm(QStringLiteral("FormViewParameters"));
                                       });
    mnuWatchWindow = mnuTools->addMenu(QStringLiteral("&Watch Window"));
    mnuWatchWindow->setObjectName(QStringLiteral("mnuWatchWindow"));
    mnuToolsWatchNew = addFormItem(mnuWatchWindow, QStringLiteral("mnuToolsWatchNew"), QStringLiteral("&New"), QStringLiteral("FormWatch"), [this] {
        const FormCatalog::Entry *entry = FormCatalog::find(QStringLiteral("FormWatch"));
        if (!entry)
            return;
        ++WatchWindowCount;
        QWidget *w = entry->create(this, *this, WatchWindowCount);
        w->setWindowTitle(QStringLiteral("Watch ") + QString::number(WatchWindowCount));
        showForm(w, entry->child, true);
    });
    mnuToolsWatchOpen = addFormItem(mnuWatchWindow, QStringLiteral("mnuToolsWatchOpen"), QStringLiteral("&Open..."), QStringLiteral("FormWatch"),
                                    [this] { mnuToolsWatchOpen_Click(); });
    mnuToolsWatchSave[0] = addFormItem(mnuWatchWindow, QStringLiteral("mnuToolsWatchSave(0)"), QStringLiteral("&Save"), QStringLiteral("FormWatch"),
                                       [this] { mnuToolsWatchSave_Click(0); });
    mnuToolsWatchSave[1] = addFormItem(mnuWatchWindow, QStringLiteral("mnuToolsWatchSave(1)"), QStringLiteral("Save &As..."),
                                       QStringLiteral("FormWatch"), [this] { mnuToolsWatchSave_Click(1); });
    mnuNetwork = addFormItem(mnuTools, QStringLiteral("mnuNetwork"), QStringLiteral("&Network..."), QStringLiteral("FormNetwork"),
                             [this] { mnuNetwork_Click(); });
    mnuTools->addSeparator()->setObjectName(QStringLiteral("mnuToolsSeparator"));
    mnuToolsReInitDrive[1] = addItem(mnuTools, QStringLiteral("mnuToolsReInitDrive(1)"), QStringLiteral("Re-&Initialize Drive"),
                                     [this] { mnuToolsReInitDrive_Click(1); });
    mnuToolsReInitDrive[2] = addItem(mnuTools, QStringLiteral("mnuToolsReInitDrive(2)"), QStringLiteral("&Reset Drive"),
                                     [this] { mnuToolsReInitDrive_Click(2); });
    mnuToolsLoadDrive = addItem(mnuTools, QStringLiteral("mnuToolsLoadDrive"), QStringLiteral("&Load Permanent Parameters"),
                                [this] { mnuToolsLoadDrive_Click(); });
    mnuToolsSaveDrive = addItem(mnuTools, QStringLiteral("mnuToolsSaveDrive"), QStringLiteral("&Make Drive Parameters Permanent"),
                                [this] { mnuToolsSaveDrive_Click(); });
    mnuTools->addSeparator()->setObjectName(QStringLiteral("mnuToolsSeparator2"));
    mnuToolsIOSimulator = addFormItem(mnuTools, QStringLiteral("mnuToolsIOSimulator"), QStringLiteral("I/O Sim&ulator"),
                                      QStringLiteral("FormIOSimulator"), [this] { OpenSingleForm(QStringLiteral("FormIOSimulator")); });
    mnuToolsVirtualInputs = mnuTools->addMenu(QStringLiteral("&Virtual Inputs"));
    mnuToolsVirtualInputs->setObjectName(QStringLiteral("mnuToolsVirtualInputs"));
    mnuToolsVirtualOperator = addItem(mnuToolsVirtualInputs, QStringLiteral("mnuToolsVirtualOperator"),
                                      QStringLiteral("Virtual Start/Stop &Operator"), [this] {
                                          mnuToolsVirtualOperator->setChecked(m_operatorOn);
                                          mnuToolsVirtualOperator_Click();
                                      });
    mnuToolsVirtualOperator->setCheckable(true);
    mnuToolsVirtualDigitalInput = addFormItem(mnuToolsVirtualInputs, QStringLiteral("mnuToolsVirtualDigitalInput"),
                                              QStringLiteral("Virtual &Digital Input"), QStringLiteral("FormVirtualDigitalInput"),
                                              [this] { openNewInstance(QStringLiteral("FormVirtualDigitalInput")); });
    mnuToolsVirtualSignalInput = addFormItem(mnuToolsVirtualInputs, QStringLiteral("mnuToolsVirtualSignalInput"),
                                             QStringLiteral("Virtual &Signal Input"), QStringLiteral("FormVirtualSignalInput"),
                                             [this] { openNewInstance(QStringLiteral("FormVirtualSignalInput")); });
    mnuTools->addSeparator()->setObjectName(QStringLiteral("mnuToolsFirmwareSep"));
    mnuUpgradeFirmware = addFormItem(mnuTools, QStringLiteral("mnuUpgradeFirmware"), QStringLiteral("&Upgrade Firmware"),
                                     QStringLiteral("FormFirmware"), [this] { OpenSingleForm(QStringLiteral("FormFirmware")); });

    // Options
    mnuOptions = bar->addMenu(QStringLiteral("&Options"));
    mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
    mnuOptionsCommunications = addFormItem(mnuOptions, QStringLiteral("mnuOptionsCommunications"), QStringLiteral("&Communications"),
                                           QStringLiteral("FormCommunications"),
                                           [this] { OpenSingleForm(QStringLiteral("FormCommunications")); });
    mnuOptionsColorSettings = addItem(mnuOptions, QStringLiteral("mnuOptionsColorSettings"), QStringLiteral("Color &Settings"), [this] {
        FormColorSettings colors(this);
        colors.exec();
    });
    mnuOptionsShowTipsonStartup = addItem(mnuOptions, QStringLiteral("mnuOptionsShowTipsonStartup"), QStringLiteral("Show &Tips on Startup"));
    mnuOptionsShowTipsonStartup->setCheckable(true);
    mnuOptionsShowTipsonStartup->setChecked(true);
    mnuOptionsToolbar = mnuOptions->addMenu(QStringLiteral("Toolbar"));
    mnuOptionsToolbar->setObjectName(QStringLiteral("mnuOptionsToolbar"));
    mnuOptionsToolbarShow = addItem(mnuOptionsToolbar, QStringLiteral("mnuOptionsToolbarShow"), QStringLiteral("Show Toolbar"),
                                    [this] { ApplyToolbarVisibleOption(); });
    mnuOptionsToolbarShow->setCheckable(true);
    mnuOptionsToolbarShow->setChecked(true);
    mnuOptionsToolbarShowText = addItem(mnuOptionsToolbar, QStringLiteral("mnuOptionsToolbarShowText"), QStringLiteral("Show Text"),
                                        [this] { ApplyToolbarTextOption(); });
    mnuOptionsToolbarShowText->setCheckable(true);
    mnuOptionsToolbarShowText->setChecked(true);

    // Tutorants
    mnuTutorants = bar->addMenu(QStringLiteral("&Tutorants"));
    mnuTutorants->setObjectName(QStringLiteral("mnuTutorants"));
    mnuTutorantsBasic = addFormItem(mnuTutorants, QStringLiteral("mnuTutorantsBasic"), QStringLiteral("&Basic Setup..."),
                                    QStringLiteral("FormWizardBasic"), [this] { mnuTutorantsBasic_Click(); });
    mnuTutorantIO = addFormItem(mnuTutorants, QStringLiteral("mnuTutorantIO"), QStringLiteral("&Inputs/Outputs..."), QStringLiteral("FormWizardIO"),
                                [this] {
                                    QApplication::setOverrideCursor(Qt::WaitCursor);
                                    showModal(QStringLiteral("FormWizardIO"));
                                });
    mnuTutorantDriveTuning = addFormItem(mnuTutorants, QStringLiteral("mnuTutorantDriveTuning"), QStringLiteral("&Loop Tuning..."),
                                         QStringLiteral("FormWizardDriveTuning"), [this] { showModal(QStringLiteral("FormWizardDriveTuning")); });

    // Debug
    mnuDebug = bar->addMenu(QStringLiteral("Debug"));
    mnuDebug->setObjectName(QStringLiteral("mnuDebug"));
    mnuDebugDebug = addFormItem(mnuDebug, QStringLiteral("mnuDebugDebug"), QStringLiteral("&Debug"), QStringLiteral("FormDebug"),
                                [this] { openNewInstance(QStringLiteral("FormDebug")); });
    mnuDebugShowall = addItem(mnuDebug, QStringLiteral("mnuDebugShowall"), QStringLiteral("&Show All"), [this] { mnuDebugShowall_Click(); });
    mnuGraphicalBlock = addFormItem(mnuDebug, QStringLiteral("mnuGraphicalBlock"), QStringLiteral("&Graphical Block Diagram"),
                                    QStringLiteral("FormGraphicalBlock"), [this] { OpenSingleForm(QStringLiteral("FormGraphicalBlock"), false); });

    // Checkout
    mnuCheckout = bar->addMenu(QStringLiteral("&Checkout"));
    mnuCheckout->setObjectName(QStringLiteral("mnuCheckout"));
    mnuCheckoutCheckout = addFormItem(mnuCheckout, QStringLiteral("mnuCheckoutCheckout"), QStringLiteral("&Checkout"),
                                      QStringLiteral("FormCheckOutMain"), [this] { OpenSingleForm(QStringLiteral("FormCheckOutMain"), false); });
    mnuCheckoutSCRDiagnostic = addFormItem(mnuCheckout, QStringLiteral("mnuCheckoutSCRDiagnostic"), QStringLiteral("&SCR Diagnostic"),
                                           QStringLiteral("FormSCRDiagnostic"),
                                           [this] { OpenSingleForm(QStringLiteral("FormSCRDiagnostic"), false); });

    // Window
    mnuWindow = bar->addMenu(QStringLiteral("&Window"));
    mnuWindow->setObjectName(QStringLiteral("mnuWindow"));
    addItem(mnuWindow, QStringLiteral("mnuWindowCascade"), QStringLiteral("&Cascade"), [this] { WindowMenu::Arrange(mdiArea, WindowMenu::Cascade); });
    addItem(mnuWindow, QStringLiteral("mnuWindowTileHorizontal"), QStringLiteral("Tile &Horizontal"), [this] { WindowMenu::Arrange(mdiArea, WindowMenu::TileHorizontal); });
    addItem(mnuWindow, QStringLiteral("mnuWindowTileVertical"), QStringLiteral("Tile &Vertical"), [this] { WindowMenu::Arrange(mdiArea, WindowMenu::TileVertical); });
    addItem(mnuWindow, QStringLiteral("mnuWindowArrangeIcons"), QStringLiteral("&Arrange Icons"), [this] { WindowMenu::Arrange(mdiArea, WindowMenu::ArrangeIcons); });
    mnuWindow->addSeparator()->setObjectName(QStringLiteral("mnuWindowSeparator"));
    addItem(mnuWindow, QStringLiteral("mnuWindowMinimizeAll"), QStringLiteral("&Minimize All"), [this] { WindowMenu::MinimizeAll(); });
    addItem(mnuWindow, QStringLiteral("mnuWindowRestoreAll"), QStringLiteral("&Restore All"), [this] { WindowMenu::RestoreAll(); });
    addItem(mnuWindow, QStringLiteral("mnuWindowCloseAll"), QStringLiteral("C&lose All"), [this] { WindowMenu::CloseAll(); });
    WindowMenu::AttachWindowList(mnuWindow, mdiArea);

    // Help
    mnuHelp = bar->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpContents = addItem(mnuHelp, QStringLiteral("mnuHelpContents"), QStringLiteral("&Contents                      F1"),
                              [this] { mnuHelpContents_Click(); });
    mnuMorvaneWeb = addItem(mnuHelp, QStringLiteral("mnuMorvaneWeb"), QStringLiteral("&Morvane on the Web"), [] { FormAbout::OpenMakerWebSite(); });
    mnuHelpOrvantaManual = addItem(mnuHelp, QStringLiteral("mnuHelpOrvantaManual"), QStringLiteral("&Orvanta Manual"), [this] {
        if (!hHelp)
            hHelp = new ClassMyHtmlHelp(this);
        hHelp->HHDisplayTopicURL(this, QStringLiteral("Orvanta Manual.htm"));
    });
    mnuHelpGettingStartedTips = addItem(mnuHelp, QStringLiteral("mnuHelpGettingStartedTips"), QStringLiteral("&Getting Started Tips..."), [this] {
        for (QWidget *w : Forms::list())
            if (qobject_cast<FormGettingStarted *>(w)) {
                showForm(w, true, true);
                return;
            }
        auto *tips = new FormGettingStarted(mnuOptionsShowTipsonStartup, this);
        showForm(tips, true, true);
        // The tips open in the middle of the workspace, in a fixed frame
        // without minimise or maximise box.
        if (QMdiSubWindow *sub = subWindowOf(tips)) {
            sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                | Qt::WindowCloseButtonHint);
            sub->adjustSize();
            sub->setFixedSize(sub->size());
            const QRect area = mdiArea->viewport()->rect();
            sub->move(qMax(0, (area.width() - sub->width()) / 2), qMax(0, (area.height() - sub->height()) / 2));
            sub->show();
            mdiArea->setActiveSubWindow(sub);
        }
    });
    mnuHelpAbout = addItem(mnuHelp, QStringLiteral("mnuHelpAbout"), QStringLiteral("&About..."), [this] {
        FormAbout about(this, portOpen(), [this] { mnuCheckout->menuAction()->setVisible(true); });
        about.exec();
    });

    // Pop-up menus (never in the menu bar).
    mnuLinkPopUp = new QMenu(QStringLiteral("mnuLinkPopUp"), this);
    mnuLinkPopUp->setObjectName(QStringLiteral("mnuLinkPopUp"));
    mnuLinkDelete = addItem(mnuLinkPopUp, QStringLiteral("mnuLinkDelete"), QStringLiteral("&Remove Link"), [this] { mnuLinkDelete_Click(); });
    mnuLinkOpenSource = addItem(mnuLinkPopUp, QStringLiteral("mnuLinkOpenSource"), QStringLiteral("Open Link &Source Block"),
                                [this] { OpenParentBlock(qint16(mnuLinkOpenSource->data().toInt())); });
    mnuLinkOpenDestination = addItem(mnuLinkPopUp, QStringLiteral("mnuLinkOpenDestination"), QStringLiteral("Open Link &Destination Block"),
                                     [this] { OpenParentBlock(qint16(mnuLinkOpenDestination->data().toInt())); });
    mnuLinkCancel = addItem(mnuLinkPopUp, QStringLiteral("mnuLinkCancel"), QStringLiteral("&Cancel"), [this] { mnuLinkCancel_Click(); });
    mnuDriveModePopUp = new QMenu(QStringLiteral("mnuDriveModePopUp"), this);
    mnuDriveModePopUp->setObjectName(QStringLiteral("mnuDriveModePopUp"));
    const char *modes[3] = {"Velocity", "Torque", "Undefined"};
    for (int i = 0; i < 3; ++i) {
        mnuDriveMode[i] = addItem(mnuDriveModePopUp, QStringLiteral("mnuDriveMode(%1)").arg(i), QLatin1String(modes[i]),
                                  [this, i] { mnuDriveMode_Click(i); });
        mnuDriveMode[i]->setCheckable(true);
        mnuDriveMode[i]->setChecked(true);
    }
}

void MDIFormMain::buildBlockMenu()
{
    // The Blocks menu is the block catalog in its order: sub-menus by the
    // catalog's menu paths, an item per single window, and "All" and one
    // item per number for a numbered window.
    QHash<QString, QMenu *> menus;
    const auto menuOf = [this, &menus](const QStringList &path) {
        QMenu *menu = mnuBlock;
        for (int k = 1; k <= path.size(); ++k) {
            const QStringList levels = path.mid(0, k);
            const QString key = levels.join(QLatin1Char('/'));
            if (!menus.contains(key)) {
                QMenu *sub = menu->addMenu(path.at(k - 1));
                sub->setObjectName(BlockCatalog::subMenuName(levels));
                menus.insert(key, sub);
            }
            menu = menus.value(key);
        }
        return menu;
    };
    for (const BlockDescription &desc : BlockCatalog::all()) {
        QMenu *menu = menuOf(desc.menuPath);
        const BlockDescription *s = &desc;
        if (!s->numbered) {
            addFormItem(menu, s->menuName, s->menuCaption, s->formName, [this, s] { OpenSingleForm(s->formName, s->focusOnOpen); });
            continue;
        }
        addFormItem(menu, s->allName, s->allCaption, s->formName, [this, s] {
            for (int n = s->firstInstance; n <= s->lastInstance; ++n)
                OpenNumberedForm(s->formName, s->captionOf(n), quint8(n));
        });
        for (int n = s->firstInstance; n <= s->lastInstance; ++n)
            addFormItem(menu, QStringLiteral("%1(%2)").arg(s->menuName).arg(n), s->caption + QLatin1Char('&') + s->instanceText(n),
                        s->formName, [this, s, n] { OpenNumberedForm(s->formName, s->captionOf(n), quint8(n)); });
    }
}

// ---------------------------------------------------------------- toolbar and status bar

void MDIFormMain::createToolbar()
{
    Toolbar1 = addToolBar(QStringLiteral("Toolbar"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setIconSize(QSize(24, 24));
    Toolbar1->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    struct Button { const char *key; const char *tip; const char *theme; const char *file; };
    const Button buttons[] = {
        {"Online", "Go Online", "network-connect", "online.png"},
        {"Offline", "Go Offline", "network-disconnect", "offline.png"},
        {"File Open", "Open a file", "document-open", "fileopen.png"},
        {"File Save", "Save file", "document-save", "filesave.png"},
        {"Orva Save", "Make drive parameters permanent", "document-save-all", "orvasave.png"},
        {"Help", "Display Help", "help-contents", "help.png"},
        {"Exit", "", "application-exit", "exit.png"},
        {nullptr, nullptr, nullptr, nullptr},
        {"Run", "Start", "media-playback-start", "run.png"},
        {"Stop", "Stop", "media-playback-stop", "stop.png"},
        {"Jog", "Jog", "media-seek-forward", "jog.png"},
    };
    auto *runStop = new QActionGroup(this);
    runStop->setExclusive(true);
    for (const Button &b : buttons) {
        if (!b.key) {
            m_toolbarSeparator = Toolbar1->addSeparator();
            continue;
        }
        const QString key = QLatin1String(b.key);
        auto *action = new QAction(toolbarIcon(QLatin1String(b.theme), QLatin1String(b.file)), key, this);
        action->setObjectName(QStringLiteral("Toolbar1.") + key);
        action->setToolTip(QLatin1String(b.tip));
        if (key == QLatin1String("Run") || key == QLatin1String("Stop")) {
            action->setCheckable(true);
            runStop->addAction(action);
        } else if (key == QLatin1String("Jog")) {
            action->setCheckable(true);
        }
        Toolbar1->addAction(action);
        connect(action, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
        m_buttons.insert(key, action);
        m_buttonKeys.append(key);
        m_buttonTips.insert(key, QLatin1String(b.tip));
    }
    // The program starts offline.
    m_buttons.value(QStringLiteral("Offline"))->setEnabled(false);
    m_buttons.value(QStringLiteral("Orva Save"))->setEnabled(false);
}

void MDIFormMain::createStatusBar()
{
    StatusBarMain = statusBar();
    StatusBarMain->setObjectName(QStringLiteral("StatusBarMain"));
    StatusBarMain->setSizeGripEnabled(true);
    struct Panel { const char *key; const char *tip; int width; bool stretch; };
    const Panel panels[] = {
        {"ComStatus", "Current status of communication port", 70, false},
        {"DriveStatus", "Current operating status of drive", 90, false},
        {"DriveModel", "Drive model", 100, false},
        {"Network", "Selected network drive", 100, false},
        {"Time", "", 80, false},
        {"ProgressPanel", "", 120, true},
        {"FirmwareStatus", "Status of Firmware Upgrade", 120, false},
    };
    for (const Panel &p : panels) {
        const QString key = QLatin1String(p.key);
        auto *label = new QLabel(StatusBarMain);
        label->setObjectName(QStringLiteral("StatusBarMain.") + key);
        label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        label->setMinimumWidth(p.width);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setToolTip(QLatin1String(p.tip));
        label->installEventFilter(this);
        StatusBarMain->addPermanentWidget(label, p.stretch ? 1 : 0);
        m_panels.insert(key, label);
        m_panelKeys.append(key);
    }
    m_panels.value(QStringLiteral("ComStatus"))->setText(QStringLiteral("OffLine"));
    ProgressBar1 = new QProgressBar(StatusBarMain);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
}

bool MDIFormMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (auto it = m_panels.constBegin(); it != m_panels.constEnd(); ++it)
            if (it.value() == watched) {
                StatusBarMain_PanelDblClick(it.key());
                return true;
            }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MDIFormMain::StatusBarMain_PanelDblClick(const QString &key)
{
    if (key == QLatin1String("ComStatus"))
        ToggleComStatus();
    else if (key == QLatin1String("DriveModel")) {
        if (!portOpen())
            mnuToolsSelectModel_Click();
    } else if (key == QLatin1String("Network"))
        mnuNetwork_Click();
}

void MDIFormMain::Toolbar1_ButtonClick(const QString &key)
{
    try {
        if (key == QLatin1String("Online") || key == QLatin1String("Offline")) {
            ToggleComStatus();
        } else if (key == QLatin1String("File Open")) {
            mnuFileOpen_Click();
        } else if (key == QLatin1String("File Save")) {
            mnuFileSave_Click(0);
        } else if (key == QLatin1String("Orva Save")) {
            mnuToolsSaveDrive_Click();
        } else if (key == QLatin1String("Help")) {
            mnuHelpContents_Click();
        } else if (key == QLatin1String("Exit")) {
            mnuFileExit_Click();
        } else if (key == QLatin1String("Run")) {
            operatorWrite(TagRun, 1);
            m_buttons.value(QStringLiteral("Jog"))->setEnabled(false);
        } else if (key == QLatin1String("Stop")) {
            operatorWrite(TagRun, 0);
            m_buttons.value(QStringLiteral("Jog"))->setEnabled(true);
        } else if (key == QLatin1String("Jog")) {
            const bool down = m_buttons.value(QStringLiteral("Jog"))->isChecked();
            operatorWrite(TagJog, down ? 1 : 0);
            m_buttons.value(QStringLiteral("Run"))->setEnabled(!down);
            m_buttons.value(QStringLiteral("Stop"))->setEnabled(!down);
        }
    } catch (const DeviceGone &) {
        MarkToolbarUnknownDevice();
    }
}

void MDIFormMain::operatorWrite(int tag, qint32 value)
{
    ClassOrvanta *device = Devices::Orva().Item(m_operatorDevice);
    if (!device)
        throw DeviceGone();
    device->setParamValue(tag, value);
}

void MDIFormMain::showOperatorButtons(bool shown)
{
    for (const char *key : {"Run", "Stop", "Jog"})
        m_buttons.value(QLatin1String(key))->setVisible(shown);
    // The separator only parts the operator's buttons from the others.
    m_toolbarSeparator->setVisible(shown);
}

void MDIFormMain::MarkToolbarUnknownDevice()
{
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const QString &key : std::as_const(m_buttonKeys)) {
        QAction *a = m_buttons.value(key);
        a->setText(QStringLiteral("Unknown Device!"));
        a->setToolTip(m_buttonTips.value(key));
    }
}

void MDIFormMain::ApplyToolbarVisibleOption()
{
    const bool shown = mnuOptionsToolbarShow->isChecked();
    Toolbar1->setVisible(shown);
    mnuOptionsToolbarShowText->setEnabled(shown);
}

void MDIFormMain::ApplyToolbarTextOption()
{
    const bool text = mnuOptionsToolbarShowText->isChecked();
    Toolbar1->setToolButtonStyle(text ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    for (const QString &key : std::as_const(m_buttonKeys)) {
        QAction *a = m_buttons.value(key);
        // Without text a button still needs a name for its tool tip fallback
        // and for screen readers; the visible caption is what changes.
        a->setText(text ? key : QString());
        a->setIconText(text ? key : QString());
        a->setToolTip(m_buttonTips.value(key));
    }
}

void MDIFormMain::mnuOptionsToolbarShow_Click()
{
    mnuOptionsToolbarShow->setChecked(!mnuOptionsToolbarShow->isChecked());
    ApplyToolbarVisibleOption();
}

void MDIFormMain::mnuOptionsToolbarShowText_Click()
{
    mnuOptionsToolbarShowText->setChecked(!mnuOptionsToolbarShowText->isChecked());
    ApplyToolbarTextOption();
}

void MDIFormMain::mnuToolsVirtualOperator_Click()
{
    if (!m_operatorOn) {
        ClassOrvanta *device = CurrentOrva();
        if (!device)
            return;
        const qint32 s1 = device->ParamSource(TagRun);
        const qint32 s2 = device->ParamSource(TagJog);
        if (s1 != 0 && s2 != 0) {
            const QString text = QStringLiteral("In order to use the virtual start/stop operator,") + CRLF
                + QStringLiteral("any input that is writing to (%1) Run or (%2) Jog").arg(TagRun).arg(TagJog) + CRLF
                + QStringLiteral("must be unassigned. Current settings are:") + CRLF + CRLF
                + QStringLiteral("(") + QString::number(s1) + QStringLiteral(") ") + device->ParamName(s1)
                + QStringLiteral(" is controlling (%1) Run").arg(TagRun) + CRLF
                + QStringLiteral("(") + QString::number(s2) + QStringLiteral(") ") + device->ParamName(s2)
                + QStringLiteral(" is controlling (%1) Jog").arg(TagJog) + CRLF + CRLF + QStringLiteral("Unassign above inputs and continue?");
            if (::ShowMessage(text, 36, ProgramTitle) != MessageService::IdYes)
                return;
            device->setParamValue(s1, 0);
            device->setParamValue(s2, 0);
        }
        device->setParamValue(TagLogicSelect, 1);
        if (!mnuOptionsToolbarShow->isChecked())
            mnuOptionsToolbarShow_Click();
        showOperatorButtons(true);
        m_operatorOn = true;
        mnuToolsVirtualOperator->setChecked(true);
        mnuOptionsToolbarShow->setEnabled(false);
        // The operator keeps the device itself (its key), not a position that
        // another device takes when this one is removed.
        m_operatorDevice = device->Key();
    } else {
        showOperatorButtons(false);
        m_operatorOn = false;
        mnuToolsVirtualOperator->setChecked(false);
        mnuOptionsToolbarShow->setEnabled(true);
    }
}

// ---------------------------------------------------------------- tools commands

void MDIFormMain::mnuTools_Click()
{
    ClassOrvanta *device = m_operatorOn ? Devices::Orva().Item(m_operatorDevice) : CurrentOrva();
    mnuToolsVirtualOperator->setEnabled(ToolsCommands::VirtualOperatorEnabled(portOpen(), m_operatorOn, device));
    const bool watch = ToolsCommands::WatchSaveEnabled(ActiveForm());
    setItemEnabled(mnuToolsWatchSave[0], watch);
    setItemEnabled(mnuToolsWatchSave[1], watch);
}

void MDIFormMain::mnuToolsSaveDrive_Click()
{
    ToolsCommands::SaveDrive(CurrentOrva());
}

void MDIFormMain::mnuToolsLoadDrive_Click()
{
    ToolsCommands::LoadDrive(CurrentOrva());
}

void MDIFormMain::mnuToolsReInitDrive_Click(int index)
{
    ToolsCommands::ReInitDrive(CurrentOrva(), index);
}

void MDIFormMain::mnuToolsSelectModel_Click()
{
    FormSelectDriveModel dialog(this);
    dialog.exec();
}

void MDIFormMain::mnuNetwork_Click()
{
    OpenSingleForm(QStringLiteral("FormNetwork"), false);
}

void MDIFormMain::mnuDriveMode_Click(int index)
{
    ToolsCommands::DriveMode(CurrentOrva(), index);
}

void MDIFormMain::mnuTutorantsBasic_Click()
{
    switch (ToolsCommands::BasicSetup(CurrentOrva(), portOpen(), ProgramTitle)) {
    case ToolsCommands::BasicSetupStep::OpenWizard:
        QApplication::setOverrideCursor(Qt::WaitCursor);
        showModal(QStringLiteral("FormWizardBasic"));
        break;
    case ToolsCommands::BasicSetupStep::ChooseModel: {
        auto *dialog = new FormSelectDriveModel(this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        break;
    }
    case ToolsCommands::BasicSetupStep::Nothing:
        break;
    }
}

void MDIFormMain::mnuHelpContents_Click()
{
    if (!hHelp)
        hHelp = new ClassMyHtmlHelp(this);
    hHelp->HHDisplayContents(this);
}

void MDIFormMain::mnuDebugShowall_Click()
{
    for (const BlockCatalog::Instance &window : BlockCatalog::showAllOrder()) {
        const BlockDescription &s = *window.desc;
        if (!FormCatalog::has(s.formName))
            continue;
        if (s.numbered)
            OpenNumberedForm(s.formName, s.captionOf(window.number), quint8(window.number));
        else
            OpenSingleForm(s.formName, false);
    }
}

void MDIFormMain::mnuBlockCTCW_Click()
{
    OpenSingleForm(QStringLiteral("FormCTCW"));
}

void MDIFormMain::mnuBlockGeneral_Click()
{
    OpenSingleForm(QStringLiteral("FormGeneralParams"));
}

void MDIFormMain::mnuBlockWSCalc_Click()
{
    OpenSingleForm(QStringLiteral("FormWinderSpeedCalculator"));
}

void MDIFormMain::mnuLinkDelete_Click()
{
    if (ClassOrvanta *device = CurrentOrva())
        ParamLinks::RemoveLink(*device, mnuLinkDelete->data().toInt());
}

// ---------------------------------------------------------------- opening windows

QWidget *MDIFormMain::ActiveForm() const
{
    QMdiSubWindow *sub = mdiArea->activeSubWindow();
    return sub ? sub->widget() : nullptr;
}

void MDIFormMain::showForm(QWidget *form, bool child, bool focus)
{
    if (!form)
        return;
    if (child) {
        QMdiSubWindow *sub = subWindowOf(form);
        if (!sub) {
            sub = mdiArea->addSubWindow(form);
            sub->setAttribute(Qt::WA_DeleteOnClose);
        }
        Forms::add(form);
        form->show();
        if (sub->isMinimized())
            sub->showNormal();
        else
            sub->show();
        if (focus) {
            mdiArea->setActiveSubWindow(sub);
            form->setFocus();
        }
    } else {
        Forms::add(form);
        form->show();
        if (focus) {
            form->raise();
            form->activateWindow();
        }
    }
}

QWidget *MDIFormMain::singleForm(const QString &formName, bool create)
{
    // A single window that loads takes the number FormArgument holds then.
    return create ? m_singleForms->get(formName, FormArgument) : m_singleForms->find(formName);
}

QWidget *MDIFormMain::OpenSingleForm(const QString &formName, bool focus)
{
    const FormCatalog::Entry *entry = FormCatalog::find(formName);
    QWidget *form = singleForm(formName, true);
    if (!form || !entry)
        return nullptr;
    showForm(form, entry->child, focus);
    return form;
}

QWidget *MDIFormMain::OpenNumberedForm(const QString &formName, const QString &caption, quint8 number)
{
    const int position = FindFormByCaption(caption);
    if (position > 0) {
        QWidget *form = Forms::list().value(position);
        showForm(form, subWindowOf(form) != nullptr, true);
        return form;
    }
    const FormCatalog::Entry *entry = FormCatalog::find(formName);
    if (!entry)
        return nullptr;
    FormArgument = number;
    QWidget *form = entry->create(this, *this, number);
    // A number the window has not opens nothing.
    if (form)
        showForm(form, entry->child, true);
    return form;
}

void MDIFormMain::openNewInstance(const QString &formName)
{
    const FormCatalog::Entry *entry = FormCatalog::find(formName);
    if (entry)
        showForm(entry->create(this, *this, 0), entry->child, true);
}

void MDIFormMain::showModal(const QString &formName)
{
    const FormCatalog::Entry *entry = FormCatalog::find(formName);
    if (!entry) {
        QApplication::restoreOverrideCursor();
        return;
    }
    QWidget *form = entry->create(this, *this, 0);
    Forms::add(form);
    if (auto *dialog = qobject_cast<QDialog *>(form)) {
        dialog->exec();
        delete dialog;
    } else {
        form->setWindowModality(Qt::ApplicationModal);
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
    }
}

void MDIFormMain::OpenParentBlock(qint16 tag)
{
    ClassOrvanta *device = CurrentOrva();
    if (!device)
        return;
    const ParentBlockTarget target = ParentBlock::ParentBlockOf(*device, tag);
    if (target.kind == ParentBlockTarget::Single)
        OpenSingleForm(target.formName);
    else if (target.kind == ParentBlockTarget::Numbered)
        OpenNumberedForm(target.formName, target.caption, quint8(target.number));
}

// ---------------------------------------------------------------- what windows ask of the program

QString MDIFormMain::programTitle() const
{
    return ProgramTitle;
}

ClassOrvanta *MDIFormMain::currentDevice() const
{
    return CurrentOrva();
}

void MDIFormMain::showHelp(QWidget *window, const QString &topic)
{
    ShowHelpTopic(window, topic);
}

QWidget *MDIFormMain::openWindow(const QString &formName, int instance)
{
    const QString prefix = ParentBlock::numberedPrefix(formName);
    if (!prefix.isEmpty()) {
        const int number = instance < 0 ? FormArgument : instance;
        return OpenNumberedForm(formName, ParentBlock::numberedCaption(prefix, number), quint8(number));
    }
    if (instance >= 0)
        FormArgument = quint8(instance);
    return OpenSingleForm(formName);
}

void MDIFormMain::EditParamValue(ClassOrvantas &, const QString &, int)
{
    // The value-entry dialog joins with the block windows; until then an
    // edit asked for opens nothing.
}

void MDIFormMain::popUpLinkMenu(const LinkMenu &menu, const QPoint &globalPos)
{
    mnuLinkDelete->setEnabled(menu.deleteEnabled);
    mnuLinkDelete->setData(int(menu.deleteTag));
    mnuLinkOpenSource->setEnabled(menu.openSourceEnabled);
    mnuLinkOpenSource->setData(int(menu.openSourceTag));
    mnuLinkOpenDestination->setEnabled(menu.openDestinationEnabled);
    mnuLinkOpenDestination->setData(int(menu.openDestinationTag));
    mnuLinkPopUp->exec(globalPos);
}

QPixmap MDIFormMain::dragImage(const QString &key) const
{
    // Plain drawn pictures until the drawn icons join the resources.
    if (!dragImageKeys().contains(key))
        return {};
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    const bool refused = key == QLatin1String("LinkArrowNo") || key == QLatin1String("NoDrop");
    if (refused) {
        painter.setPen(QPen(Qt::red, 3));
        painter.drawEllipse(6, 6, 20, 20);
        painter.drawLine(10, 22, 22, 10);
    } else if (key == QLatin1String("HandPointer")) {
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(10, 4, 8, 24, 3, 3);
    } else {
        painter.drawLine(4, 28, 26, 6);
        painter.drawLine(26, 6, 16, 8);
        painter.drawLine(26, 6, 24, 16);
        if (key == QLatin1String("DragOverWatch"))
            painter.drawRect(2, 18, 12, 12);
    }
    return picture;
}

// ---------------------------------------------------------------- window menu

