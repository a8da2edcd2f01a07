#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

// "Color Settings": edits the text colours of parameter states 0 to 4
// (StateColors). Nothing reaches StateColors before Apply or OK; Cancel keeps
// what was applied before. Windows showing values read StateColors at each
// refresh; colorsApplied() lets the main window refresh them at once.
class FormColorSettings : public QDialog
{
    Q_OBJECT
public:
    explicit FormColorSettings(QWidget *parent = nullptr);

    static constexpr int StateCount = 5;

    // The colour a swatch shows now (0x00BBGGRR).
    quint32 swatchColor(int index) const { return m_colors[index]; }
    // A click on swatch i: asks for a colour, starting from the swatch's.
    void Image1_Click(int index);
    void CommandApply_Click();
    void CommandDefault_Click();

    // Asks the user for a colour; returns false when cancelled. Tests replace
    // it; the default shows the system's colour dialog.
    using ColorChooser = std::function<bool(quint32 &color, QWidget *parent)>;
    static void setColorChooser(ColorChooser chooser);

    QLabel *LabelTypes[StateCount] = {};
    QPushButton *Shape1[StateCount] = {};   // the swatch, clickable
    QPushButton *CommandOK = nullptr;
    QPushButton *CommandCancel = nullptr;
    QPushButton *CommandApply = nullptr;
    QPushButton *CommandDefault = nullptr;
    QPushButton *CommandHelp = nullptr;

    static constexpr const char *HelpTopic = "Color Settings.htm";

signals:
    void colorsApplied();

protected:
    void keyPressEvent(QKeyEvent *event) override;   // Esc does not close

private:
    void setSwatch(int index, quint32 color);
    quint32 m_colors[StateCount] = {};
};
