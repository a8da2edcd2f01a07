#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

// "Update Version Notice": a drive has more parameters than this program's
// table. The check box mirrors the main window's
// InhibitDisplayOfVersionConflicts: each click reports the new state through
// inhibitChanged(); the caller may also read InhibitDisplayOfVersionConflicts()
// after exec(). OK (Enter, Esc) closes it.
class FormVersionConflict : public QDialog
{
    Q_OBJECT
public:
    FormVersionConflict(int paramCountSoftware, bool inhibit, QWidget *parent = nullptr);

    bool InhibitDisplayOfVersionConflicts() const { return m_inhibit; }
    static QString noticeText(int paramCountSoftware);

    QLabel *Label1 = nullptr;
    QCheckBox *chkDontDisplayAgain = nullptr;
    QPushButton *cmdOK = nullptr;

signals:
    void inhibitChanged(bool inhibit);

private:
    bool m_inhibit = false;
};
