/*
 * Builds the colour settings dialog: one clickable swatch per parameter state beside its caption,
 * plus OK, Cancel, Apply, Default and Help. Swatch colours are edited in a private working copy,
 * m_colors, which starts from StateColors. A swatch click asks the shared chooser for a colour,
 * and Default loads DefaultStateColors into the copy. Only CommandApply_Click copies m_colors into
 * StateColors and emits colorsApplied; OK runs it before accepting, so Cancel leaves StateColors
 * as last applied. Any change to the copy enables Apply, and applying disables it again.
 */
#include "app/FormColorSettings.h"

#include "model/Global.h"
#include "platform/gui/DialogFrame.h"
#include "ui/ClassMyHtmlHelp.h"

#include <QColor>
#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Colours are kept as 0x00BBGGRR.
QColor toQColor(quint32 c)
{
    // Unpacks the low byte as red, the next byte as green and the third as blue, ignoring the top
    // byte; for example 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

quint32 fromQColor(const QColor &c)
{
    // Inverse of toQColor, with the top byte always zero: red 0x00, green 0x80, blue 0xFF packs
    // back to 0x00FF8000.
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

FormColorSettings::ColorChooser &chooser()
{
    // A function-local static, so there is one chooser for the whole program, built on first use.
    // It opens a colour dialog seeded with the current colour and writes the pick into color only
    // on Accept, so a cancel leaves the caller's value untouched.
    static FormColorSettings::ColorChooser chooser = [](quint32 &color, QWidget *parent) {
        QColorDialog dialog(toQColor(color), parent);
        DialogFrame::apply(&dialog, DialogFrame::WithCloseBox, DialogFrame::OwnFixedSize);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        color = fromQColor(dialog.selectedColor());
        return true;
    };
    return chooser;
}

} // namespace

void FormColorSettings::setColorChooser(ColorChooser c)
{
    // Replaces the shared chooser for every dialog, open now or created later; an empty function
    // makes swatch clicks do nothing.
    chooser() = std::move(c);
}

FormColorSettings::FormColorSettings(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormColorSettings"));
    setWindowTitle(QStringLiteral("Color Settings"));
    // The state colours are initialised unless both lists already hold more than StateCount
    // entries, so the reads by index below have data.
    if (StateColors.size() <= StateCount || DefaultStateColors.size() <= StateCount)
        InitStateColors();

    static const char *captions[StateCount] = {
        "Read/Write Parameters", "ICR-Read/Write Parameters", "ICR-Read Only Parameters",
        "Read Only Parameters", "Linked Destination Parameters"};
    static const char *tips[StateCount] = {
        "Parameters that can be modified at any time",
        "Parameters that can be modified while drive is not running",
        "Parameters that can be modified while drive is not running",
        "Parameters that can only be viewed",
        "Parameters that are being written to by an input or a link"};

    auto *rows = new QGridLayout;
    for (int i = 0; i < StateCount; ++i) {
        LabelTypes[i] = new QLabel(QLatin1String(captions[i]), this);
        LabelTypes[i]->setToolTip(QLatin1String(tips[i]));
        LabelTypes[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Shape1[i] = new QPushButton(this);
        Shape1[i]->setObjectName(QStringLiteral("Shape1_%1").arg(i));
        Shape1[i]->setFixedSize(24, 24);
        Shape1[i]->setAutoDefault(false);
        Shape1[i]->setFocusPolicy(Qt::NoFocus);
        rows->addWidget(LabelTypes[i], i, 0);
        rows->addWidget(Shape1[i], i, 1);
        // Each lambda captures its own row index, so one handler serves all swatches.
        connect(Shape1[i], &QPushButton::clicked, this, [this, i] { Image1_Click(i); });
        // setSwatch also fills m_colors, so the working copy starts equal to what is applied now.
        setSwatch(i, StateColors.value(i));
    }

    CommandOK = new QPushButton(QStringLiteral("OK"), this);
    CommandOK->setToolTip(QStringLiteral("Accept current settings and close window"));
    CommandOK->setDefault(true);
    CommandCancel = new QPushButton(QStringLiteral("Cancel"), this);
    CommandCancel->setToolTip(QStringLiteral("Close window and discard changes"));
    CommandApply = new QPushButton(QStringLiteral("&Apply"), this);
    CommandApply->setToolTip(QStringLiteral("Apply current color settings"));
    CommandDefault = new QPushButton(QStringLiteral("&Default"), this);
    CommandDefault->setToolTip(QStringLiteral("Set colors settings to default"));
    CommandHelp = new QPushButton(QStringLiteral("Help"), this);
    CommandHelp->setToolTip(QStringLiteral("Show help"));
    for (QPushButton *b : {CommandCancel, CommandApply, CommandDefault, CommandHelp})
        b->setAutoDefault(false);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {CommandOK, CommandCancel, CommandApply, CommandDefault, CommandHelp})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(rows);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    DialogFrame::apply(this, DialogFrame::WithCloseBox);

    // Nothing differs from StateColors yet; a swatch change or Default enables Apply.
    CommandApply->setEnabled(false);

    connect(CommandOK, &QPushButton::clicked, this, [this] {
        // OK applies even while Apply is disabled, so every OK writes StateColors and emits
        // colorsApplied.
        CommandApply_Click();
        accept();
    });
    connect(CommandCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(CommandApply, &QPushButton::clicked, this, &FormColorSettings::CommandApply_Click);
    connect(CommandDefault, &QPushButton::clicked, this, &FormColorSettings::CommandDefault_Click);
    connect(CommandHelp, &QPushButton::clicked, this, [this] { ShowHelpTopic(this, QLatin1String(HelpTopic)); });
    InstallHelpKey(this, QLatin1String(HelpTopic));
}

void FormColorSettings::setSwatch(int index, quint32 color)
{
    // m_colors is the working copy read by swatchColor and CommandApply_Click; the button's style
    // sheet only displays it.
    m_colors[index] = color;
    Shape1[index]->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black;")
                                     .arg(toQColor(color).name()));
}

void FormColorSettings::Image1_Click(int index)
{
    // Indexes outside 0 to StateCount-1 are ignored, since the arrays hold exactly StateCount
    // entries.
    if (index < 0 || index >= StateCount)
        return;
    quint32 color = m_colors[index];
    // An empty chooser or a cancelled choice leaves both the swatch and Apply as they were.
    if (!chooser() || !chooser()(color, this))
        return;
    setSwatch(index, color);
    CommandApply->setEnabled(true);
}

void FormColorSettings::CommandDefault_Click()
{
    for (int i = 0; i < StateCount; ++i)
        setSwatch(i, DefaultStateColors.value(i));
    CommandApply->setEnabled(true);
}

void FormColorSettings::CommandApply_Click()
{
    for (int i = 0; i < StateCount; ++i)
        StateColors[i] = m_colors[i];
    CommandApply->setEnabled(false);
    emit colorsApplied();
}

void FormColorSettings::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Accepting Esc here keeps it from reaching QDialog, which would reject and close the
        // dialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
