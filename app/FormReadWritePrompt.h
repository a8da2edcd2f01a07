#pragma once

#include <QDialog>

class QToolBar;

// The question the online engine asks for each enabled drive when going
// online: read the drive's parameters, write ours to it, or cancel. Its
// caption is the program title; its three big buttons are its only content.
// A click sets OptionSelected and hides the dialog (ending exec()); the caller
// reads OptionSelected and deletes it. No close box; Esc does nothing. Where
// the window manager draws a close box all the same, closing answers Cancel.
// Read has the focus: Return answers Read, Tab moves to the other buttons.
class FormReadWritePrompt : public QDialog
{
    Q_OBJECT
public:
    enum Option : qint16 { Read = 0, Write = 1, Cancel = 2 };

    explicit FormReadWritePrompt(QWidget *parent = nullptr);

    qint16 OptionSelected = 0;
    QToolBar *Toolbar1 = nullptr;

    // The buttons' keys: "Read", "Write", "Cancel".
    void Toolbar1_ButtonClick(const QString &key);

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};
