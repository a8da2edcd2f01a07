#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>

#include "ui/WizardFrame.h"

class CheckedNumberEntry;
class ClassOrvanta;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QTimer;
class QVBoxLayout;

// The I/O wizard: sets up one input (analog, digital or frequency) or one
// output (analog, frequency/digital or relay) of the current drive in a run
// of twelve pages, and writes it at Finish.
//
// Paths: analog input 0 1 2 3 4 5 6 11; digital input 0 1 2 3 6 11;
// frequency input 0 1 2 3 7 5 6 11; output 0 1 8 9 10 11.
//
// The option buttons carry the names the I/O block windows use to preset the
// wizard ("OptionInputsOutputs(0)", "OptionInput(2)", ...); a click runs the
// option's handler, and selecting an option from code does the same.
//
// The tags the writer uses (the input or output number, the destination or
// source selector, the live value tag, the count range, the output's value
// tags) are derived again from the options shown whenever a page that uses
// them is entered and at Finish, so that what is written is always the input
// or output the pages show. Three choices are written at once: the frequency
// input's mode (468), the 7 Hz clock for the sonic mode (89, 95, 96) and a
// conflicting destination selector cleared on page 3.
class FormWizardIO : public WizardFrame
{
    Q_OBJECT
public:
    static constexpr const char *Caption = "Dravix I/O Tutorant";

    explicit FormWizardIO(WindowHost &host, QWidget *parent = nullptr);
    ~FormWizardIO() override;

    // Page 5's range check of a calibration text (counts, or hertz/inches
    // with their decimals); shows its own message.
    bool CheckCalibrations(int tag, const QString &value, const QString &label);
    // Derives the output's value tags, refills the source list and rebuilds
    // the output scaling page.
    void UpdateOutputBiasGainTags();

    // Selects an option of a group by its object name ("OptionInput(2)") and
    // runs its handler, as a click does; false when there is no such option.
    bool selectOption(const QString &name);

    int IOIndex() const { return m_ioIndex; }
    int DestinationSelectorTag() const { return m_destinationSelectorTag; }
    int DestinationTag() const { return m_destinationTag; }
    int StatusTag() const { return m_statusTag; }
    qint32 CountMin() const { return m_countMin; }
    qint32 CountMax() const { return m_countMax; }
    int SourceSelectorTag() const { return m_sourceSelectorTag; }
    int SourceTag() const { return m_sourceTag; }
    int BiasTag() const { return m_biasTag; }
    int GainTag() const { return m_gainTag; }

    // Told of every write the wizard makes (tag, value), before it is made.
    std::function<void(int tag, qint32 value)> onWrite;

protected:
    bool ValidateStep(int step) override;
    int nextStep(int current) override;
    int backStep(int current) override;
    bool beforeStepChange(int from, int to) override;
    void afterStepChange(int from, int to) override;
    void writeSettings() override;

private:
    enum InputKind { AnalogInput, DigitalInput, FrequencyInput };
    enum OutputKind { AnalogOutput, FrequencyOutput, DigitalOutput, RelayOutput };

    ClassOrvanta *device() const;
    bool write(int tag, qint32 value);
    int say(const QString &text, int style);

    // Page building.
    QVBoxLayout *newPage(int index, const QString &title, QLabel **titleLabel = nullptr);
    QButtonGroup *optionGroup(const QString &name, const QStringList &captions, QLayout *into,
                              std::function<void(int)> handler);
    void buildPages();

    // Option handlers.
    void OptionInputType_Click(int k);
    void OptionInput_Click(int j);
    void OptionAnalogType_Click(int k);
    void OptionPolarity_Click(int k);
    void OptionFreqInMode_Click(int k);
    void OptionOutputType_Click(int k);
    void OptionOutput_Click(int j);
    void OptionFreqDigMode_Click(int k);
    void select(QButtonGroup *group, int index);

    InputKind inputKind() const;
    OutputKind outputKind() const;
    bool inputs() const;
    bool bipolar() const;
    bool voltage() const;
    bool sonic() const;

    // Input side.
    void deriveInputState();
    void FillDestinationList();
    void ComboDestination_Click();
    void SetInputRange();
    void PrepareCalibrationPage();
    void applyManualLevels();
    void UpdateAutoButtons();
    bool manualLevels() const;
    void TimerUpdateScreen_Tick();
    // Online, the live value tag has no reading the engine has answered
    // lately (the drive stopped answering): nothing to show or capture.
    bool noReading() const;
    void CommandRecord_Click(int k);
    void TextCal_Change(int k);
    void TextActual_Change(int k);
    bool checkCountEntry(int k);
    bool checkLevelEntry(int k);
    void PrepareInputBiasGainPage();
    void WriteInputBiasGain(int firstTag, int secondTag, int destTag);

    // Output side.
    void deriveOutputState();
    void FillOutputSourceList();
    void ComboSource_Click();
    void PrepareOutputBiasGainPage();
    bool ValidateOutputLevels(bool analog);
    void WriteOutputOnOffValues(int onTag, int offTag, int sourceTag);

    bool validateInputScaling();
    bool validateOutputScaling();
    bool validateCalibrations();
    void WriteIOSetup();
    void writeOutputLevels(bool analog);

    // Options.
    QButtonGroup *m_inOut = nullptr;
    QButtonGroup *m_inputType = nullptr;
    QButtonGroup *m_input = nullptr;
    QButtonGroup *m_analogType = nullptr;
    QButtonGroup *m_polarity = nullptr;
    QButtonGroup *m_freqInMode = nullptr;
    QButtonGroup *m_outputType = nullptr;
    QButtonGroup *m_output = nullptr;
    QButtonGroup *m_freqDigMode = nullptr;
    QList<QPair<QButtonGroup *, std::function<void(int)>>> m_handlers;
    QGroupBox *m_frameInputType = nullptr;
    QGroupBox *m_frameFreqDigMode = nullptr;
    QLabel *m_typeAndPolarity = nullptr;

    // Page 3 and 9.
    QComboBox *m_destination = nullptr;
    QList<int> m_destinationTags;
    int m_destinationListFor = -1;
    bool m_destinationChosen = false;
    QComboBox *m_source = nullptr;
    QList<int> m_sourceTags;
    int m_sourceListFor = -1;
    bool m_sourceChosen = false;

    // Page 5.
    QLabel *m_calibrateInstr = nullptr;
    QLabel *m_statusCaption = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_inputStatus = nullptr;
    QLabel *m_labelCal[2] = {};
    CheckedNumberEntry *m_textCal[2] = {};
    QLabel *m_labelActual[2] = {};
    CheckedNumberEntry *m_textActual[2] = {};
    QAbstractButton *m_record[2] = {};
    QCheckBox *m_manual = nullptr;
    QTimer *m_timer = nullptr;

    // Page 6.
    QLabel *m_biasGainIntro = nullptr;
    QLabel *m_biasGainInstr[2] = {};
    QLabel *m_biasGainLabel[2] = {};
    CheckedNumberEntry *m_biasGainText[2] = {};
    QComboBox *m_biasGainCombo[2] = {};
    QLabel *m_biasGainUnits[2] = {};
    QLabel *m_biasGainRange = nullptr;

    // Page 10.
    QLabel *m_outIntro = nullptr;
    QLabel *m_outInstr[2] = {};
    QLabel *m_outLabel[2] = {};
    CheckedNumberEntry *m_outText[2] = {};
    QComboBox *m_outCombo[2] = {};
    QLabel *m_outUnits[2] = {};
    QLabel *m_outRange = nullptr;

    // Page 11.
    QLabel *m_finishText = nullptr;
    QCheckBox *m_save = nullptr;

    int m_ioIndex = 0;
    int m_destinationSelectorTag = 0;
    int m_destinationTag = 0;
    int m_statusTag = 0;
    qint32 m_countMin = 0;
    qint32 m_countMax = 0;
    qint32 m_levelMin = 0;
    qint32 m_levelMax = 0;
    int m_sourceSelectorTag = 0;
    int m_sourceTag = 0;
    int m_biasTag = 0;
    int m_gainTag = 0;
};
