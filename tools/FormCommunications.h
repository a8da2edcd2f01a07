#pragma once

#include <QString>
#include <QWidget>
#include <functional>

struct SerialSettings;
class WindowHost;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

// "Select Comm Settings": the port, line settings, retry levels and
// time-outs of the main serial line. Line choices are stored as they are
// made and go to the port at Apply while it is closed; the boxes are checked
// and stored at Apply. Cancel puts back every choice made since the dialog
// opened (or since the last Apply).
class FormCommunications : public QWidget
{
    Q_OBJECT
public:
    explicit FormCommunications(WindowHost &host, QWidget *parent = nullptr);
    ~FormCommunications() override;

    static constexpr const char *HelpTopic = "Communications.htm";

    // The port list's text for a port number ("Com 3  /dev/ttyACM0  USB
    // serial"), and the port a text names: "N" for "Com N", the path for a
    // typed device path, empty when it names none.
    static QString portEntryText(int number);
    static QString portEntryText(int number, const QStringList &devices);
    static QString portOfText(const QString &text);

    // Checks every box; false (after the box's message) when one is refused.
    bool ValidateAll();
    // True when the apply went through.
    bool CommandApply_Click();
    void CommandOK_Click();
    void CommandCancel_Click();
    void CommandDefaults_Click();
    // The status bar's text.
    void ShowCommSettings();

    QComboBox *ComboCommPort = nullptr;
    QComboBox *ComboBaudRate = nullptr;
    QComboBox *ComboParity = nullptr;
    QComboBox *ComboStopBits = nullptr;
    QLineEdit *TextTimeoutLevel = nullptr;
    QLineEdit *TextCRCLevel = nullptr;
    QLineEdit *TextFrameTimeout = nullptr;
    QLineEdit *TextTimeoutTime = nullptr;
    QPushButton *CommandOK = nullptr;
    QPushButton *CommandCancel = nullptr;
    QPushButton *CommandApply = nullptr;
    QPushButton *CommandDefaults = nullptr;
    QPushButton *CommandHelp = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *StatusText = nullptr;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct Box {
        QLineEdit *edit;
        QString name;
    };
    bool validateBox(QLineEdit *box);
    // The least end-of-frame silence the chosen line settings allow.
    int minimumFrameTimeout() const;
    bool portOpen() const;
    // Changes the stored serial settings at once.
    void change(const std::function<void(SerialSettings &)> &edit);
    void fillLists();
    void selectFromVariables();
    void keepChoices();
    void restoreChoices();
    void unload();

    WindowHost &m_host;
    QString m_keptBaudRate;
    QString m_keptParity;
    QString m_keptStopBits;
    bool m_validating = false;
    bool m_unloading = false;
};
