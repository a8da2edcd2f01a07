#pragma once

#include <QString>
#include <QTimer>
#include <QVector>
#include <QWidget>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class ClassOrvanta;
class WindowHost;

// "I/O Simulator": offline, sets the drive's inputs (digital inputs 1 to 7,
// analog inputs 1 to 5, the frequency input) by writing their status tags on
// the current device, and shows its outputs as the emulation computes them.
// Online the inputs are disabled and the window only follows the tags: it
// writes nothing then.
class FormIOSimulator : public QWidget
{
    Q_OBJECT
public:
    explicit FormIOSimulator(WindowHost &host, QWidget *parent = nullptr);

    static constexpr const char *HelpTopic = "IO Simulator.htm";

    // Range, units and full scale of analog input n (1 to 5) from its type and polarity.
    void SetInputRange(int n);
    // One tick of the refresh timer.
    void RefreshScreen();
    // The actions on a change of the scroll bars' positions.
    void AnalogChange();
    void FreqChange();

    QString AnalogUnits;
    qint16 AnalogFullScale = 0;

    QGroupBox *FrameAnalogInputs = nullptr;
    QComboBox *ComboAnalogInput = nullptr;
    QLabel *LabelAnalogStatus = nullptr;
    QLabel *LabelAnalogInputStatus = nullptr;
    QScrollBar *HScrollAnalogInputStatus = nullptr;
    QLabel *LabelMin = nullptr;
    QLabel *LabelMax = nullptr;
    QGroupBox *FrameDigitalInputs = nullptr;
    QComboBox *ComboDigitalInput = nullptr;
    QVector<QRadioButton *> OptionDigitalInputState;
    QGroupBox *FrameFreqInput = nullptr;
    QLabel *LabelFreqStatus = nullptr;
    QLabel *LabelFreqInputStatus = nullptr;
    QScrollBar *HScrollFreqInputStatus = nullptr;
    QGroupBox *FrameAnalogOutputs = nullptr;
    QVector<QLabel *> LabelAnalogOut;
    QVector<QLabel *> LabelAnalogOutput;
    QGroupBox *FrameFreqDigOutput = nullptr;
    QLabel *LabelFreqDigOutput = nullptr;
    QGroupBox *FrameRelayOutputs = nullptr;
    QVector<QLabel *> LabelRelayOutput;
    QPushButton *CommandClose = nullptr;
    QPushButton *CommandHelp = nullptr;
    QTimer TimerUpdateScreen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    ClassOrvanta *device() const;
    // Writes only offline: online the drive's own readings are shown, never sent.
    void writeStatus(int tag, qint32 value);
    void selectAnalogInput();
    void selectDigitalInput();
    void markDigitalState(qint32 value);
    void showHelp();

    WindowHost &m_host;
    QButtonGroup *m_digitalGroup = nullptr;
    bool m_inFreqChange = false;
};
