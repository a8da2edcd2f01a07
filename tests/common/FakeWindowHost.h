#pragma once

#include "ui/WindowHost.h"

#include <QAction>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

class CommPort;

// A window host for window tests: records what the window asks of the
// program as short texts in order, and answers from its fields.
//
// Call texts: "caption", "help <topic>", "open <form> <instance>",
// "edit <key> <tag>", "watchsave <index>", "comparefile <folder> <name>",
// "print", "load <file>" (a parameter file), "preset <file>" (a checkout
// preset), "toggle", "exit", "end waits", "parent <tag>",
// "linkmenu <deleteTag> <sourceTag> <destinationTag>",
// "portline <port> <settings>", "timings", "drivemodemenu <enabled items>"
// (the indices of the enabled drive-mode items, "-" for none).
class FakeWindowHost : public WindowHost
{
public:
    QString programTitle() const override;
    bool isOnline() const override;
    void updateCaption() override;
    ClassOrvanta *currentDevice() const override;
    void showHelp(QWidget *window, const QString &topic) override;
    QWidget *openWindow(const QString &formName, int instance = -1) override;
    void LoadAndAssignSettingsFromFile(const QString &fileName, ParameterFiles::LoadKind kind) override;
    void ToggleComStatus() override;
    void unloadMainWindow() override;
    bool programEnding() const override { return endingProgram; }
    void programEndWaitsFor(QWidget *window) override;
    void EditParamValue(ClassOrvantas &devices, const QString &key, int tag) override;
    void mnuToolsWatchSave_Click(int systemIndex, QWidget *watchWindow) override;
    QString chooseComparisonFile(const QString &directory, const QString &fileName) override;
    void printParameters() override;
    void OpenParentBlock(qint16 tag) override;
    void popUpLinkMenu(const LinkMenu &menu, const QPoint &globalPos) override;
    QAction *driveModeItem(int index) const override;
    void popUpDriveModeMenu(const QPoint &globalPos) override;
    QPixmap dragImage(const QString &key) const override;
    SerialSettings serialSettings() const override { return serial; }
    void setSerialSettings(const SerialSettings &settings) override { serial = settings; }
    void setPortLine(const QString &port, const QString &lineSettings) override;
    void UpdateModbusMasterTimings() override;
    void setPortInUseElsewhere(bool inUse) override { portInUseElsewhere = inUse; }

    int count(const QString &prefix) const;

    QStringList calls;
    QList<LinkMenu> linkMenus;
    // Online as onlineTest answers when set, else when the port (if set) is
    // open, else when `online` is.
    std::function<bool()> onlineTest;
    bool online = false;
    ::CommPort *port = nullptr;   // setPortLine applies to it when set
    SerialSettings serial;
    // What chooseComparisonFile answers.
    QString comparisonFile;
    bool portInUseElsewhere = false;
    // What programEnding answers.
    bool endingProgram = false;
    // Run after the call is recorded, when set.
    std::function<void()> onUpdateCaption;
    std::function<void(QWidget *, const QString &)> onShowHelp;
    std::function<QWidget *(const QString &, int)> onOpenWindow;
    std::function<void(const QString &, ParameterFiles::LoadKind)> onLoadSettings;
    std::function<void()> onToggleComStatus;
    std::function<void(const QString &key, int tag)> onEditParamValue;
    std::function<void(int systemIndex, QWidget *)> onWatchSave;
    // Runs while the drive-mode menu is up (choose an item with trigger()).
    std::function<void()> onDriveModeMenu;

private:
    mutable std::unique_ptr<QAction> m_driveMode[3];
};
