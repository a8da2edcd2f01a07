#pragma once

#include "model/ParameterFiles.h"
#include "platform/serial/SerialSettings.h"

#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class ClassOrvanta;
class ClassOrvantas;
class QAction;
class QWidget;

// What a window of the program needs of the main window. Every window
// created through the catalog gets one host at creation and reaches the
// program through it alone; the main window implements it, and window tests
// hand a fake.
class WindowHost
{
public:
    virtual ~WindowHost() = default;

    // The program's title ("DravixV2"): the caption of its messages.
    virtual QString programTitle() const = 0;
    // Whether the main serial port is open: the program-wide test for online.
    virtual bool isOnline() const = 0;
    // Refreshes the main window's caption (file name and changed mark).
    virtual void updateCaption() = 0;
    // The current device, or nullptr when there is none.
    virtual ClassOrvanta *currentDevice() const = 0;

    // Shows a help topic ("Network.htm") for the window.
    virtual void showHelp(QWidget *window, const QString &topic) = 0;

    // Opens a window of the catalog by name: a single window is shown
    // (created when needed) and focused; a numbered window's instance is
    // found by its caption or created with the number. nullptr when the
    // catalog has no such window.
    virtual QWidget *openWindow(const QString &formName, int instance = 0) = 0;
    // Loads a parameter file, or a checkout preset, into the current device;
    // online the whole set is then written to the drive. A failed load is
    // reported by the load.
    virtual void LoadAndAssignSettingsFromFile(const QString &fileName, ParameterFiles::LoadKind kind) = 0;
    // The one switch between online and offline (going offline is requested
    // and happens at the engine's next dispatch).
    virtual void ToggleComStatus() = 0;
    // Closes the main window, which shuts the whole program down.
    virtual void unloadMainWindow() = 0;
    // True while the program's end asks the windows to close, and while it
    // waits for one of them to finish (below).
    virtual bool programEnding() const = 0;
    // Called while programEnding() by a window that refuses to close only
    // because it must finish first (the firmware upgrade while it writes the
    // drive), never for a refusal its user chose: the end is kept and the
    // program ends the normal way once that window has closed. (A window
    // whose own close is still under way is waited for the same way.)
    virtual void programEndWaitsFor(QWidget *window) = 0;
    // The value-entry dialog on a parameter of a device (by key).
    virtual void EditParamValue(ClassOrvantas &devices, const QString &key, int tag) = 0;
    // Watch Window > Save (0) or Save As (1) applied to the watch window.
    virtual void mnuToolsWatchSave_Click(int systemIndex, QWidget *watchWindow) = 0;
    // The parameter file a list is compared with, chosen through the
    // program's file dialog (opening in the folder, proposing the name);
    // empty when the user cancels.
    virtual QString chooseComparisonFile(const QString &directory, const QString &fileName) = 0;
    // File > Print: the parameter report of the active window.
    virtual void printParameters() = 0;

    // Opens the block window that shows the tag (a link followed to the
    // block of the parameter it reads); nothing when no window shows it.
    virtual void OpenParentBlock(qint16 tag) = 0;

    // The link pop-up menu ("&Remove Link", "Open Link &Source Block",
    // "Open Link &Destination Block", "&Cancel") at a screen position. Each
    // of the first three items acts on its tag and is offered only when
    // enabled; the menu runs the chosen item's command before returning.
    struct LinkMenu {
        bool deleteEnabled = false;
        qint16 deleteTag = 0;
        bool openSourceEnabled = false;
        qint16 openSourceTag = 0;
        bool openDestinationEnabled = false;
        qint16 openDestinationTag = 0;
    };
    virtual void popUpLinkMenu(const LinkMenu &menu, const QPoint &globalPos) = 0;
    // The drive-mode items of the main window (0 "Velocity", 1 "Torque",
    // 2 "Undefined"; nullptr for another index), whose enabled states and
    // check marks a window sets, and their pop-up menu at a screen position.
    // The chosen item's handler (it writes the mode only while the drive is
    // stopped) has run when the call returns.
    virtual QAction *driveModeItem(int index) const = 0;
    virtual void popUpDriveModeMenu(const QPoint &globalPos) = 0;

    // The drag and pointer pictures by key: "LinkArrow", "LinkArrowNo",
    // "HandPointer", "DragOverWatch", "NoDrop". A null picture for other keys.
    virtual QPixmap dragImage(const QString &key) const = 0;
    static QStringList dragImageKeys()
    {
        return {QStringLiteral("LinkArrow"), QStringLiteral("LinkArrowNo"), QStringLiteral("HandPointer"),
                QStringLiteral("DragOverWatch"), QStringLiteral("NoDrop")};
    }

    // The main serial line: its settings, storing changed settings (values
    // only), applying a port and line settings text to the closed port
    // (raises AppError when the port refuses them), and handing the stored
    // time-outs to the Modbus master.
    virtual SerialSettings serialSettings() const = 0;
    virtual void setSerialSettings(const SerialSettings &settings) = 0;
    virtual void setPortLine(const QString &port, const QString &lineSettings) = 0;
    virtual void UpdateModbusMasterTimings() = 0;

    // A window that opens the main serial line's port itself (the firmware
    // upgrade) holds it while it is open: the program cannot go online then.
    virtual void setPortInUseElsewhere(bool inUse) = 0;
};
