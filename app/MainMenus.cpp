// The main window's menu bar, toolbar and status bar, and the commands they
// run: blocks, tools, options, tutorants, debug, checkout, window and help.
#include "app/MDIFormMain.h"

#include "ui/EditParamValue.h"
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
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

// Line break used to build the virtual-operator message.
const QString CRLF = QStringLiteral("\r\n");

// A toolbar button whose device is gone ("Unknown Device!").
struct DeviceGone {};

QIcon toolbarIcon(const QString &themeName, const QString &file)
{
    // The desktop theme's icon is used when the theme has one; otherwise the icon file from the
    // program's resources.
    return QIcon::fromTheme(themeName, QIcon(QStringLiteral(":/icons/") + file));
}

// The sub-window an MDI form sits in, or nullptr for a window of its own.
QMdiSubWindow *subWindowOf(QWidget *form)
{
    // A form whose parent is not a QMdiSubWindow, including a top-level form, gives nullptr.
    return form ? qobject_cast<QMdiSubWindow *>(form->parentWidget()) : nullptr;
}

} // namespace

// ---------------------------------------------------------------- menu building

QAction *MDIFormMain::addItem(QMenu *menu, const QString &name, const QString &caption, const std::function<void()> &command)
{
    // Items are parented to the main window, so they live as long as it does.
    auto *item = new QAction(caption, this);
    item->setObjectName(name);
    menu->addAction(item);
    // An empty command leaves the item unconnected; the lambda keeps its own copy of the command.
    if (command)
        connect(item, &QAction::triggered, this, [command] { command(); });
    // A later item with the same name replaces the earlier one in menuItems, since QHash::insert
    // overwrites.
    menuItems.insert(name, item);
    return item;
}

QAction *MDIFormMain::addFormItem(QMenu *menu, const QString &name, const QString &caption, const QString &formName,
                                  const std::function<void()> &command)
{
    QAction *item = addItem(menu, name, caption, command);
    // itemAvailable reads this property back later to test the catalog again.
    item->setProperty("formName", formName);
    // The item is disabled from the start when the catalog has no such window.
    item->setEnabled(FormCatalog::has(formName));
    return item;
}

bool MDIFormMain::itemAvailable(QAction *item) const
{
    // An item marked unavailable stays unavailable whatever its window.
    if (item->property("unavailable").toBool())
        return false;
    const QVariant form = item->property("formName");
    // An item without a formName property is always available; one with it is available only while
    // the catalog has that window.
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
    // The menu bar and the two pop-up menus, in their order. A menu row
    // (Bar: in the menu bar, Sub: inside the menu named by `in`, PopUp: of
    // its own) opens a menu; an item or separator row goes into the menu
    // named by `in`. An item with a window (form) stays disabled while the
    // catalog has no such window.
    enum Kind { Bar, Sub, PopUp, Item, Separator };
    struct Row {
        Kind kind;
        const char *in = nullptr;
        const char *name = nullptr;
        const char *caption = nullptr;
        std::function<void()> command = {};
        const char *form = nullptr;
        QKeySequence shortcut = {};
        bool checkable = false;
        bool checked = false;
        bool hidden = false;
        QAction **item = nullptr;
        QMenu **menu = nullptr;
    };
    // open and openAside build commands for a single window; openAside opens it without taking the
    // focus. The form names are string literals, so the captured pointers stay valid.
    const auto open = [this](const char *form) { return [this, form] { OpenSingleForm(QLatin1String(form)); }; };
    const auto openAside = [this](const char *form) { return [this, form] { OpenSingleForm(QLatin1String(form), false); }; };
    // Builds a Window-menu command that arranges the workspace's child windows the given way.
    const auto arrange = [this](WindowMenu::ArrangeMode how) { return [this, how] { WindowMenu::Arrange(mdiArea, how); }; };
    // Rows are handled in order, and a row's in must name a menu made by an earlier row, since in
    // is looked up by name at the time the row is handled.
    const Row rows[] = {
        {.kind = Bar, .name = "mnuFile", .caption = "&File", .menu = &mnuFile},
        {.kind = Item, .in = "mnuFile", .name = "mnuFileNew", .caption = "&New", .command = [this] { mnuFileNew_Click(); },
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_N), .item = &mnuFileNew},
        {.kind = Item, .in = "mnuFile", .name = "mnuFileOpen", .caption = "&Open...", .command = [this] { mnuFileOpen_Click(); },
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_O), .item = &mnuFileOpen},
        {.kind = Item, .in = "mnuFile", .name = "mnuFileSave(0)", .caption = "&Save", .command = [this] { mnuFileSave_Click(0); },
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_S), .item = &mnuFileSave[0]},
        {.kind = Item, .in = "mnuFile", .name = "mnuFileSave(1)", .caption = "Save &As...", .command = [this] { mnuFileSave_Click(1); },
         .item = &mnuFileSave[1]},
        {.kind = Separator, .in = "mnuFile"},
        {.kind = Item, .in = "mnuFile", .name = "mnuFileNotes", .caption = "No&tes", .command = [this] {
             // Notes is a modal dialog on the stack, gone when exec returns.
             FormNotes notes(this);
             notes.exec();
         }, .item = &mnuFileNotes},
        {.kind = Separator, .in = "mnuFile"},
        {.kind = Item, .in = "mnuFile", .name = "mnuFilePrint", .caption = "&Print...", .command = [this] { mnuFilePrint_Click(); },
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_P), .item = &mnuFilePrint},
        // The recent files, shown by the recent-file list.
        {.kind = Separator, .in = "mnuFile", .name = "mnuFileMRUSeparator", .hidden = true, .item = &mnuFileMRUSeparator},
        {.kind = Item, .in = "mnuFile", .name = "mnuFileMRUItem(1)", .caption = "&1", .command = [this] { mnuFileMRUItem_Click(1); },
         .hidden = true, .item = &mnuFileMRUItem[1]},
        {.kind = Item, .in = "mnuFile", .name = "mnuFileMRUItem(2)", .caption = "&2", .command = [this] { mnuFileMRUItem_Click(2); },
         .hidden = true, .item = &mnuFileMRUItem[2]},
        {.kind = Item, .in = "mnuFile", .name = "mnuFileMRUItem(3)", .caption = "&3", .command = [this] { mnuFileMRUItem_Click(3); },
         .hidden = true, .item = &mnuFileMRUItem[3]},
        {.kind = Item, .in = "mnuFile", .name = "mnuFileMRUItem(4)", .caption = "&4", .command = [this] { mnuFileMRUItem_Click(4); },
         .hidden = true, .item = &mnuFileMRUItem[4]},
        {.kind = Item, .in = "mnuFile", .name = "mnuFileMRUItem(5)", .caption = "&5", .command = [this] { mnuFileMRUItem_Click(5); },
         .hidden = true, .item = &mnuFileMRUItem[5]},
        {.kind = Separator, .in = "mnuFile"},
        {.kind = Item, .in = "mnuFile", .name = "mnuFileExit", .caption = "E&xit", .command = [this] { mnuFileExit_Click(); },
         .item = &mnuFileExit},

        // Its items come from the block catalog.
        {.kind = Bar, .name = "mnuBlock", .caption = "&Blocks", .menu = &mnuBlock},

        {.kind = Bar, .name = "mnuTools", .caption = "&Tools", .menu = &mnuTools},
        {.kind = Item, .in = "mnuTools", .name = "mnuToolsOnline", .caption = "&Online", .command = [this] {
             mnuToolsOnline->setChecked(portOpen());   // the check follows the connection, not the click
             ToggleComStatus();
         }, .checkable = true, .item = &mnuToolsOnline},
        {.kind = Item, .in = "mnuTools", .name = "mnuToolsSelectModel", .caption = "&Select Drive Model...",
         .command = [this] { mnuToolsSelectModel_Click(); }, .item = &mnuToolsSelectModel},
        {.kind = Item, .in = "mnuTools", .name = "mnuListParameters(0)", .caption = "List &All Parameters...", .command = [this] {
             // FormArgument is set before OpenSingleForm so that a list created by this call is
             // created with 0; item (1) does the same with 1.
             FormArgument = 0;
             OpenSingleForm(QStringLiteral("FormViewParameters"));
         }, .form = "FormViewParameters", .item = &mnuListParameters[0]},
        {.kind = Item, .in = "mnuTools", .name = "mnuListParameters(1)", .caption = "List Parameters &Changed from Defaults...",
         .command = [this] {
             FormArgument = 1;
             OpenSingleForm(QStringLiteral("FormViewParameters"));
         }, .form = "FormViewParameters", .item = &mnuListParameters[1]},
        {.kind = Sub, .in = "mnuTools", .name = "mnuWatchWindow", .caption = "&Watch Window", .menu = &mnuWatchWindow},
        {.kind = Item, .in = "mnuWatchWindow", .name = "mnuToolsWatchNew", .caption = "&New", .command = [this] {
             const FormCatalog::Entry *entry = FormCatalog::find(QStringLiteral("FormWatch"));
             if (!entry)
                 return;
             // The count goes up before use, so the first new window is "Watch 1"; it never goes
             // down here, so a closed window's number is not reused.
             ++WatchWindowCount;
             QWidget *w = entry->create(this, *this, WatchWindowCount);
             w->setWindowTitle(QStringLiteral("Watch ") + QString::number(WatchWindowCount));
             showForm(w, entry->child, true);
         }, .form = "FormWatch", .item = &mnuToolsWatchNew},
        {.kind = Item, .in = "mnuWatchWindow", .name = "mnuToolsWatchOpen", .caption = "&Open...",
         .command = [this] { mnuToolsWatchOpen_Click(); }, .form = "FormWatch", .item = &mnuToolsWatchOpen},
        {.kind = Item, .in = "mnuWatchWindow", .name = "mnuToolsWatchSave(0)", .caption = "&Save",
         .command = [this] { mnuToolsWatchSave_Click(0); }, .form = "FormWatch", .item = &mnuToolsWatchSave[0]},
        {.kind = Item, .in = "mnuWatchWindow", .name = "mnuToolsWatchSave(1)", .caption = "Save &As...",
         .command = [this] { mnuToolsWatchSave_Click(1); }, .form = "FormWatch", .item = &mnuToolsWatchSave[1]},
        {.kind = Item, .in = "mnuTools", .name = "mnuNetwork", .caption = "&Network...", .command = [this] { mnuNetwork_Click(); },
         .form = "FormNetwork", .item = &mnuNetwork},
        {.kind = Separator, .in = "mnuTools", .name = "mnuToolsSeparator"},
        {.kind = Item, .in = "mnuTools", .name = "mnuToolsReInitDrive(1)", .caption = "Re-&Initialize Drive",
         .command = [this] { mnuToolsReInitDrive_Click(1); }, .item = &mnuToolsReInitDrive[1]},
        {.kind = Item, .in = "mnuTools", .name = "mnuToolsReInitDrive(2)", .caption = "&Reset Drive",
         .command = [this] { mnuToolsReInitDrive_Click(2); }, .item = &mnuToolsReInitDrive[2]},
        {.kind = Item, .in = "mnuTools", .name = "mnuToolsLoadDrive", .caption = "&Load Permanent Parameters",
         .command = [this] { mnuToolsLoadDrive_Click(); }, .item = &mnuToolsLoadDrive},
        {.kind = Item, .in = "mnuTools", .name = "mnuToolsSaveDrive", .caption = "&Make Drive Parameters Permanent",
         .command = [this] { mnuToolsSaveDrive_Click(); }, .item = &mnuToolsSaveDrive},
        {.kind = Separator, .in = "mnuTools", .name = "mnuToolsSeparator2"},
        {.kind = Item, .in = "mnuTools", .name = "mnuToolsIOSimulator", .caption = "I/O Sim&ulator", .command = open("FormIOSimulator"),
         .form = "FormIOSimulator", .item = &mnuToolsIOSimulator},
        {.kind = Sub, .in = "mnuTools", .name = "mnuToolsVirtualInputs", .caption = "&Virtual Inputs", .menu = &mnuToolsVirtualInputs},
        {.kind = Item, .in = "mnuToolsVirtualInputs", .name = "mnuToolsVirtualOperator", .caption = "Virtual Start/Stop &Operator",
         .command = [this] {
             // As with Online, the check is put back to the operator's real state before the
             // command, which sets it itself when the state changes.
             mnuToolsVirtualOperator->setChecked(m_operatorOn);
             mnuToolsVirtualOperator_Click();
         }, .checkable = true, .item = &mnuToolsVirtualOperator},
        {.kind = Item, .in = "mnuToolsVirtualInputs", .name = "mnuToolsVirtualDigitalInput", .caption = "Virtual &Digital Input",
         .command = [this] { openNewInstance(QStringLiteral("FormVirtualDigitalInput")); }, .form = "FormVirtualDigitalInput",
         .item = &mnuToolsVirtualDigitalInput},
        {.kind = Item, .in = "mnuToolsVirtualInputs", .name = "mnuToolsVirtualSignalInput", .caption = "Virtual &Signal Input",
         .command = [this] { openNewInstance(QStringLiteral("FormVirtualSignalInput")); }, .form = "FormVirtualSignalInput",
         .item = &mnuToolsVirtualSignalInput},
        {.kind = Separator, .in = "mnuTools", .name = "mnuToolsFirmwareSep"},
        {.kind = Item, .in = "mnuTools", .name = "mnuUpgradeFirmware", .caption = "&Upgrade Firmware", .command = open("FormFirmware"),
         .form = "FormFirmware", .item = &mnuUpgradeFirmware},

        {.kind = Bar, .name = "mnuOptions", .caption = "&Options", .menu = &mnuOptions},
        {.kind = Item, .in = "mnuOptions", .name = "mnuOptionsCommunications", .caption = "&Communications",
         .command = open("FormCommunications"), .form = "FormCommunications", .item = &mnuOptionsCommunications},
        {.kind = Item, .in = "mnuOptions", .name = "mnuOptionsColorSettings", .caption = "Color &Settings", .command = [this] {
             // Color Settings is a modal dialog on the stack.
             FormColorSettings colors(this);
             colors.exec();
         }, .item = &mnuOptionsColorSettings},
        {.kind = Item, .in = "mnuOptions", .name = "mnuOptionsShowTipsonStartup", .caption = "Show &Tips on Startup",
         .checkable = true, .checked = true, .item = &mnuOptionsShowTipsonStartup},
        {.kind = Sub, .in = "mnuOptions", .name = "mnuOptionsToolbar", .caption = "Toolbar", .menu = &mnuOptionsToolbar},
        {.kind = Item, .in = "mnuOptionsToolbar", .name = "mnuOptionsToolbarShow", .caption = "Show Toolbar",
         .command = [this] { ApplyToolbarVisibleOption(); }, .checkable = true, .checked = true, .item = &mnuOptionsToolbarShow},
        {.kind = Item, .in = "mnuOptionsToolbar", .name = "mnuOptionsToolbarShowText", .caption = "Show Text",
         .command = [this] { ApplyToolbarTextOption(); }, .checkable = true, .checked = true, .item = &mnuOptionsToolbarShowText},

        {.kind = Bar, .name = "mnuTutorants", .caption = "&Tutorants", .menu = &mnuTutorants},
        {.kind = Item, .in = "mnuTutorants", .name = "mnuTutorantsBasic", .caption = "&Basic Setup...",
         .command = [this] { mnuTutorantsBasic_Click(); }, .form = "FormWizardBasic", .item = &mnuTutorantsBasic},
        {.kind = Item, .in = "mnuTutorants", .name = "mnuTutorantIO", .caption = "&Inputs/Outputs...", .command = [this] {
             // The wait cursor is set before the wizard is built; showModal restores it itself
             // only when the catalog lacks the wizard.
             QApplication::setOverrideCursor(Qt::WaitCursor);
             showModal(QStringLiteral("FormWizardIO"));
         }, .form = "FormWizardIO", .item = &mnuTutorantIO},
        {.kind = Item, .in = "mnuTutorants", .name = "mnuTutorantDriveTuning", .caption = "&Loop Tuning...",
         .command = [this] { showModal(QStringLiteral("FormWizardDriveTuning")); }, .form = "FormWizardDriveTuning",
         .item = &mnuTutorantDriveTuning},

        {.kind = Bar, .name = "mnuDebug", .caption = "Debug", .menu = &mnuDebug},
        {.kind = Item, .in = "mnuDebug", .name = "mnuDebugDebug", .caption = "&Debug",
         .command = [this] { openNewInstance(QStringLiteral("FormDebug")); }, .form = "FormDebug", .item = &mnuDebugDebug},
        {.kind = Item, .in = "mnuDebug", .name = "mnuDebugShowall", .caption = "&Show All", .command = [this] { mnuDebugShowall_Click(); },
         .item = &mnuDebugShowall},
        {.kind = Item, .in = "mnuDebug", .name = "mnuGraphicalBlock", .caption = "&Graphical Block Diagram",
         .command = openAside("FormGraphicalBlock"), .form = "FormGraphicalBlock", .item = &mnuGraphicalBlock},

        {.kind = Bar, .name = "mnuCheckout", .caption = "&Checkout", .menu = &mnuCheckout},
        {.kind = Item, .in = "mnuCheckout", .name = "mnuCheckoutCheckout", .caption = "&Checkout", .command = openAside("FormCheckOutMain"),
         .form = "FormCheckOutMain", .item = &mnuCheckoutCheckout},
        {.kind = Item, .in = "mnuCheckout", .name = "mnuCheckoutSCRDiagnostic", .caption = "&SCR Diagnostic",
         .command = openAside("FormSCRDiagnostic"), .form = "FormSCRDiagnostic", .item = &mnuCheckoutSCRDiagnostic},

        // The open windows are listed below the arranging items.
        {.kind = Bar, .name = "mnuWindow", .caption = "&Window", .menu = &mnuWindow},
        {.kind = Item, .in = "mnuWindow", .name = "mnuWindowCascade", .caption = "&Cascade", .command = arrange(WindowMenu::Cascade)},
        {.kind = Item, .in = "mnuWindow", .name = "mnuWindowTileHorizontal", .caption = "Tile &Horizontal",
         .command = arrange(WindowMenu::TileHorizontal)},
        {.kind = Item, .in = "mnuWindow", .name = "mnuWindowTileVertical", .caption = "Tile &Vertical",
         .command = arrange(WindowMenu::TileVertical)},
        {.kind = Item, .in = "mnuWindow", .name = "mnuWindowArrangeIcons", .caption = "&Arrange Icons",
         .command = arrange(WindowMenu::ArrangeIcons)},
        {.kind = Separator, .in = "mnuWindow", .name = "mnuWindowSeparator"},
        {.kind = Item, .in = "mnuWindow", .name = "mnuWindowMinimizeAll", .caption = "&Minimize All", .command = [] { WindowMenu::MinimizeAll(); }},
        {.kind = Item, .in = "mnuWindow", .name = "mnuWindowRestoreAll", .caption = "&Restore All", .command = [] { WindowMenu::RestoreAll(); }},
        {.kind = Item, .in = "mnuWindow", .name = "mnuWindowCloseAll", .caption = "C&lose All", .command = [] { WindowMenu::CloseAll(); }},

        {.kind = Bar, .name = "mnuHelp", .caption = "&Help", .menu = &mnuHelp},
        {.kind = Item, .in = "mnuHelp", .name = "mnuHelpContents", .caption = "&Contents                      F1",
         .command = [this] { mnuHelpContents_Click(); }, .item = &mnuHelpContents},
        {.kind = Item, .in = "mnuHelp", .name = "mnuMorvaneWeb", .caption = "&Morvane on the Web",
         .command = [] { FormAbout::OpenMakerWebSite(); }, .item = &mnuMorvaneWeb},
        {.kind = Item, .in = "mnuHelp", .name = "mnuHelpOrvantaManual", .caption = "&Orvanta Manual", .command = [this] {
             // The help object is created on first use and shared with Help > Contents.
             if (!hHelp)
                 hHelp = new ClassMyHtmlHelp(this);
             hHelp->HHDisplayTopicURL(this, QStringLiteral("Orvanta Manual.htm"));
         }, .item = &mnuHelpOrvantaManual},
        {.kind = Item, .in = "mnuHelp", .name = "mnuHelpGettingStartedTips", .caption = "&Getting Started Tips...",
         .command = [this] { showGettingStartedTips(); }, .item = &mnuHelpGettingStartedTips},
        {.kind = Item, .in = "mnuHelp", .name = "mnuHelpAbout", .caption = "&About...", .command = [this] {
             // About is told whether the program is online and given a callback that shows the
             // Checkout menu.
             FormAbout about(this, portOpen(), [this] { showCheckoutMenu(true); });
             about.exec();
         }, .item = &mnuHelpAbout},

        // Pop-up menus (never in the menu bar).
        {.kind = PopUp, .name = "mnuLinkPopUp", .caption = "mnuLinkPopUp", .menu = &mnuLinkPopUp},
        {.kind = Item, .in = "mnuLinkPopUp", .name = "mnuLinkDelete", .caption = "&Remove Link", .command = [this] { mnuLinkDelete_Click(); },
         .item = &mnuLinkDelete},
        {.kind = Item, .in = "mnuLinkPopUp", .name = "mnuLinkOpenSource", .caption = "Open Link &Source Block",
         .command = [this] { OpenParentBlock(qint16(mnuLinkOpenSource->data().toInt())); }, .item = &mnuLinkOpenSource},
        {.kind = Item, .in = "mnuLinkPopUp", .name = "mnuLinkOpenDestination", .caption = "Open Link &Destination Block",
         .command = [this] { OpenParentBlock(qint16(mnuLinkOpenDestination->data().toInt())); }, .item = &mnuLinkOpenDestination},
        {.kind = Item, .in = "mnuLinkPopUp", .name = "mnuLinkCancel", .caption = "&Cancel", .command = [this] { mnuLinkCancel_Click(); },
         .item = &mnuLinkCancel},
        {.kind = PopUp, .name = "mnuDriveModePopUp", .caption = "mnuDriveModePopUp", .menu = &mnuDriveModePopUp},
        {.kind = Item, .in = "mnuDriveModePopUp", .name = "mnuDriveMode(0)", .caption = "Velocity", .command = [this] { mnuDriveMode_Click(0); },
         .checkable = true, .checked = true, .item = &mnuDriveMode[0]},
        {.kind = Item, .in = "mnuDriveModePopUp", .name = "mnuDriveMode(1)", .caption = "Torque", .command = [this] { mnuDriveMode_Click(1); },
         .checkable = true, .checked = true, .item = &mnuDriveMode[1]},
        {.kind = Item, .in = "mnuDriveModePopUp", .name = "mnuDriveMode(2)", .caption = "Undefined", .command = [this] { mnuDriveMode_Click(2); },
         .checkable = true, .checked = true, .item = &mnuDriveMode[2]},
    };

    // Menus made so far, by name; it lets later rows find their parent menu and lives only for
    // this call.
    QHash<QString, QMenu *> menus;
    for (const Row &row : rows) {
        const QString name = QLatin1String(row.name);
        const QString caption = QLatin1String(row.caption);
        // Bar and PopUp rows have no in, so in stays nullptr for them.
        QMenu *in = row.in ? menus.value(QLatin1String(row.in)) : nullptr;
        switch (row.kind) {
        case Bar:
        case Sub:
        case PopUp: {
            // A Bar row goes into the menu bar, a Sub row into its parent menu, and a PopUp row
            // becomes a free menu parented to the main window.
            QMenu *menu = row.kind == Bar ? menuBar()->addMenu(caption)
                        : row.kind == Sub ? in->addMenu(caption)
                                          : new QMenu(caption, this);
            menu->setObjectName(name);
            menus.insert(name, menu);
            // A menu's own action is registered under the menu's name, so menus can be found in
            // menuItems like items.
            menuItems.insert(name, menu->menuAction());
            *row.menu = menu;
            break;
        }
        case Separator: {
            // Separators get their name only when the row has one; the recent-file separator
            // starts hidden and is kept in mnuFileMRUSeparator for the recent-file list to show.
            QAction *separator = in->addSeparator();
            if (row.name)
                separator->setObjectName(name);
            separator->setVisible(!row.hidden);
            if (row.item)
                *row.item = separator;
            break;
        }
        case Item: {
            // Rows with a window go through addFormItem, so they also get the formName property
            // and start disabled without a catalog entry.
            QAction *item = row.form ? addFormItem(in, name, caption, QLatin1String(row.form), row.command)
                                     : addItem(in, name, caption, row.command);
            if (!row.shortcut.isEmpty())
                item->setShortcut(row.shortcut);
            // Checkable is set before checked because Qt ignores setChecked on an item that is not
            // checkable.
            item->setCheckable(row.checkable);
            item->setChecked(row.checked);
            item->setVisible(!row.hidden);
            if (row.item)
                *row.item = item;
            break;
        }
        }
    }
    // Built after the rows, because the Blocks menu's items go into mnuBlock, which a row creates.
    buildBlockMenu();
    // The Tools enabling rule runs each time the menu is about to open, so its items reflect the
    // state at that moment.
    connect(mnuTools, &QMenu::aboutToShow, this, &MDIFormMain::mnuTools_Click);
    WindowMenu::AttachWindowList(mnuWindow, mdiArea);
}

void MDIFormMain::showGettingStartedTips()
{
    // Only one tips window is kept: an open one is shown and activated again instead of a second
    // being made.
    for (QWidget *w : Forms::list())
        if (qobject_cast<FormGettingStarted *>(w)) {
            showForm(w, true, true);
            return;
        }
    // The tips window is handed the Show Tips on Startup item.
    auto *tips = new FormGettingStarted(mnuOptionsShowTipsonStartup, this);
    showForm(tips, true, true);
    // The tips open in the middle of the workspace, in a fixed frame
    // without minimise or maximise box.
    if (QMdiSubWindow *sub = subWindowOf(tips)) {
        // The frame keeps title, system menu and close button only, with no minimise or maximise
        // box.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowCloseButtonHint);
        // adjustSize gives the frame its natural size, which is then fixed so it cannot be
        // resized.
        sub->adjustSize();
        sub->setFixedSize(sub->size());
        const QRect area = mdiArea->viewport()->rect();
        // Centered in the viewport and clamped at 0; an 800 by 600 viewport and a 400 by 300 frame
        // give (200, 150), and a frame wider than the viewport starts at the left edge.
        sub->move(qMax(0, (area.width() - sub->width()) / 2), qMax(0, (area.height() - sub->height()) / 2));
        sub->show();
        mdiArea->setActiveSubWindow(sub);
    }
}

void MDIFormMain::buildBlockMenu()
{
    // The Blocks menu is the block catalog in its order: sub-menus by the
    // catalog's menu paths, an item per single window, and "All" and one
    // item per number for a numbered window.
    QHash<QString, QMenu *> menus;
    // Walks the path's prefixes, making each sub-menu once and reusing it after: ["A", "B"] makes
    // or finds "A" and then "A/B"; an empty path returns mnuBlock itself.
    const auto menuOf = [this, &menus](const QStringList &path) {
        QMenu *menu = mnuBlock;
        for (int k = 1; k <= path.size(); ++k) {
            const QStringList levels = path.mid(0, k);
            const QString key = levels.join(QLatin1Char('/'));
            if (!menus.contains(key)) {
                QMenu *sub = menu->addMenu(path.at(k - 1));
                // The sub-menu's object name comes from the catalog for the whole prefix, not only
                // the last level.
                sub->setObjectName(BlockCatalog::subMenuName(levels));
                menus.insert(key, sub);
            }
            menu = menus.value(key);
        }
        return menu;
    };
    for (const BlockDescription &desc : BlockCatalog::all()) {
        QMenu *menu = menuOf(desc.menuPath);
        // The commands keep this pointer, so the catalog's entries must stay in place for as long
        // as the menu lives.
        const BlockDescription *s = &desc;
        if (!s->numbered) {
            // A single window opens with or without focus as its catalog entry says.
            addFormItem(menu, s->menuName, s->menuCaption, s->formName, [this, s] { OpenSingleForm(s->formName, s->focusOnOpen); });
            continue;
        }
        // "All" opens every number from firstInstance to lastInstance, in ascending order.
        addFormItem(menu, s->allName, s->allCaption, s->formName, [this, s] {
            for (int n = s->firstInstance; n <= s->lastInstance; ++n)
                OpenNumberedForm(s->formName, s->captionOf(n), quint8(n));
        });
        // Each number gets an item named menuName(n), e.g. "mnuX(2)" for n = 2; the caption puts
        // an ampersand before the instance text, so that text's first character is the mnemonic.
        for (int n = s->firstInstance; n <= s->lastInstance; ++n)
            addFormItem(menu, QStringLiteral("%1(%2)").arg(s->menuName).arg(n), s->caption + QLatin1Char('&') + s->instanceText(n),
                        s->formName, [this, s, n] { OpenNumberedForm(s->formName, s->captionOf(n), quint8(n)); });
    }
}

// ---------------------------------------------------------------- toolbar and status bar

void MDIFormMain::createToolbar()
{
    // The toolbar cannot be moved or floated, and its view action is hidden so only Options >
    // Toolbar shows or hides it.
    Toolbar1 = addToolBar(QStringLiteral("Toolbar"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setIconSize(QSize(24, 24));
    Toolbar1->toggleViewAction()->setVisible(false);
    // The main window's own context menu is turned off as well.
    setContextMenuPolicy(Qt::NoContextMenu);

    struct Button { const char *key; const char *tip; const char *theme; const char *file; };
    // The row with null fields is the one separator; it parts the operator buttons Run, Stop and
    // Jog from the others.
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
    // Run and Stop share an exclusive group, so checking one unchecks the other; Jog is checkable
    // but outside the group.
    auto *runStop = new QActionGroup(this);
    runStop->setExclusive(true);
    for (const Button &b : buttons) {
        if (!b.key) {
            // The one separator is kept so showOperatorButtons can show and hide it.
            m_toolbarSeparator = Toolbar1->addSeparator();
            continue;
        }
        const QString key = QLatin1String(b.key);
        auto *action = new QAction(toolbarIcon(QLatin1String(b.theme), QLatin1String(b.file)), key, this);
        // Object names are "Toolbar1." plus the key, e.g. "Toolbar1.File Open".
        action->setObjectName(QStringLiteral("Toolbar1.") + key);
        action->setToolTip(QLatin1String(b.tip));
        if (key == QLatin1String("Run") || key == QLatin1String("Stop")) {
            action->setCheckable(true);
            runStop->addAction(action);
        } else if (key == QLatin1String("Jog")) {
            action->setCheckable(true);
        }
        Toolbar1->addAction(action);
        // Each button's key is captured by value and is all Toolbar1_ButtonClick needs to pick the
        // command.
        connect(action, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
        m_buttons.insert(key, action);
        m_buttonKeys.append(key);
        // The tips are kept apart so they can be set again after button texts change.
        m_buttonTips.insert(key, QLatin1String(b.tip));
    }
    // The program starts offline.
    m_buttons.value(QStringLiteral("Offline"))->setEnabled(false);
    // Make Drive Parameters Permanent starts disabled along with Offline.
    m_buttons.value(QStringLiteral("Orva Save"))->setEnabled(false);
}

void MDIFormMain::createStatusBar()
{
    // statusBar() creates the bar when the window has none yet.
    StatusBarMain = statusBar();
    StatusBarMain->setObjectName(QStringLiteral("StatusBarMain"));
    StatusBarMain->setSizeGripEnabled(true);
    struct Panel { const char *key; const char *tip; int width; bool stretch; };
    // Widths are minimums; only ProgressPanel takes up extra space.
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
        // Each panel is watched by eventFilter, which turns a double-click on it into
        // StatusBarMain_PanelDblClick.
        label->installEventFilter(this);
        // Permanent widgets sit at the right of the status bar and are not hidden by temporary
        // messages.
        StatusBarMain->addPermanentWidget(label, p.stretch ? 1 : 0);
        m_panels.insert(key, label);
        m_panelKeys.append(key);
    }
    m_panels.value(QStringLiteral("ComStatus"))->setText(QStringLiteral("OffLine"));
    // The progress bar is created hidden as a status bar child; it is not added to the bar's
    // layout here.
    ProgressBar1 = new QProgressBar(StatusBarMain);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
}

bool MDIFormMain::eventFilter(QObject *watched, QEvent *event)
{
    // The window a program end waits for: once it has gone, the end goes on.
    if (event->type() == QEvent::Hide && m_programEndWaitsFor && watched == m_programEndWaitsFor)
        QTimer::singleShot(0, this, &MDIFormMain::endProgramIfWaitedWindowGone);
    // A double-click on a panel is handled and consumed; every other event, and double-clicks
    // elsewhere, go on to QMainWindow.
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
    // ComStatus toggles online, DriveModel opens the model dialog only while offline, and Network
    // opens the network window; the other panels do nothing.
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
    // operatorWrite throws DeviceGone when the operator's device no longer exists; the toolbar
    // then shows "Unknown Device!" instead of the command's result.
    try {
        // Online and Offline run the same toggle.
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
            // The Jog button changes only after the write succeeds, since a throw skips the
            // following line.
            operatorWrite(TagRun, 1);
            m_buttons.value(QStringLiteral("Jog"))->setEnabled(false);
        } else if (key == QLatin1String("Stop")) {
            operatorWrite(TagRun, 0);
            m_buttons.value(QStringLiteral("Jog"))->setEnabled(true);
        } else if (key == QLatin1String("Jog")) {
            // The click has already toggled Jog's check, so checked means pressed: it writes 1 and
            // disables Run and Stop.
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
    // The device is found by the key the operator stored (initially 1); Item gives nullptr once
    // that device is gone.
    ClassOrvanta *device = Devices::Orva().Item(m_operatorDevice);
    if (!device)
        throw DeviceGone();
    device->setParamValue(tag, value);
}

void MDIFormMain::operatorFollowsDevice()
{
    // Nothing is changed when the operator is off or its device is gone.
    const ClassOrvanta *device = Devices::Orva().Item(m_operatorDevice);
    if (!device || !mnuToolsVirtualOperator->isChecked())
        return;
    QAction *run = m_buttons.value(QStringLiteral("Run"));
    QAction *stop = m_buttons.value(QStringLiteral("Stop"));
    QAction *jog = m_buttons.value(QStringLiteral("Jog"));
    // A Run or Stop the user pressed that the drive was never told of shows
    // the drive's state again, as its own click would have; so does Jog.
    const bool running = device->ParamValue(TagRun) != 0;
    // Fixes Run/Stop only when one of them is checked and Run disagrees with the drive: Run
    // checked with TagRun 0 checks Stop (the group unchecks Run) and enables Jog; with neither
    // checked, nothing changes.
    if (run->isChecked() != running && (run->isChecked() || stop->isChecked())) {
        (running ? run : stop)->setChecked(true);
        jog->setEnabled(!running);
    }
    const bool jogging = device->ParamValue(TagJog) != 0;
    // Jog follows the drive the same way: Jog checked with TagJog 0 unchecks it and enables Run
    // and Stop again.
    if (jog->isChecked() != jogging && (jog->isChecked() || jogging)) {
        jog->setChecked(jogging);
        run->setEnabled(!jogging);
        stop->setEnabled(!jogging);
    }
}

void MDIFormMain::showOperatorButtons(bool shown)
{
    // Run, Stop and Jog are shown or hidden together.
    for (const char *key : {"Run", "Stop", "Jog"})
        m_buttons.value(QLatin1String(key))->setVisible(shown);
    // The separator only parts the operator's buttons from the others.
    m_toolbarSeparator->setVisible(shown);
}

void MDIFormMain::MarkToolbarUnknownDevice()
{
    // Text under the icon is forced so the message shows even with Show Text off.
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const QString &key : std::as_const(m_buttonKeys)) {
        QAction *a = m_buttons.value(key);
        // Every button gets the same text; the stored tips are set again so each button keeps its
        // own.
        a->setText(QStringLiteral("Unknown Device!"));
        a->setToolTip(m_buttonTips.value(key));
    }
}

void MDIFormMain::ApplyToolbarVisibleOption()
{
    // Show Text is enabled only while the toolbar is shown.
    const bool shown = mnuOptionsToolbarShow->isChecked();
    Toolbar1->setVisible(shown);
    mnuOptionsToolbarShowText->setEnabled(shown);
}

void MDIFormMain::ApplyToolbarTextOption()
{
    const bool text = mnuOptionsToolbarShowText->isChecked();
    // The button style and the texts follow Show Text; the tips are set again after each text
    // change.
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
    // Flips the check itself and then applies it, for calls from code; the menu item, which Qt
    // already toggles, calls ApplyToolbarVisibleOption directly.
    mnuOptionsToolbarShow->setChecked(!mnuOptionsToolbarShow->isChecked());
    ApplyToolbarVisibleOption();
}

void MDIFormMain::mnuToolsVirtualOperator_Click()
{
    // Turning the operator on needs a current device; with none, nothing changes.
    if (!m_operatorOn) {
        ClassOrvanta *device = CurrentOrva();
        if (!device)
            return;
        const qint32 s1 = device->ParamSource(TagRun);
        const qint32 s2 = device->ParamSource(TagJog);
        // The question comes only when both Run and Jog have a source; with one or neither, no
        // input is unassigned.
        if (s1 != 0 && s2 != 0) {
            const QString text = QStringLiteral("In order to use the virtual start/stop operator,") + CRLF
                + QStringLiteral("any input that is writing to (%1) Run or (%2) Jog").arg(TagRun).arg(TagJog) + CRLF
                + QStringLiteral("must be unassigned. Current settings are:") + CRLF + CRLF
                + QStringLiteral("(") + QString::number(s1) + QStringLiteral(") ") + device->ParamName(s1)
                + QStringLiteral(" is controlling (%1) Run").arg(TagRun) + CRLF
                + QStringLiteral("(") + QString::number(s2) + QStringLiteral(") ") + device->ParamName(s2)
                + QStringLiteral(" is controlling (%1) Jog").arg(TagJog) + CRLF + CRLF + QStringLiteral("Unassign above inputs and continue?");
            // Only a Yes answer goes on; any other answer leaves the sources and the operator as
            // they were.
            if (::ShowMessage(text, 36, ProgramTitle) != MessageService::IdYes)
                return;
            // An input is unassigned by writing 0 to the source tag found for Run or Jog.
            device->setParamValue(s1, 0);
            device->setParamValue(s2, 0);
        }
        device->setParamValue(TagLogicSelect, 1);
        // The operator needs the toolbar: a hidden toolbar is shown first, and Show Toolbar is
        // disabled while the operator is on.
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
        // Turning off only hides the buttons and frees Show Toolbar; sources and the logic-select
        // value stay as set.
        showOperatorButtons(false);
        m_operatorOn = false;
        mnuToolsVirtualOperator->setChecked(false);
        mnuOptionsToolbarShow->setEnabled(true);
    }
}

// ---------------------------------------------------------------- tools commands

void MDIFormMain::mnuTools_Click()
{
    // While the operator is on, its own device decides the rule; otherwise the current device
    // does.
    ClassOrvanta *device = m_operatorOn ? Devices::Orva().Item(m_operatorDevice) : CurrentOrva();
    mnuToolsVirtualOperator->setEnabled(ToolsCommands::VirtualOperatorEnabled(portOpen(), m_operatorOn, device));
    // Watch Save and Save As share one rule, taken from the active child window.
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
    // The model dialog here is modal and on the stack; the Basic Setup path below opens it
    // modeless.
    FormSelectDriveModel dialog(this);
    dialog.exec();
}

void MDIFormMain::mnuNetwork_Click()
{
    // The network window opens without taking the focus.
    OpenSingleForm(QStringLiteral("FormNetwork"), false);
}

void MDIFormMain::mnuDriveMode_Click(int index)
{
    ToolsCommands::DriveMode(CurrentOrva(), index);
}

void MDIFormMain::mnuTutorantsBasic_Click()
{
    // BasicSetup picks the step from the current device and the online state.
    switch (ToolsCommands::BasicSetup(CurrentOrva(), portOpen(), ProgramTitle)) {
    case ToolsCommands::BasicSetupStep::OpenWizard:
        QApplication::setOverrideCursor(Qt::WaitCursor);
        showModal(QStringLiteral("FormWizardBasic"));
        break;
    case ToolsCommands::BasicSetupStep::ChooseModel: {
        // Modeless and deleted by Qt when closed, so this function returns at once.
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
    // Show All goes through the catalog's show-all order and skips windows the catalog cannot
    // create; single windows open without focus, numbered ones through OpenNumberedForm.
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

void MDIFormMain::mnuLinkDelete_Click()
{
    // The link's tag was stored in the item's data by popUpLinkMenu; without a current device
    // nothing is removed.
    if (ClassOrvanta *device = CurrentOrva())
        ParamLinks::RemoveLink(*device, mnuLinkDelete->data().toInt());
}

// ---------------------------------------------------------------- opening windows

QWidget *MDIFormMain::ActiveForm() const
{
    // The form inside the active child window, or nullptr when no child window is active.
    QMdiSubWindow *sub = mdiArea->activeSubWindow();
    return sub ? sub->widget() : nullptr;
}

void MDIFormMain::showForm(QWidget *form, bool child, bool focus)
{
    // A null form is ignored, so callers can pass a failed creation straight in.
    if (!form)
        return;
    if (child) {
        QMdiSubWindow *sub = subWindowOf(form);
        // A form gets its sub-window only once; the sub-window is deleted when it closes.
        if (!sub) {
            sub = mdiArea->addSubWindow(form);
            sub->setAttribute(Qt::WA_DeleteOnClose);
        }
        Forms::add(form);
        form->show();
        // Read before being set, so only the first show of a sub-window is placed; later shows
        // keep where the user left it.
        const bool placed = sub->property("placed").toBool();
        // A minimised window is restored rather than only shown.
        if (sub->isMinimized())
            sub->showNormal();
        else
            sub->show();
        sub->setProperty("placed", true);
        // A window that places itself is left where it puts itself.
        if (!placed && !PlacesItself(form)) {
            // A new child window opens wholly inside the workspace, in cascade.
            if (sub->layout())
                sub->layout()->activate();
            // With this the only child window, the cascade starts again from its first position.
            if (mdiArea->subWindowList().size() == 1)
                m_placement.restart();
            // Each cascade step is one title-bar height.
            const int step = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
            sub->move(m_placement.place(sub->size(), mdiArea->viewport()->rect(), step));
        }
        if (focus) {
            mdiArea->setActiveSubWindow(sub);
            form->setFocus();
        }
    } else {
        Forms::add(form);
        form->show();
        // A top-level window is raised and activated to take the focus.
        if (focus) {
            form->raise();
            form->activateWindow();
        }
    }
}

// create false only looks the window up; true also creates it when it does not exist yet.
QWidget *MDIFormMain::singleForm(const QString &formName, bool create)
{
    // A single window that loads takes the number FormArgument holds then.
    return create ? m_singleForms->get(formName, FormArgument) : m_singleForms->find(formName);
}

QWidget *MDIFormMain::OpenSingleForm(const QString &formName, bool focus)
{
    // The form is fetched before the entry is checked; a missing form or a missing entry both
    // return nullptr.
    const FormCatalog::Entry *entry = FormCatalog::find(formName);
    QWidget *form = singleForm(formName, true);
    if (!form || !entry)
        return nullptr;
    showForm(form, entry->child, focus);
    return form;
}

QWidget *MDIFormMain::OpenNumberedForm(const QString &formName, const QString &caption, quint8 number)
{
    // The caption finds an already open window; FindFormByCaption's result indexes Forms::list,
    // and only a positive one counts as open.
    const int position = FindFormByCaption(caption);
    if (position > 0) {
        QWidget *form = Forms::list().value(position);
        // The open window is shown as a child window only if it already sits in a sub-window.
        showForm(form, subWindowOf(form) != nullptr, true);
        return form;
    }
    const FormCatalog::Entry *entry = FormCatalog::find(formName);
    if (!entry)
        return nullptr;
    // FormArgument is set to the number before creating, so it keeps the last number opened.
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
    // Each call creates a new window with number 0, so these commands open another copy every
    // time.
    if (entry)
        showForm(entry->create(this, *this, 0), entry->child, true);
}

void MDIFormMain::showModal(const QString &formName)
{
    const FormCatalog::Entry *entry = FormCatalog::find(formName);
    // When the catalog has no such window, the override cursor is restored and nothing opens.
    if (!entry) {
        QApplication::restoreOverrideCursor();
        return;
    }
    QWidget *form = entry->create(this, *this, 0);
    Forms::add(form);
    if (auto *dialog = qobject_cast<QDialog *>(form)) {
        // A dialog runs modally and is deleted on return.
        dialog->exec();
        delete dialog;
    } else {
        // Any other form becomes application-modal and deletes itself when closed; show returns at
        // once.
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
    // Only the Single and Numbered kinds open a window; any other kind opens nothing.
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
    // A form name with a numbered prefix opens by number; instance -1 uses FormArgument, so with
    // FormArgument 3 it opens number 3.
    const QString prefix = ParentBlock::numberedPrefix(formName);
    if (!prefix.isEmpty()) {
        const int number = instance < 0 ? FormArgument : instance;
        return OpenNumberedForm(formName, ParentBlock::numberedCaption(prefix, number), quint8(number));
    }
    // For a single window a given instance is stored in FormArgument (as quint8) before opening,
    // so a window loaded by this call takes it.
    if (instance >= 0)
        FormArgument = quint8(instance);
    return OpenSingleForm(formName);
}

void MDIFormMain::showCheckoutMenu(bool shown)
{
    // A hidden menu keeps its Alt shortcut: while hidden, the Checkout menu
    // has no mnemonic, so Alt+C reaches the active window ("&Compare to File").
    mnuCheckout->setTitle(shown ? QStringLiteral("&Checkout") : QStringLiteral("Checkout"));
    // The menu's action is hidden as well as its mnemonic removed.
    mnuCheckout->menuAction()->setVisible(shown);
}

void MDIFormMain::EditParamValue(ClassOrvantas &devices, const QString &key, int tag)
{
    ::EditParamValue(devices, key, tag, this);
}

void MDIFormMain::popUpLinkMenu(const LinkMenu &menu, const QPoint &globalPos)
{
    // Each item's tag is stored in its data for the item's command to read back; exec blocks until
    // the menu closes.
    mnuLinkDelete->setEnabled(menu.deleteEnabled);
    mnuLinkDelete->setData(int(menu.deleteTag));
    mnuLinkOpenSource->setEnabled(menu.openSourceEnabled);
    mnuLinkOpenSource->setData(int(menu.openSourceTag));
    mnuLinkOpenDestination->setEnabled(menu.openDestinationEnabled);
    mnuLinkOpenDestination->setData(int(menu.openDestinationTag));
    mnuLinkPopUp->exec(globalPos);
}

QAction *MDIFormMain::driveModeItem(int index) const
{
    // Only indexes 0 to 2 have items; any other gives nullptr.
    return index >= 0 && index < 3 ? mnuDriveMode[index] : nullptr;
}

void MDIFormMain::popUpDriveModeMenu(const QPoint &globalPos)
{
    mnuDriveModePopUp->exec(globalPos);
}

QPixmap MDIFormMain::dragImage(const QString &key) const
{
    // Plain drawn pictures until the drawn icons join the resources.
    if (!dragImageKeys().contains(key))
        return {};
    // 32 by 32 and transparent: a red slashed circle for refused drops, a white rounded bar for
    // HandPointer, and a black arrow from bottom left to top right for the rest, with a small
    // square added for DragOverWatch.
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

