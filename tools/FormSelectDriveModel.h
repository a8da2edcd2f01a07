#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

// "Select Drive Model": sets the model (TagDriveModel) of the current device. OK
// stores the chosen code through ParamValue (limits checked, device marked
// modified, rules run) and accepts; Cancel or the close box rejects without a
// change. Modal callers use exec(); the one modeless caller sets
// Qt::WA_DeleteOnClose and show()s it, and may watch finished().
class FormSelectDriveModel : public QDialog
{
    Q_OBJECT
public:
    explicit FormSelectDriveModel(QWidget *parent = nullptr);

    QComboBox *ComboModels = nullptr;
    QPushButton *CommandOK = nullptr;
    QPushButton *CommandCancel = nullptr;
    QPushButton *CommandHelp = nullptr;

    static constexpr const char *HelpTopic = "Select Drive Model.htm";

protected:
    void keyPressEvent(QKeyEvent *event) override;   // Esc does nothing

private:
    void CommandOK_Click();
};
