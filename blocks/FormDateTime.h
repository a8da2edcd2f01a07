#pragma once

#include "blocks/BlockWindow.h"

#include <QDateTime>
#include <functional>

class QLabel;
class QPushButton;

// The drive's real-time clock field by field and as a readable date and
// time, beside the PC's date and time; "Set to System" copies the PC's clock
// into the drive clock. The rows take no part in linking.
class FormDateTime : public BlockWindow
{
    Q_OBJECT
public:
    FormDateTime(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent = nullptr);

    // The PC's clock; a test gives it a fixed instant.
    std::function<QDateTime()> systemClock = [] { return QDateTime::currentDateTime(); };

    // "Wednesday, 3/14/07" and "10:22:05 AM", the PC's forms.
    static QString systemDateText(const QDate &date);
    static QString systemTimeText(const QTime &time);

    void CommandSet_Click();

    QLabel *LabelDriveDate = nullptr;
    QLabel *LabelDriveTime = nullptr;
    QLabel *LabelSystemDate = nullptr;
    QLabel *LabelSystemTime = nullptr;
    QPushButton *CommandSet = nullptr;

protected:
    void layoutControls() override;
    void refreshOwn(ClassOrvanta &device) override;

private:
    QLabel *m_driveHeading = nullptr;
    QLabel *m_systemHeading = nullptr;
};
