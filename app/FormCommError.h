#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// "Communications Error": tells the user about a failed exchange with a
// drive. Shown modeless by the main window, which keeps the one-at-a-time
// flag (DisplayingCommError) and clears it on closed(). Close deletes the
// window. No close box; where the window manager draws one all the same,
// closing acts as Close.
class FormCommError : public QDialog
{
    Q_OBJECT
public:
    explicit FormCommError(QWidget *parent = nullptr);

    // The message for a device's failure, lines joined by CR LF.
    static QString messageText(const QString &deviceName, int networkAddress,
                               const QString &stateDesc, const QString &exceptionDesc);

    void setText(const QString &text);
    QString text() const;

    QPlainTextEdit *Text1 = nullptr;
    QPushButton *CommandClose = nullptr;
    QPushButton *CommandHelp = nullptr;

    static constexpr const char *HelpTopic = "Communications Error.htm";

signals:
    // The user closed the window (emitted once, before it is deleted).
    void closed();

public slots:
    void reject() override;   // Esc does nothing

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void CommandClose_Click();
    bool m_closing = false;
};
