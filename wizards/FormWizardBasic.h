#pragma once

#include "ui/WizardFrame.h"
#include "wizards/BasicSetupWriter.h"

#include <QList>
#include <QPointer>

class CheckedNumberEntry;
class ClassOrvanta;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SpeedProfileDrawing;

// "Dravix Basic Setup Tutorant": eleven pages that collect the basic set-up
// of the current drive (operating mode, motor nameplate, feedback, maximum
// speeds, references, ramps, start/stop logic, current limits). Nothing is
// written before Finish; then the writer stores everything in the current
// device, from where the online engine sends the changes to the drive.
class FormWizardBasic : public WizardFrame
{
    Q_OBJECT
public:
    explicit FormWizardBasic(WindowHost &host, QWidget *parent = nullptr);
    ~FormWizardBasic() override;

    static constexpr const char *Caption = "Dravix Basic Setup Tutorant";
    static QStringList helpTopicList();

    // The drive's largest field current in amps, set by the motor data page's check.
    qint16 MaxFieldAmps = 0;

    // Fills the model, type and rated current of page 1 from the current device.
    void SetDriveData();
    // Tach rating x speed / 1000, each entry rounded to a whole number (0
    // when it holds none).
    double GetMaxTachVoltage() const;
    // The drive's largest field current from its model.
    static qint16 maxFieldAmpsOf(const ClassOrvanta &device);
    // The jumper values J5, J6, J7 for a tach voltage (rounded to volts).
    static QList<int> tachJumpers(qint64 volts);
    // The amps label text of a current limit in percent.
    QString CurrentLimitAmps(qint64 percent) const;

    // Next's page check.
    bool ValidateStep(int step) override;
    // The entries and choices as the writer reads them.
    BasicSetupEntries entries() const;
    // How long the save command waits for the drive's answers (tests shorten it).
    int answerWaitMs = 30000;

    // Page 0
    QLabel *LabelIntro[5] = {};
    // Page 1
    QLabel *LabelDriveData[3] = {};
    QPushButton *CommandChangeModel = nullptr;
    // Page 2
    QRadioButton *OptionOperatingMode[3] = {};
    // Page 3
    CheckedNumberEntry *TextMotorData[5] = {};
    QLabel *LabelMotorData[5] = {};
    QLabel *LabelUnits[5] = {};
    QRadioButton *OptionFieldType[2] = {};
    // Page 4
    QRadioButton *OptionFeedback[3] = {};
    QGroupBox *FrameTach = nullptr;
    QLabel *LabelTachType = nullptr;
    QComboBox *ComboTachType = nullptr;
    QLabel *LabelTachRating = nullptr;
    CheckedNumberEntry *TextTachRating = nullptr;
    QLabel *LabelTachUnits = nullptr;
    QLabel *LabelTachJumperNote = nullptr;
    QLabel *LabelTachJumper[3] = {};
    QGroupBox *FrameEncoder = nullptr;
    QLabel *LabelEncoderLines = nullptr;
    QComboBox *ComboEncoderLines = nullptr;
    // Page 5
    QRadioButton *OptionMaxSpeed[2] = {};
    CheckedNumberEntry *TextMaxSpeed[2] = {};
    QLabel *LabelMaxSpeed[2] = {};
    QLabel *LabelMaxSpeedUnits[2] = {};
    // Page 6
    QLabel *LabelInternalReferences[2] = {};
    CheckedNumberEntry *TextRef[4] = {};
    CheckedNumberEntry *TextJogRef = nullptr;
    QLabel *LabelJogRef = nullptr;
    QLabel *LabelJogRefUnits = nullptr;
    // Page 7
    CheckedNumberEntry *TextRunAccelDecel[4] = {};
    QLabel *LabelRunAccelDecel[4] = {};
    QLabel *LabelRunAccelDecelUnits[4] = {};
    QGroupBox *FrameJogAccelDecel = nullptr;
    CheckedNumberEntry *TextJogAccelDecel[4] = {};
    QLabel *LabelJogAccelDecel[4] = {};
    QLabel *LabelJogAccelDecelUnits[4] = {};
    SpeedProfileDrawing *LineAccelDecel = nullptr;
    // Page 8
    QRadioButton *OptionStopMode[3] = {};
    QRadioButton *OptionStartStopLogic[2] = {};
    QLabel *LabelDigitalInputFunc[7] = {};
    // Page 9
    CheckedNumberEntry *TextCurrentLimit[2] = {};
    QLabel *LabelCurrentLimit[2] = {};
    QLabel *LabelCurrentLimitUnits[2] = {};
    QLabel *LabelCurrent[2] = {};
    // Page 10
    QLabel *LabelFinish[3] = {};
    QCheckBox *CheckSaveDriveParameters = nullptr;

protected:
    int nextStep(int current) override;
    int backStep(int current) override;
    bool beforeStepChange(int from, int to) override;
    void writeSettings() override;

private:
    void buildPages();
    QWidget *newPage(int index, QWidget **content);

    void OptionOperatingMode_Click(int index);
    void OptionFieldType_Click(int index);
    void OptionFeedback_Click(int index);
    void OptionMaxSpeed_Click(int index);
    void OptionStartStopLogic_Click(int index);
    void CommandChangeModel_Click();
    void TextMotorData_Change(int index);
    void TextCurrentLimit_Change(int index);

    void ApplyFieldTypeToMotorData();
    void ApplyDriveTypeToPages();
    void CopyBaseSpeedToMaxSpeeds();
    void SetTachJumperLabels();
    void HighlightAccelDecelLine(int index);
    void EnableMotorDataEntry(int index, bool enabled);
    void EnableMaxSpeedEntries(bool enabled);
    void EnableJogEntries(bool enabled);
    void EnableTachEntries(bool enabled);
    void EnableEncoderEntries(bool enabled);

    bool ValidateFieldCurrents();
    bool ValidateFieldCurrent(const QString &text, const QString &name, int tag, qint16 maxAmps, qint32 attrib);
    void ShowTachVoltageError(double volts);
    // Gives the entry the focus to correct it; an entry the page's rules
    // keep disabled is enabled with its label (the other rows of a frame
    // enabled around it stay disabled) until the page is left.
    void focusEntry(QLineEdit *entry);
    bool validateEntry(QLineEdit *entry, const QString &name, int tag);

    static int selectedIndex(QRadioButton *const *options, int count);
    ClassOrvanta *device() const;

    QButtonGroup *m_feedbackGroup = nullptr;
    // Widgets enabled for a correction, disabled again when the page is left.
    QList<QPointer<QWidget>> m_enabledForCorrection;
    // Rows of those frames held off while an entry in them is corrected.
    QList<QPointer<QWidget>> m_disabledForCorrection;
};
