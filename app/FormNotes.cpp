/*
 * Builds the notes editor for one device. The device's notes are loaded into a plain text box, and
 * textChanged marks them changed and keeps the text within MaxLength characters. done stores the
 * text back into the device once, when the dialog ends through Close, the close box or Esc.
 */
#include "app/FormNotes.h"

#include "model/Devices.h"
#include "platform/gui/DialogFrame.h"
#include "ui/ClassMyHtmlHelp.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

FormNotes::FormNotes(QWidget *parent, ClassOrvanta *device)
    : QDialog(parent),
      m_device(device ? device : CurrentOrva())
{
    setObjectName(QStringLiteral("FormNotes"));
    setWindowTitle(QStringLiteral("Notes"));

    Text1 = new QPlainTextEdit(this);
    Text1->setToolTip(QStringLiteral("Notes"));
    Text1->setTabChangesFocus(true);
    Text1->setMinimumSize(360, 180);
    CommandClose = new QPushButton(QStringLiteral("Close"), this);
    CommandClose->setToolTip(QStringLiteral("Close window and accept current settings"));
    CommandClose->setAutoDefault(false);
    CommandHelp = new QPushButton(QStringLiteral("Help"), this);
    CommandHelp->setToolTip(QStringLiteral("Show help"));
    CommandHelp->setAutoDefault(false);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(CommandClose);
    buttons->addWidget(CommandHelp);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(Text1, 1);
    layout->addLayout(buttons);
    DialogFrame::apply(this, DialogFrame::WithCloseBox);

    // Filling the box is not an edit: the box is disabled meanwhile.
    NotesChanged = false;
    Text1->setEnabled(false);
    Text1->setPlainText(m_device ? m_device->Notes() : QString());
    Text1->setEnabled(true);

    connect(Text1->document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        // Remembers where the latest edit ended and how many characters it added, for the length
        // check in textChanged.
        m_insertEnd = position + added;
        m_inserted = added;
    });
    connect(Text1, &QPlainTextEdit::textChanged, this, &FormNotes::textChanged);
    connect(CommandClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(CommandHelp, &QPushButton::clicked, this, [this] { ShowHelpTopic(this, QLatin1String(HelpTopic)); });
    InstallHelpKey(this, QLatin1String(HelpTopic));
}

void FormNotes::textChanged()
{
    if (!Text1->isEnabled())
        return;
    NotesChanged = true;
    const QString text = Text1->toPlainText();
    const int excess = int(text.size()) - MaxLength;
    if (excess > 0) {
        // Typing stops at the limit, as in a box with a maximum length: what
        // was just typed or pasted is refused where it went in (as much of it
        // as does not fit); the text already there stays whole.
        const int end = qMin(m_insertEnd, int(text.size()));
        const int cut = qMin(excess, qMin(m_inserted, end));
        // Blocking Text1 keeps these removals from re-entering textChanged; the document still
        // reports them to the contentsChange handler.
        QSignalBlocker block(Text1);
        QTextCursor cursor = Text1->textCursor();
        if (cut > 0) {
            cursor.setPosition(end - cut);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        // When more is over than was just added, as when the loaded notes already exceed
        // MaxLength, everything past MaxLength is cut too and the cursor is kept within the limit.
        if (excess > cut) {
            cursor.setPosition(MaxLength);
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            cursor.setPosition(qMin(end - cut, MaxLength));
        }
        Text1->setTextCursor(cursor);
    }
}

void FormNotes::done(int result)
{
    // m_stored makes the store happen only once, even if done runs again.
    if (!m_stored) {
        m_stored = true;
        if (NotesChanged && m_device)
            m_device->setNotes(Text1->toPlainText());
    }
    QDialog::done(result);
}
