#include "app/MDIFormMain.h"

#include "ui/AppSettings.h"
#include "ui/ClassMyHtmlHelp.h"
#include "app/CommandLine.h"
#include "app/FileCommands.h"
#include "app/FormAbout.h"
#include "app/ProgramIcon.h"
#include "ui/FormCatalog.h"
#include "app/FormColorSettings.h"
#include "app/FormCommError.h"
#include "app/FormGettingStarted.h"
#include "app/FormNotes.h"
#include "app/FormReadWritePrompt.h"
#include "app/FormVersionConflict.h"
#include "app/SingleInstance.h"
#include "app/WindowRegistry.h"
#include "ui/SettingsSchema.h"
#include "ui/SingleForms.h"
#include "ui/WindowHelpers.h"
#include "comms/Log.h"
#include "comms/ModbusMaster.h"
#include "comms/OnlineEngine.h"
#include "model/Devices.h"
#include "model/Global.h"
#include "platform/AppError.h"
#include "platform/AppPaths.h"
#include "platform/ProgramTitle.h"
#include "platform/MessageService.h"
#include "platform/gui/MessageBoxHandler.h"
#include "platform/gui/RegisterFileType.h"
#include "platform/serial/CommPort.h"
#include "tools/FormSelectCommMode.h"
#include "tools/FormSelectDriveModel.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDate>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTime>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>

bool OnlineAtStartup = false;
bool ShowCommandLine = false;
bool ClearRegistry = false;
bool FileOnCommandLine = false;

namespace {

const QString SectionStartup = QStringLiteral("Startup");
const QString SectionColors = QStringLiteral("Colors");
const QString SectionOptions = QStringLiteral("Options");
const QString CRLF = QStringLiteral("\r\n");
// The longest a window's close waits for its drive to take the end it
// sends, with a margin.
constexpr int EndOfDriveWorkWaitMs = 6000;

// Window placement is stored in twips (1/1440 inch).
double twipsPerPixel()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

// Where a window whose frame would stand at frame goes: there, when the top
// of the frame (where its title bar is) lies on one of the screens; else as
// near as it can to that place on the primary screen, wholly on it where it
// fits, so a placement stored with another screen set-up never hides the
// window.
QPoint placedOnScreen(const QRect &frame)
{
    const QRect top(frame.topLeft(), QSize(frame.width(), qMin(frame.height(), 24)));
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(top))
            return frame.topLeft();
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return frame.topLeft();
    const QRect area = primary->availableGeometry();
    QPoint corner = frame.topLeft();
    corner.setX(qMax(area.left(), qMin(corner.x(), area.right() + 1 - frame.width())));
    corner.setY(qMax(area.top(), qMin(corner.y(), area.bottom() + 1 - frame.height())));
    return corner;
}

QString errorText(const std::exception &e)
{
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        return app->description();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

// The toolbar pictures live in a resource file of the windows' library.
static void initMainWindowIcons()
{
    Q_INIT_RESOURCE(MainWindowIcons);
}

MDIFormMain::MDIFormMain(QWidget *parent)
    : QMainWindow(parent)
{
    WindowRegistry::registerAll();
    initMainWindowIcons();
    setObjectName(QStringLiteral("MDIFormMain"));
    setWindowTitle(ProgramTitle);
    // Every window of the program carries its icon.
    QApplication::setWindowIcon(ProgramIcon());

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("MDIClient"));
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea);
    m_singleForms = new SingleForms(mdiArea, this, *this);

    MSComm1 = new ::CommPort(this);
    MSComm1->setObjectName(QStringLiteral("MSComm1"));

    createMenus();
    createToolbar();
    createStatusBar();

    FileCommands::Host fileHost;
    fileHost.window = this;
    fileHost.isOnline = [this] { return portOpen(); };
    fileHost.treeViewNetworkClick = [this] {
        if (QWidget *network = singleForm(QStringLiteral("FormNetwork"), true))
            QMetaObject::invokeMethod(network, "TreeViewNetwork_Click");
        else
            UpdateCaption();
    };
    fileCommands = new FileCommands(fileHost, this);
    fileCommands->setMRUMenu(mnuFileMRUSeparator, {mnuFileMRUItem[1], mnuFileMRUItem[2], mnuFileMRUItem[3],
                                                   mnuFileMRUItem[4], mnuFileMRUItem[5]});

    TimerEmulateOrva.setInterval(500);
    connect(&TimerEmulateOrva, &QTimer::timeout, this, &MDIFormMain::TimerEmulateOrva_Timer);

    Forms::install(this);
}

MDIFormMain::~MDIFormMain()
{
    if (&modelHost() == static_cast<ModelHost *>(this))
        setModelHost(nullptr);
    if (ClassMyHtmlHelp::programHelp() == hHelp)
        ClassMyHtmlHelp::setProgramHelp(nullptr);
    delete engine;
    engine = nullptr;
    delete m_instance;
    delete m_singleForms;
}

bool MDIFormMain::portOpen() const
{
    return MSComm1 && MSComm1->PortOpen();
}

// ---------------------------------------------------------------- start-up

void MDIFormMain::step(const std::function<void()> &statement)
{
    try {
        statement();
    } catch (const std::exception &e) {
        ::ShowMessage(errorText(e), 0, QString());
        AppLog().Output(QStringLiteral("Error"), 9);
    }
}

bool MDIFormMain::load(const QStringList &arguments)
{
    // Messages appear as message boxes from the first one on, the refusal
    // below included (without it the refused copy would end unseen).
    MessageBoxHandler::install(this);

    // 1. One copy per user. The refused copy writes nothing: no log, no settings.
    m_instance = new SingleInstance(ProgramTitle);
    if (!m_instance->tryLock()) {
        ::ShowMessage(ProgramTitle + QStringLiteral(" is already running!"), 48, ProgramTitle);
        return false;
    }
    setModelHost(this);

    // 2. The log, new for every run.
    step([] { AppLog().setFile(AppPaths::writableProgramFile(QStringLiteral("Log.txt"))); });
    step([] { AppLog().setSeverityLevel(1); });
    step([] { AppLog().Reset(); });
    step([] { AppLog().setActive(true); });

    // 3. Help and caption.
    step([this] {
        if (!hHelp)
            hHelp = new ClassMyHtmlHelp(this);
        ClassMyHtmlHelp::setProgramHelp(hHelp);
        hHelp->setCHMFile(ClassMyHtmlHelp::defaultHelpFolder());
    });
    step([] { AppLog().Output(QStringLiteral("HTML Help File Setup Complete"), 9); });
    step([this] { setWindowTitle(ProgramTitle); });

    // 4. Colours and the first device.
    step([] { InitStateColors(); });
    step([] { CurrentDevice = 1; });
    step([] { AddNewDevice(); });
    step([] { AppLog().Output(QStringLiteral("OrvaDevice Setup Complete"), 9); });

    // 5. The Modbus master on the main port, and the engine that drives it.
    step([this] {
        mbMaster = new ModbusMaster(this);
        mbMaster->setObjectName(QStringLiteral("mbMaster"));
    });
    // The port's receive event reaches the master; nothing else of it does.
    step([this] { mbMaster->bindPort(*MSComm1); });
    step([this] { mbMaster->setMbAddrMode(0); });
    step([this] { engine = new OnlineEngine(*this, *MSComm1, *mbMaster); });
    step([] { AppLog().Output(QStringLiteral("Modbus Master Setup Complete"), 9); });

    // 6. Command line, and clearing the stored settings.
    step([this, &arguments] { ParseCommandLine(arguments); });
    step([] { AppLog().Output(QStringLiteral("CommandLine examined"), 9); });
    step([] {
        if (CtrlKey() && ::ShowMessage(QStringLiteral("Clear all ") + ProgramTitle + QStringLiteral(" Registry Settings?"), 36, ProgramTitle) == 6)
            ClearRegistry = true;
    });
    if (ClearRegistry) {
        step([] { AppSettings::DeleteSetting(SectionStartup); });
        step([] { AppSettings::DeleteSetting(SectionColors); });
        step([] { AppSettings::DeleteSetting(SectionOptions); });
    }

    // 7. Stored settings, read key by key in the order of the settings table.
    m_readSettings = true;
    const auto guarded = [this](const std::function<void()> &statement) { step(statement); };
    StoredSettings stored = storedSettings();
    stored.Top = stored.Left = stored.Height = stored.Width = std::nullopt;
    stored.WindowState = std::nullopt;
    SettingsSchema::read(stored, SettingsGroup::Placement, guarded);
    {
        // Left and Top place the frame (its title bar included), Width and
        // Height size the window's inside.
        const double tpp = twipsPerPixel();
        QPoint corner = pos();
        QSize size = this->size();
        if (stored.Left) corner.setX(int(std::lround(*stored.Left / tpp)));
        if (stored.Top) corner.setY(int(std::lround(*stored.Top / tpp)));
        if (stored.Width && *stored.Width > 0) size.setWidth(int(std::lround(*stored.Width / tpp)));
        if (stored.Height && *stored.Height > 0) size.setHeight(int(std::lround(*stored.Height / tpp)));
        resize(size);
        move(placedOnScreen(QRect(corner, size)));
    }
    const qint16 state = stored.WindowState.value_or(0);
    step([] { AppLog().Output(QStringLiteral("Registry-Window Settings Loaded"), 9); });

    if (StateColors.size() < 6 || DefaultStateColors.size() < 6)
        step([] { InitStateColors(); });
    for (int i = 0; i < 5; ++i)
        stored.Colors[i] = StateColors.value(i);
    SettingsSchema::read(stored, SettingsGroup::Colors, guarded);
    step([&stored] {
        for (int i = 0; i < 5; ++i)
            StateColors[i] = stored.Colors[i];
    });
    step([] { StateColors[5] = StateColors[3]; });

    SettingsSchema::read(stored, SettingsGroup::CheckMarks, guarded);
    step([this, &stored] {
        mnuOptionsShowTipsonStartup->setChecked(stored.ShowTipsAtStartup);
        mnuOptionsToolbarShow->setChecked(stored.ToolbarVisible);
        mnuOptionsToolbarShowText->setChecked(stored.ToolbarShowText);
    });
    step([this] { ApplyToolbarVisibleOption(); });
    step([this] { ApplyToolbarTextOption(); });

    // The serial values and the tip are repaired before the master takes
    // the time-outs: it is never handed 0 or less.
    SettingsSchema::read(stored, SettingsGroup::Values, guarded);
    step([this, &stored] {
        SettingsSchema::repair(stored);
        m_serial = stored.Serial;
        TipNumber = stored.TipNumber;
    });
    step([this] { UpdateModbusMasterTimings(); });
    step([this] { LoadMRUList(); });
    // A port that cannot be set leaves the main port without one: it never
    // falls back to another. Going online says why; a start that goes online
    // at once leaves it to that, so the user is told once.
    try {
        MSComm1->setCommPort(m_serial.CommPort);
        const QString port = m_serial.CommPort.trimmed();
        if (port.startsWith(QLatin1Char('/')) && !QFileInfo::exists(port))
            throw AppError(::CommPort::ErrInvalidPort, QStringLiteral("Invalid port \"%1\": no such device").arg(m_serial.CommPort));
    } catch (const AppError &e) {
        if (!OnlineAtStartup)
            ::ShowMessage(e.description(), 0, QString());
        AppLog().Output(QStringLiteral("Error"), 9);
    }
    step([this] { MSComm1->setSettings(m_serial.lineSettingsText()); });
    step([] { AppLog().Output(QStringLiteral("Registry-Comm Settings"), 9); });

    // 8. Menus, toolbar and file type.
    step([this] { mnuToolsWatchSave[0]->setEnabled(false); });
    step([this] { mnuToolsWatchSave[1]->setEnabled(false); });
    step([this] { mnuToolsReInitDrive[1]->setEnabled(false); });
    step([this] { mnuToolsReInitDrive[2]->setEnabled(false); });
    step([this] { mnuToolsSaveDrive->setEnabled(false); });
    step([this] { mnuToolsLoadDrive->setEnabled(false); });
    step([this] { mnuLinkPopUp->menuAction()->setVisible(false); });
    step([this] { mnuDriveModePopUp->menuAction()->setVisible(false); });
    step([this] { showOperatorButtons(false); });
    step([this] {
        if (DebugMode)
            ::ShowMessage(QStringLiteral("Debug Option is Active"), 64, ProgramTitle);
        else
            mnuDebug->menuAction()->setVisible(false);
    });
    step([this] { showCheckoutMenu(false); });
    step([] { AppLog().Output(QStringLiteral("Registry Settings loaded"), 9); });
    step([] {
        RegisterFileType(QStringLiteral("Orva"), ProgramTitle, QStringLiteral("Orva Parameter Files"),
                         QCoreApplication::applicationFilePath(), ProgramIcon());
    });

    // The window shows before the start-up question so that it has its owner.
    step([this, state] {
        if (state == 2)
            showMaximized();
        else if (state == 1)
            showMinimized();
        else
            show();
    });

    // 9. Online or offline.
    if (OnlineAtStartup) {
        step([this] { ToggleComStatus(); });
    } else if (FileOnCommandLine) {
        step([this] { SetOnlineControls(false); });
    } else {
        step([this] {
            auto *dialog = new FormSelectCommMode(this);
            int answer = 0;
            if (MessageService::scripted(36, QStringLiteral("Select Comm Mode"), QStringLiteral("Online?"), &answer))
                dialog->OptionSerialCommMode(answer == MessageService::IdYes ? 0 : 1)->setChecked(true), dialog->CommandOK->click();
            else
                dialog->exec();
            const bool online = dialog->OptionSerialCommMode(0)->isChecked();
            delete dialog;
            if (online) {
                if (engine)
                    engine->setSkipReadWritePrompt(true);
                ToggleComStatus();
            } else {
                SetOnlineControls(false);
            }
        });
    }

    // 10. Tips and checkout.
    // A stored value that does not read as a truth value is reported, and the
    // tips still open: only a clear "no" keeps them away.
    bool showTips = true;
    step([&showTips] {
        showTips = AppSettings::GetBoolean(SectionOptions, QStringLiteral("Show Tips at Startup"), QStringLiteral("1"));
    });
    step([this, showTips] {
        if (showTips)
            mnuHelpGettingStartedTips->trigger();
    });
    step([this] {
        if (CheckoutMode)
            showCheckoutMenu(true);
    });
    step([this] {
        if (CheckoutMode && FormCatalog::has(QStringLiteral("FormCheckOutMain")))
            OpenSingleForm(QStringLiteral("FormCheckOutMain"));
    });

    m_loaded = true;
    return true;
}

void MDIFormMain::ParseCommandLine(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return;
    QString list;
    for (QString argument : arguments) {
        const QString sw = CommandLine::SwitchOf(argument);
        if (sw == QLatin1String("/DEBUG")) {
            DebugMode = true;
            mnuDebug->menuAction()->setVisible(true);
        } else if (sw == QLatin1String("/CHECKOUT")) {
            CheckoutMode = true;
            showCheckoutMenu(true);
        } else if (sw == QLatin1String("/ONLINE")) {
            OnlineAtStartup = true;
        } else if (sw == QLatin1String("/CMDLINE")) {
            ShowCommandLine = true;
        } else if (sw == QLatin1String("/CLEARREG")) {
            ClearRegistry = true;
        } else if (sw == QLatin1String("/HELP")) {
            ::ShowMessage(CommandLine::UsageText(), 64, ProgramTitle);
        } else {
            CommandLine::StripQuotes(argument);
            if (ClassOrvanta *device = CurrentOrva())
                device->LoadSettingsFromFile(argument);
            FileOnCommandLine = true;
            UpdateCaption();
        }
        list += argument + CRLF;
    }
    if (ShowCommandLine)
        ::ShowMessage(QStringLiteral("Command Line Options Selected: ") + CRLF + CRLF + list, 64, ProgramTitle);
}

SerialSettings MDIFormMain::serialSettings() const
{
    return m_serial;
}

void MDIFormMain::setSerialSettings(const SerialSettings &settings)
{
    m_serial = settings;
}

void MDIFormMain::setPortLine(const QString &port, const QString &lineSettings)
{
    MSComm1->setCommPort(port);
    MSComm1->setSettings(lineSettings);
}

bool MDIFormMain::CtrlKey()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

// ---------------------------------------------------------------- settings at exit

StoredSettings MDIFormMain::storedSettings() const
{
    StoredSettings values;
    const double tpp = twipsPerPixel();
    const Qt::WindowStates ws = windowState();
    const bool minimised = ws.testFlag(Qt::WindowMinimized);
    const bool maximised = ws.testFlag(Qt::WindowMaximized) || ws.testFlag(Qt::WindowFullScreen);
    // The placement is kept only in the normal state, the state unless
    // minimised.
    if (!minimised && !maximised) {
        const QRect g = geometry();
        values.Top = float(pos().y() * tpp);
        values.Left = float(pos().x() * tpp);
        values.Height = float(g.height() * tpp);
        values.Width = float(g.width() * tpp);
    }
    if (!minimised)
        values.WindowState = qint16(maximised ? 2 : 0);
    for (int i = 0; i < 5; ++i)
        values.Colors[i] = StateColors.value(i);
    values.ShowTipsAtStartup = mnuOptionsShowTipsonStartup->isChecked();
    values.ToolbarVisible = mnuOptionsToolbarShow->isChecked();
    values.ToolbarShowText = mnuOptionsToolbarShowText->isChecked();
    values.Serial = m_serial;
    values.TipNumber = TipNumber;
    return values;
}

void MDIFormMain::SaveAllSettings()
{
    // Failures pass silently here.
    const auto quietly = [](const std::function<void()> &statement) {
        try {
            statement();
        } catch (...) {
        }
    };
    StoredSettings values;
    quietly([&] { values = storedSettings(); });
    SettingsSchema::write(values, quietly);
    quietly([] { AppSettings::sync(); });
}

// ---------------------------------------------------------------- shut-down

void MDIFormMain::closeEvent(QCloseEvent *event)
{
    if (m_unloaded) {
        event->accept();
        return;
    }
    if (m_shuttingDown || !m_loaded) {
        // A second request while the first waits, or one before start-up ended.
        event->ignore();
        return;
    }
    if (engine && engine->isRunning()) {
        // From inside one of the engine's waits: the end's wait for the line
        // to close would hold the engine there for ever. The end is asked
        // for again once the engine has gone on.
        event->ignore();
        QTimer::singleShot(50, this, &MDIFormMain::close);
        return;
    }

    // Help windows close, unless the debug switch keeps them.
    if (!DebugMode) {
        if (!hHelp)
            hHelp = new ClassMyHtmlHelp(this);
        hHelp->HHClose();
        if (ClassMyHtmlHelp::programHelp() == hHelp)
            ClassMyHtmlHelp::setProgramHelp(nullptr);
        hHelp->deleteLater();
        hHelp = nullptr;
    }

    // The windows of their own close, then the child windows, each with its
    // own closing code. One that refuses because its user said so (a
    // question answered Cancel) keeps the program open. One that must finish
    // first (its close still waits for the drive, or the firmware upgrade
    // writes it) keeps the end: the program ends once that window has gone.
    // (A window that only hides itself, as the network window does, counts
    // as closed.)
    m_askingWindowsToClose = true;
    CloseAnswer answer = CloseAnswer::Closed;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window == this || window->parentWidget() != this || !window->isVisible() || !qobject_cast<QDialog *>(window))
            continue;
        answer = askToClose(window);
        if (answer != CloseAnswer::Closed)
            break;
    }
    if (answer == CloseAnswer::Closed) {
        // Every child window is asked, as closing them all at once would.
        const QList<QMdiSubWindow *> subs = mdiArea->subWindowList();
        for (const QPointer<QMdiSubWindow> &sub : QList<QPointer<QMdiSubWindow>>(subs.cbegin(), subs.cend())) {
            if (sub)
                answer = std::max(answer, askToClose(sub));
        }
    }
    m_askingWindowsToClose = false;
    if (answer == CloseAnswer::Refused)
        m_programEndWaiting = false;
    if (answer != CloseAnswer::Closed) {
        event->ignore();
        return;
    }

    shutDown();
    event->accept();
    if (quitOnUnload)
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

MDIFormMain::CloseAnswer MDIFormMain::closeAnswerOf(QWidget *window)
{
    if (!window->close())
        return CloseAnswer::Refused;
    return window->isVisible() ? CloseAnswer::Finishing : CloseAnswer::Closed;
}

MDIFormMain::CloseAnswer MDIFormMain::closeForm(QWidget *form)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    return closeAnswerOf(sub ? static_cast<QWidget *>(sub) : form);
}

MDIFormMain::CloseAnswer MDIFormMain::askToClose(QWidget *window)
{
    const CloseAnswer answer = closeAnswerOf(window);
    if (answer == CloseAnswer::Refused)
        return m_programEndWaiting && m_programEndWaitsFor == window ? CloseAnswer::Finishing : CloseAnswer::Refused;
    // Its own close is under way (it waits for the drive to take what the
    // close sends): the end waits for it.
    if (answer == CloseAnswer::Finishing)
        programEndWaitsFor(window);
    return answer;
}

void MDIFormMain::programEndWaitsFor(QWidget *window)
{
    if (!programEnding() || !window)
        return;
    m_programEndWaiting = true;
    if (m_programEndWaitsFor == window)
        return;
    if (m_programEndWaitsFor)
        m_programEndWaitsFor->removeEventFilter(this);
    m_programEndWaitsFor = window;
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, [this] {
        QTimer::singleShot(0, this, &MDIFormMain::endProgramIfWaitedWindowGone);
    });
}

void MDIFormMain::endProgramIfWaitedWindowGone()
{
    // Still shown (a hide by minimising): it has not gone.
    if (!m_programEndWaiting || (m_programEndWaitsFor && m_programEndWaitsFor->isVisible()))
        return;
    m_programEndWaiting = false;
    if (m_programEndWaitsFor)
        m_programEndWaitsFor->removeEventFilter(this);
    m_programEndWaitsFor = nullptr;
    close();
}

void MDIFormMain::shutDown()
{
    m_shuttingDown = true;
    if (portOpen())
        ToggleComStatus();
    TimerEmulateOrva.stop();

    // From here on failures pass silently.
    SaveAllSettings();

    // The engine closes the port when it honours the offline request; until
    // then (also after a refused "Go Offline?") the program stays usable.
    while (portOpen())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    try {
        CurrentDevice = 1;
    } catch (...) {
    }
    for (;;) {
        try {
            if (Devices::Orva().Count() < 1)
                break;
            Devices::Orva().Remove(1);
        } catch (...) {
            // A device that cannot be released must not keep the program alive.
            break;
        }
        QCoreApplication::processEvents();
    }
    m_unloaded = true;
    m_shuttingDown = false;
}

void MDIFormMain::mnuFileExit_Click()
{
    close();
}

// ---------------------------------------------------------------- online switch

void MDIFormMain::ToggleComStatus()
{
    if (!engine)
        return;
    if (!portOpen()) {
        if (m_portInUseElsewhere) {
            ::ShowMessage(QStringLiteral("The serial port is in use by the firmware upgrade.") + CRLF
                              + QStringLiteral("Close the Upgrade Orva Firmware window before going online."),
                          MessageService::Exclamation, ProgramTitle);
            return;
        }
        engine->RunCommStateMachine(true);
        return;
    }
    bool unsaved = false;
    const int count = Devices::Orva().Count();
    for (int i = 1; i <= count && !unsaved; ++i) {
        ClassOrvanta *device = Devices::Orva().Item(i);
        // A save given after the drive's last change keeps it: the flag as
        // last read is about to be (or has just been) cleared.
        if (device && TagNotSaved < device->ParamCountSoftware() && device->ParamValue(TagNotSaved) != 0
            && !device->SaveCoversChanges())
            unsaved = true;
    }
    if (unsaved && !CheckoutMode) {
        const QString text = QStringLiteral("Parameters in one or more drives have not been saved.") + CRLF
            + QStringLiteral("Changes not saved will be lost on next") + CRLF + QStringLiteral("power loss or processor reset.")
            + CRLF + CRLF + QStringLiteral("Go Offline?");
        if (::ShowMessage(text, 52, ProgramTitle) != MessageService::IdYes)
            return;
    }
    // The question and the windows' ends let events run: the line may have
    // gone meanwhile (or gone and come back), and a request left for a
    // connection that is over would end the next one at once.
    const quint32 connection = engine->connectionNumber();
    if (!closeWindowsBeforeOffline(connection))
        return;
    if (portOpen() && engine->connectionNumber() == connection)
        engine->setOfflineRequested(true);
}

QList<QWidget *> MDIFormMain::windowsEndingDriveWork()
{
    QList<QWidget *> forms;
    for (const QString &name : FormCatalog::names()) {
        const FormCatalog::Entry *entry = FormCatalog::find(name);
        if (QWidget *form = entry && entry->closeBeforeOffline ? singleForm(name, false) : nullptr)
            forms << form;
    }
    return forms;
}

bool MDIFormMain::closeWindowsBeforeOffline(quint32 connection)
{
    // A window whose close ends what it started on a drive (SCR
    // diagnostics) closes while the line is still open, so that its end
    // reaches the drive; its close waits for the answer and says when there
    // is none. One that is closing already (its wait under way, as when
    // Offline comes again from inside that wait) is left to finish, and
    // offline follows once it has gone, if that connection still stands.
    for (QWidget *form : windowsEndingDriveWork()) {
        if (closeForm(form) == CloseAnswer::Closed)
            continue;
        connect(form, &QObject::destroyed, this, [this, connection] {
            if (engine && portOpen() && engine->connectionNumber() == connection)
                engine->setOfflineRequested(true);
        });
        return false;
    }
    return true;
}

void MDIFormMain::deviceLeavingLine(ClassOrvanta &device)
{
    if (!portOpen() || !engine)
        return;
    // A window holding this drive ends its work while the engine still
    // reaches the drive (its close writes the end and waits for the answer).
    // One whose close is under way already has its end pending: the change
    // waits until the drive has taken what is pending for it, or the line
    // is gone, at most as long as such a close waits.
    const QString key = device.Key();
    for (QWidget *form : windowsEndingDriveWork()) {
        if (form->property("heldDriveKey").toString() != key || closeForm(form) == CloseAnswer::Closed)
            continue;
        const auto settled = [this, key] {
            ClassOrvanta *now = Devices::Orva().Item(key);
            return !now || !portOpen() || FindFirstPendingWrite(Devices::Orva().indexOf(now)) == 0;
        };
        if (settled())
            continue;
        QEventLoop loop;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &loop, [&] {
            if (settled())
                loop.quit();
        });
        poll.start(10);
        QTimer::singleShot(EndOfDriveWorkWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void MDIFormMain::setPortInUseElsewhere(bool inUse)
{
    m_portInUseElsewhere = inUse;
    const bool online = portOpen();
    mnuToolsOnline->setEnabled(online || !inUse);
    m_buttons.value(QStringLiteral("Online"))->setEnabled(!online && !inUse);
}

void MDIFormMain::PortUnavailable(const QString &reason)
{
    const QString text = reason + CRLF + CRLF + QStringLiteral("Open the serial settings?");
    if (::ShowMessage(text, 36, ProgramTitle) != MessageService::IdYes)
        return;
    // After the engine has come to rest offline.
    QTimer::singleShot(0, this, [this] { OpenSingleForm(QStringLiteral("FormCommunications")); });
}

void MDIFormMain::UpdateModbusMasterTimings()
{
    if (!mbMaster)
        return;
    mbMaster->setMbGotFrameDuration(m_serial.FrameTimeout);
    mbMaster->setMbTimeoutDuration(m_serial.TimeoutTime);
}

void MDIFormMain::setItemEnabled(QAction *item, bool enabled)
{
    // An item whose window or command does not exist yet stays disabled.
    item->setEnabled(enabled && itemAvailable(item));
}

void MDIFormMain::SetOnlineControls(bool online)
{
    m_panels.value(QStringLiteral("ComStatus"))->setText(online ? QStringLiteral("OnLine") : QStringLiteral("OffLine"));
    setItemEnabled(mnuFileNew, !online);
    setItemEnabled(mnuToolsReInitDrive[1], online);
    setItemEnabled(mnuToolsReInitDrive[2], online);
    setItemEnabled(mnuToolsSaveDrive, online);
    setItemEnabled(mnuToolsLoadDrive, online);
    mnuToolsOnline->setChecked(online);
    mnuToolsOnline->setEnabled(online || !m_portInUseElsewhere);
    setItemEnabled(mnuToolsSelectModel, !online);
    setItemEnabled(mnuToolsIOSimulator, !online);
    setItemEnabled(mnuTutorantDriveTuning, online || DebugMode);
    m_buttons.value(QStringLiteral("Online"))->setEnabled(!online && !m_portInUseElsewhere);
    m_buttons.value(QStringLiteral("Offline"))->setEnabled(online);
    m_buttons.value(QStringLiteral("Orva Save"))->setEnabled(online);
    setItemEnabled(mnuUpgradeFirmware, !online);
    networkWindowButtons(online);
    if (online) {
        TimerEmulateOrva.stop();
    } else {
        TimerEmulateOrva.start();
        operatorFollowsDevice();
    }
}

void MDIFormMain::networkWindowButtons(bool online)
{
    // The network window is made (hidden) when it does not exist yet.
    QWidget *network = singleForm(QStringLiteral("FormNetwork"), true);
    if (!network)
        return;
    const auto button = [network](const char *name) { return network->findChild<QAbstractButton *>(QLatin1String(name)); };
    // The device search is offered only where it is built.
    if (QAbstractButton *b = button("CommandFindDevices"))
        b->setEnabled(!online && FormCatalog::has(QStringLiteral("FormFindNetworkDevices")));
    if (QAbstractButton *b = button("CommandAdd"))
        b->setEnabled(!online);
    if (online)
        if (QAbstractButton *b = button("CommandRemove"))
            b->setEnabled(false);
}

void MDIFormMain::UpdateStatusPanels()
{
    ClassOrvanta *device = CurrentOrva();
    // A value the lookup tables do not hold shows as its number rather than
    // ending the connection.
    const auto lookup = [](const std::function<QString()> &text, qint32 value) {
        try {
            return text();
        } catch (const std::exception &) {
            return QStringLiteral("Unknown (%1)").arg(value);
        }
    };
    if (device) {
        const qint32 mode = device->ParamCountSoftware() > TagDriveStatus ? device->ParamValue(TagDriveStatus) : 0;
        const qint32 model = device->ParamCountSoftware() > TagDriveModel ? device->ParamValue(TagDriveModel) : 0;
        m_panels.value(QStringLiteral("DriveStatus"))
            ->setText(portOpen() ? lookup([mode] { return Devices::Orva().DriveModes(qint16(mode)); }, mode) : QString());
        m_panels.value(QStringLiteral("DriveModel"))->setText(lookup([model] { return Devices::Orva().DriveModels(qint16(model)); }, model));
        m_panels.value(QStringLiteral("Network"))->setText(device->Name());
    }
    QLabel *time = m_panels.value(QStringLiteral("Time"));
    const QLocale locale = QLocale::system();
    time->setToolTip(locale.toString(QDate::currentDate(), QStringLiteral("dddd, MMMM d, yyyy")));
    time->setText(locale.toString(QTime::currentTime(), QLocale::ShortFormat));
}

void MDIFormMain::TimerEmulateOrva_Timer()
{
    UpdateStatusPanels();
    if (isMinimized())
        return;
    const int count = Devices::Orva().Count();
    for (int i = 1; i <= count; ++i) {
        try {
            if (ClassOrvanta *device = Devices::Orva().Item(i))
                device->Emulate();
        } catch (const std::exception &) {
            // One device's failure must not stop the others or the timer.
        }
    }
}

void MDIFormMain::DisplayCommError(const QVariant &index, const QString &stateDesc, const QString &exceptionDesc)
{
    QWidget *active = QApplication::activeModalWidget();
    if (!active)
        active = QApplication::activeWindow();
    if (active && active != this && IsOnlyActiveForm(active))
        return;
    if (DisplayingCommError)
        return;
    DisplayingCommError = true;
    ClassOrvanta *device = Devices::Orva().Item(index);
    const QString text = FormCommError::messageText(device ? device->Name() : QString(), device ? device->NetworkAddress() : 0,
                                                    stateDesc, exceptionDesc);
    MessageService::scripted(48, QStringLiteral("Communications Error"), text, nullptr);
    auto *window = new FormCommError(this);
    connect(window, &FormCommError::closed, this, [this] { DisplayingCommError = false; });
    window->setText(text);
    m_commError = window;
    window->show();
}

void MDIFormMain::ShowVersionConflict(ClassOrvanta &device)
{
    FormVersionConflict dialog(device.ParamCountSoftware(), InhibitDisplayOfVersionConflictsFlag, this);
    connect(&dialog, &FormVersionConflict::inhibitChanged, this, [this](bool inhibit) { InhibitDisplayOfVersionConflictsFlag = inhibit; });
    if (MessageService::scripted(0, dialog.windowTitle(), FormVersionConflict::noticeText(device.ParamCountSoftware()), nullptr))
        return;
    dialog.exec();
    InhibitDisplayOfVersionConflictsFlag = dialog.InhibitDisplayOfVersionConflicts();
}

qint16 MDIFormMain::ReadWritePrompt(ClassOrvanta &device)
{
    int answer = 0;
    if (MessageService::scripted(35, ProgramTitle, QStringLiteral("Read (Yes) or Write (No) ") + device.Name() + QStringLiteral("?"), &answer))
        return answer == MessageService::IdYes ? qint16(0) : answer == MessageService::IdNo ? qint16(1) : qint16(2);
    FormReadWritePrompt prompt(this);
    prompt.exec();
    return prompt.OptionSelected;
}

void MDIFormMain::PromptToSaveChanges(ClassOrvanta &device)
{
    PromptToSaveChanges(false, &device);
}

bool MDIFormMain::PromptToSaveChanges(bool showCancel, ClassOrvanta *device)
{
    return fileCommands->PromptToSaveChanges(showCancel, device);
}

void MDIFormMain::ShowProgressInStatusBar(bool show)
{
    QLabel *panel = m_panels.value(QStringLiteral("ProgressPanel"));
    if (show) {
        const QRect g = panel->geometry();
        ProgressBar1->setGeometry(g.adjusted(2, 2, -2, -2));
        ProgressBar1->show();
        ProgressBar1->raise();
    } else {
        ProgressBar1->hide();
    }
}

void MDIFormMain::setProgressMax(int max)
{
    ProgressBar1->setMaximum(max);
}

void MDIFormMain::setProgressValue(int value)
{
    ProgressBar1->setValue(qBound(ProgressBar1->minimum(), value, ProgressBar1->maximum()));
}

void MDIFormMain::setBusyPointer(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------- caption and files

void MDIFormMain::UpdateCaption()
{
    fileCommands->UpdateCaption();
}

void MDIFormMain::unloadMainWindow()
{
    // Later, so that the window asking (the checkout launcher's Exit) has
    // returned from its click before the shut-down releases it.
    QTimer::singleShot(0, this, [this] { close(); });
}

void MDIFormMain::LoadAndAssignSettingsFromFile(const QString &fileName, ParameterFiles::LoadKind kind)
{
    fileCommands->LoadAndAssignSettingsFromFile(fileName, kind);
}

void MDIFormMain::LoadMRUList()
{
    fileCommands->LoadMRUList();
}

void MDIFormMain::RefreshMRUMenu()
{
    fileCommands->RefreshMRUMenu();
}

void MDIFormMain::AddToMRUList(const QString &path, const QString &title)
{
    fileCommands->AddToMRUList(path, title);
}

