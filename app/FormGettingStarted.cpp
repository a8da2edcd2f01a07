/*
 * Builds the Getting Started window, which shows one tip at a time from the fixed list in
 * tipTexts. The shared TipNumber holds the index of the tip on screen. The constructor clamps it
 * and steps it once through CommandNextTip_Click, so each opening shows the tip after the one
 * stored. Next and Previous step it with wrap-around, and showTip puts the text into LabelTip. The
 * Load on Startup box mirrors the action passed in, and OK, Enter or Esc close the window through
 * unload.
 */
#include "app/FormGettingStarted.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// At its initial 1, the first opening steps to index 2.
qint16 TipNumber = 1;

namespace {
// Index of the last entry of tipTexts, which holds nine tips (0 to 8); it has to change together
// with that list.
constexpr int LastTip = 8;
const QChar Quote = QLatin1Char('"');
}

QStringList FormGettingStarted::tipTexts()
{
    // The order here is the tip numbering, since TipNumber indexes this list directly.
    return {
        QStringLiteral("You can make notes for each individual parameter file. Go to File>Notes and type any "
                       "information about the file that may be needed for future reference. This information "
                       "will be saved with the file."),
        QStringLiteral("V2.1.0 offers new drag and drop linking capability. Simply drag the blue arrow on an "
                       "input or an output block and drop it on the TAG of the desired parameter. To undo the "
                       "link, simply right click on the blue arrow and select REMOVE LINK. Internal links may "
                       "also be added by simply dragging the source TAG label to the desired destination TAG label."),
        QStringLiteral("An easy way to check what has been changed in the Orvanta is to go to ") + Quote
            + QStringLiteral("Tools>List Parameters Changed From Defaults") + Quote
            + QStringLiteral(" on the menu bar. This will tell you the current setting of the parameter, the "
                             "factory default for the parameter, and also if it is a Read Only or an Inhibit "
                             "Change while Running (ICR) parameter."),
        QStringLiteral("You can change parameter values from the block screens, but you can also change parameter "
                       "values from the ") + Quote + QStringLiteral("List All Parameters") + Quote
            + QStringLiteral(" and ") + Quote + QStringLiteral("List Parameters Changed From Default") + Quote
            + QStringLiteral(" menu selections by clicking on the parameter to change. A select value window will "
                             "pop up allowing you to change the setting."),
        QStringLiteral("To keep an eye on a few parameters while the drive runs, open a watch window with "
                       "Tools>Watch Window>New and add the parameters you want to follow. Save the watch window "
                       "and open it again the next time you use the program. You can change parameter values in "
                       "a watch window just as in the \"List All Parameters\" screen."),
        QStringLiteral("Click the ") + Quote + QStringLiteral("I/O Tutorant") + Quote
            + QStringLiteral(" button on any Input or Output block for aid in setting up I/O."),
        QStringLiteral("When viewing an individual block, the number in parentheses beside the parameter box label "
                       "is the tag number of the parameter. This number can be used to quickly locate the "
                       "parameter in a drop down list when configuring links between blocks."),
        QStringLiteral("A link can be set up between an input block and another parameter by clicking on the "
                       "Destination box, choosing the destination from the pop up window, and clicking OK. The "
                       "Destination box will now display the tag number of the selected parameter. The text "
                       "inside the output parameter will be blue and the label will reflect the name and tag "
                       "number of the selected parameter."),
        QStringLiteral("To remove a link between a destination parameter and another parameter, click on the "
                       "Destination box, choose Trash (parameter 0) from the pop up window and click OK. The "
                       "Destination block and the output parameter box will both display 0, and the text inside "
                       "the output parameter box will turn black. The label for the output box will change to "
                       "(0) Trash to show that there is no connection."),
    };
}

FormGettingStarted::FormGettingStarted(QAction *showTipsOnStartup, QWidget *parent)
    : QWidget(parent, parent ? Qt::Window : Qt::WindowFlags()), m_showTips(showTipsOnStartup)
{
    setObjectName(QStringLiteral("FormGettingStarted"));
    setWindowTitle(QStringLiteral("Getting Started"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *panel = new QFrame(this);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(palette);
    panel->setFrameShape(QFrame::StyledPanel);
    auto *picture = new QLabel(panel);
    // The style's standard information icon, scaled to 32 by 32.
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    Label1 = new QLabel(QStringLiteral("Getting Started..."), panel);
    QFont heading = Label1->font();
    heading.setBold(true);
    // The heading is bold and 1.3 times the label's normal point size.
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    Label1->setFont(heading);
    LabelTip = new QLabel(panel);
    LabelTip->setWordWrap(true);
    LabelTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelTip->setMinimumSize(320, 140);
    auto *panelLayout = new QGridLayout(panel);
    panelLayout->addWidget(picture, 0, 0);
    panelLayout->addWidget(Label1, 0, 1);
    panelLayout->addWidget(LabelTip, 1, 0, 1, 2);
    panelLayout->setColumnStretch(1, 1);
    panelLayout->setRowStretch(1, 1);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    CommandNextTip = new QPushButton(QStringLiteral("Next Tip"), this);
    CommandPreviousTip = new QPushButton(QStringLiteral("Previous Tip"), this);
    chkLoadOnStartup = new QCheckBox(QStringLiteral("&Load on Startup"), this);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(CommandNextTip);
    buttons->addWidget(CommandPreviousTip);
    buttons->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(panel, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(chkLoadOnStartup);

    TipTexts = tipTexts();
    // Without an action the box starts unchecked, and clicking it changes nothing outside this
    // window.
    chkLoadOnStartup->setChecked(m_showTips && m_showTips->isChecked());
    // A stored number below the first tip starts over at the first one.
    if (TipNumber < -1)
        TipNumber = -1;

    connect(cmdOK, &QPushButton::clicked, this, &FormGettingStarted::unload);
    connect(CommandNextTip, &QPushButton::clicked, this, &FormGettingStarted::CommandNextTip_Click);
    connect(CommandPreviousTip, &QPushButton::clicked, this, &FormGettingStarted::CommandPreviousTip_Click);
    // clicked fires only on user clicks, not on the setChecked above, so opening the window never
    // writes back to the action.
    connect(chkLoadOnStartup, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_showTips)
            m_showTips->setChecked(checked);
    });

    // Advances from the stored number: -1 becomes 0, a stored 1 shows index 2, and 8 or any larger
    // number wraps to the first tip, 0.
    CommandNextTip_Click();
}

void FormGettingStarted::CommandNextTip_Click()
{
    ++TipNumber;
    // Past the last tip wraps to the first: 8 becomes 9, then 0.
    if (TipNumber > LastTip)
        TipNumber = 0;
    showTip();
}

void FormGettingStarted::CommandPreviousTip_Click()
{
    --TipNumber;
    // Before the first tip wraps to the last: 0 becomes -1, then 8.
    if (TipNumber < 0)
        TipNumber = LastTip;
    showTip();
}

void FormGettingStarted::showTip()
{
    // QStringList::value gives an empty string for an index outside the list, so an out-of-range
    // TipNumber blanks the label instead of failing.
    LabelTip->setText(TipTexts.value(TipNumber));
}

void FormGettingStarted::unload()
{
    // When the form sits inside an MDI sub-window, that sub-window is closed rather than the form
    // alone; otherwise the form closes and deletes itself.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void FormGettingStarted::keyPressEvent(QKeyEvent *event)
{
    // OK is both the default and the cancel button.
    if (event->modifiers() == Qt::NoModifier
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape)) {
        // Only unmodified keys count, so Shift+Enter and similar combinations go on to QWidget.
        unload();
        return;
    }
    QWidget::keyPressEvent(event);
}
