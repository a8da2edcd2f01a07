#pragma once

#include <QDialog>
#include <QString>

class ClassOrvanta;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class VirtualInput;
class WindowHost;

// "Configure Virtual Input": the modal dialog that chooses a virtual input's
// destination parameter (any parameter that is not read only) and its two
// values: Bias and Gain of a signal input, the open and closed values of a
// digital input. Values are entered only through the value-entry dialog;
// typing into their boxes does nothing. OK hands the choice to the window
// (after taking the destination over from a selector that drives it, when
// the user agrees); Cancel, Esc and the close box change nothing.
class FormVirtualInputConfigure : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char *HelpTopic = "Virtual Input Setup.htm";
    // What a scroll bar can hold.
    static constexpr qint32 ScrollMin = -32768;
    static constexpr qint32 ScrollMax = 32767;

    FormVirtualInputConfigure(WindowHost &host, QWidget *owner = nullptr);

    // Prepares the dialog for a window: its kind, its device (by key), its
    // destination, and the two values it holds now (the scroll bar's ends, or
    // the open and closed values).
    void Initialize(VirtualInput *parentFrm, int inputType, const QString &deviceKey, qint16 tag, qint32 min, qint32 max);

    // The page step for the scroll bar's ends: a tenth of the Gain, or of the
    // Bias when the Gain is 0, halves to the even number, at least 1.
    static int LargeChangeOf(qint32 bias, qint32 gain);

    qint16 DestinationTag = 0;
    qint32 value(int index) const { return m_values[index & 1]; }

    QLabel *LabelDestination = nullptr;
    QComboBox *ComboDestination = nullptr;
    QLabel *LabelBiasgain[2] = {};
    QLineEdit *TextBiasGain[2] = {};
    QLabel *LabelUnits[2] = {};
    QPushButton *CommandOK = nullptr;
    QPushButton *CommandCancel = nullptr;
    QPushButton *CommandHelp = nullptr;

    void ComboDestination_Click();
    // The value-entry dialog on value index; a cancelled entry keeps the value.
    void EnterValue(int index);
    void CommandOK_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ClassOrvanta *device() const;
    void showValues();

    WindowHost &m_host;
    VirtualInput *m_parent = nullptr;
    int m_inputType = 0;
    QString m_deviceKey;
    qint32 m_values[2] = {0, 0};
    // The value box in which Enter was pressed and not yet released; -1: none.
    int m_enterPressedIn = -1;
};
