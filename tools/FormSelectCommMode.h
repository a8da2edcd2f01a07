#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The start-up question "Select Comm Mode": online, or offline with the drive
// model to emulate. It has no close box and no Cancel; OK (Enter) hides it and
// ends exec(). The caller then reads OptionSerialCommMode(0)->isChecked()
// (true: Online) and deletes the dialog. With Offline chosen, OK has stored
// the chosen model code into TagDriveModel of the current device through
// ParamUpdate, so the device is not marked modified. It never opens a port.
class FormSelectCommMode : public QDialog
{
    Q_OBJECT
public:
    explicit FormSelectCommMode(QWidget *parent = nullptr);

    // 0 "&Online", 1 "O&ffline".
    QRadioButton *OptionSerialCommMode(int index) const;
    bool onlineChosen() const;

    QComboBox *ComboModels = nullptr;
    QPushButton *CommandOK = nullptr;
    QPushButton *CommandHelp = nullptr;

    static constexpr const char *HelpTopic = "Select Comm Mode.htm";

public slots:
    void reject() override;   // Esc and the window manager's close do nothing

private:
    void modeChanged();
    void CommandOK_Click();

    QRadioButton *m_options[2] = {nullptr, nullptr};
    QLabel *m_label = nullptr;
};
