#pragma once

#include "blocks/BlockWindow.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The drive's fault handling: the fault reset parameters, the present and
// latched fault words, the history of the last five faults as text, Clear
// Fault and, in checkout mode, Clear Fault Log.
class FormFaultLog : public BlockWindow
{
    Q_OBJECT
public:
    FormFaultLog(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent = nullptr);

    // The message of Clear Fault Log while a fault is present.
    static QString RefusalText();

    // The names of the set fault bits 0 to 10, each followed by ", ", from
    // bit 0 up; "None, " when none of them is set.
    static QString GetFault(qint32 FaultCode);
    // One history record of the current device, from its first tag: the
    // faults, the weekday, the date and the time of its time stamp.
    QString GetFaultData(qint32 Fault) const;
    // The five records, the most recent first, each line ended by CR LF.
    QString FaultHistoryText() const;

    void CommandClearFault_Click();
    void CommandClearFaultLog_Click();

    QPlainTextEdit *TextFaultLog = nullptr;
    QLabel *LabelMostRecent = nullptr;
    QLabel *LabelOldest = nullptr;
    QPushButton *CommandClearFault = nullptr;
    QPushButton *CommandClearFaultLog = nullptr;

protected:
    void layoutControls() override;
    void refreshOwn(ClassOrvanta &device) override;
};
