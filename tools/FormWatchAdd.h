#pragma once

#include <QDialog>

class FormWatch;
class WindowHost;
class QLineEdit;
class QPushButton;

// "Add to Watch Window": adds parameters of the current device to a watch
// window by tag, one Add at a time; the dialog stays open so that further
// rows can be added. The description is filled in with the parameter's name
// as the tag is typed and may be changed before Add.
class FormWatchAdd : public QDialog
{
    Q_OBJECT
public:
    explicit FormWatchAdd(WindowHost &host, QWidget *parent = nullptr);

    // The watch window that receives the rows; set before the dialog is shown.
    FormWatch *ParentFrm = nullptr;

    QLineEdit *TextTag = nullptr;
    QLineEdit *TextDescription = nullptr;
    QPushButton *CommandAdd = nullptr;
    QPushButton *CommandClose = nullptr;
    QPushButton *CommandHelp = nullptr;

    void CommandAdd_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int tagCount() const;
    void TextTag_Change();
    void ShowTagRangeError(int count);

    WindowHost &m_host;
};
