#pragma once

#include <QDialog>

class ClassOrvanta;
class QPlainTextEdit;
class QPushButton;

// "Notes": edits the notes text of a device (the current one by default).
// Closing always keeps what was typed: when the text was changed, it is
// stored in the device (which marks it modified); otherwise nothing is stored.
class FormNotes : public QDialog
{
    Q_OBJECT
public:
    explicit FormNotes(QWidget *parent = nullptr, ClassOrvanta *device = nullptr);

    static constexpr int MaxLength = 255;
    bool NotesChanged = false;

    QPlainTextEdit *Text1 = nullptr;
    QPushButton *CommandClose = nullptr;
    QPushButton *CommandHelp = nullptr;

    static constexpr const char *HelpTopic = "Notes.htm";

    void done(int result) override;

private:
    void textChanged();
    ClassOrvanta *m_device = nullptr;
    bool m_stored = false;
    int m_insertEnd = 0;   // where the last change of the text ended
    int m_inserted = 0;    // how many characters it put in
};
