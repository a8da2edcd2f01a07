#pragma once

#include <QStringList>
#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;

// The index of the tip shown last; the main window loads it from and stores
// it to the settings ("Options"/"TipNumber", default 1).
extern qint16 TipNumber;

// "Getting Started": the start-up tips, one at a time, each opening going on
// with the tip after the one shown last. A child window of the main window
// (put it into the main window's workspace or show it as a tool window); OK
// closes it (and its sub-window when it sits in one) and it deletes itself.
// The "Load on Startup" box drives the main window's
// "Show Tips on Startup" menu item, passed in as showTipsOnStartup.
class FormGettingStarted : public QWidget
{
    Q_OBJECT
public:
    explicit FormGettingStarted(QAction *showTipsOnStartup, QWidget *parent = nullptr);

    static QStringList tipTexts();
    QStringList TipTexts;

    void CommandNextTip_Click();
    void CommandPreviousTip_Click();
    void unload();

    QLabel *Label1 = nullptr;
    QLabel *LabelTip = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *CommandNextTip = nullptr;
    QPushButton *CommandPreviousTip = nullptr;
    QCheckBox *chkLoadOnStartup = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;   // Enter and Esc close

private:
    void showTip();
    QAction *m_showTips = nullptr;
};
