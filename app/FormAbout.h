#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

// The About box: program and version, the current drive's firmware and boot
// versions while online, the maker's contact block, System Info, and the
// hidden switch into checkout mode (Ctrl + mouse press on the icon).
class FormAbout : public QDialog
{
    Q_OBJECT
public:
    // online: whether the main window's port is open (the firmware lines are
    // filled only then). enterCheckoutMode: shows the main window's Checkout
    // menu; FormAbout sets CheckoutMode itself.
    FormAbout(QWidget *parent, bool online, std::function<void()> enterCheckoutMode = {});

    // Starts the desktop's system-information program, or tells the user
    // there is none. Never waits for it.
    void StartSysInfo();
    // The system-information programs looked for, best first.
    static QStringList sysInfoPrograms();

    // Opens the maker's web site in the desktop's browser; failures are silent.
    static void OpenMakerWebSite();

    QLabel *picIcon = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion[3] = {nullptr, nullptr, nullptr};
    QLabel *lblDescription = nullptr;
    QLabel *lblDisclaimer = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillVersions(bool online);
    std::function<void()> m_enterCheckoutMode;
};
