/*
 * A checkout page widget built wholly from a CheckoutPageDescription. The constructor lays out one
 * grid per column, a group box per frame, an exclusive radio group per option group, and a label
 * and value box per row, with Label1 and Text1 indexed in row order. Form_Load must follow
 * construction: it loads the preset, finishes the labels, fills empty lines, starts the 500 ms
 * refresh and makes the first selections. RefreshScreen copies each row's view from the current
 * device. eventFilter turns clicks and Enter into editRow or closePage. closeEvent runs the unload
 * hook only once.
 */
#include "checkout/CheckoutPage.h"

#include "blocks/BlockRowView.h"
#include "checkout/CheckoutPresetFile.h"
#include "checkout/FormCheckOutMain.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "ui/WindowHost.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Rows in a frame stand below the frame's options.
constexpr int FramedRowLine = 50;

// bgr is packed as 0x00BBGGRR, so 0x0000FF gives red. The disabled text colour is set the same, so
// a disabled box shows it too.
void setTextColor(QWidget *w, quint32 bgr)
{
    const QColor c(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    // RefreshScreen calls this for every row twice a second, so an unchanged colour makes no
    // palette change.
    if (w->palette().color(QPalette::Text) == c)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::Disabled, QPalette::Text, c);
    w->setPalette(p);
}

} // namespace

CheckoutRowDescription CheckoutRowDescription::in(const char *frameName) const
{
    CheckoutRowDescription r = *this;
    r.frame = QLatin1String(frameName);
    return r;
}

CheckoutRowDescription CheckoutRowDescription::nameAfterBox() const
{
    CheckoutRowDescription r = *this;
    r.labelAfter = true;
    return r;
}

CheckoutRowDescription CheckoutRowDescription::typed() const
{
    CheckoutRowDescription r = *this;
    r.typing = true;
    return r;
}

// The first row of that name, or -1 when there is none.
int CheckoutPageDescription::rowIndex(const QString &name) const
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).name == name)
            return i;
    return -1;
}

CheckoutPage::CheckoutPage(const CheckoutPageDescription &desc, WindowHost &host, QWidget *parent)
    : QWidget(parent), m_desc(desc), m_host(host)
{
    setObjectName(desc.formName);
    setWindowTitle(desc.caption);
    setAttribute(Qt::WA_DeleteOnClose);

    auto *outer = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    body->setSpacing(18);
    outer->addLayout(body);
    // The number of columns is the highest column of any row or frame, plus one, and at least 1.
    // The frequency output frame in column 2 gives 3 grids.
    int columns = 1;
    for (const CheckoutRowDescription &r : desc.rows)
        columns = qMax(columns, r.column + 1);
    for (const CheckoutFrameDescription &f : desc.frames)
        columns = qMax(columns, f.column + 1);
    for (int c = 0; c < columns; ++c) {
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(4);
        auto *column = new QVBoxLayout;
        column->addLayout(grid);
        // The stretch below each grid keeps its lines at the top of the column.
        column->addStretch();
        body->addLayout(column);
        m_columns << grid;
    }

    for (const CheckoutFrameDescription &f : desc.frames) {
        auto *box = new QGroupBox(f.caption, this);
        box->setObjectName(f.name);
        auto *grid = new QGridLayout(box);
        grid->setHorizontalSpacing(6);
        // The frame spans the label, box and third grid column at its line.
        m_columns[f.column]->addWidget(box, f.line, 0, 1, 3);
        m_frames.insert(f.name, box);
        m_frameGrids.insert(f.name, grid);
    }

    for (int g = 0; g < desc.optionGroups.size(); ++g) {
        const CheckoutOptionGroupDescription &group = desc.optionGroups.at(g);
        // This is null for a frame the page lacks. The options are then parented to the page and
        // left unplaced.
        QGroupBox *box = m_frames.value(group.frame);
        auto *exclusive = new QButtonGroup(this);
        QVector<QRadioButton *> options;
        for (int k = 0; k < group.captions.size(); ++k) {
            auto *option = new QRadioButton(group.captions.at(k), box ? static_cast<QWidget *>(box) : this);
            // For example, OptionLevel with first 5 names its options OptionLevel(5) upward.
            option->setObjectName(QStringLiteral("%1(%2)").arg(group.optionName).arg(group.first + k));
            exclusive->addButton(option);
            if (box)
                m_frameGrids.value(group.frame)->addWidget(option, k, 0);
            // g and k are captured by value, so each button selects its own option.
            connect(option, &QRadioButton::clicked, this, [this, g, k] { selectOption(g, k); });
            options << option;
        }
        m_options << options;
    }

    // One state per row, 0 until the first refresh.
    m_states.fill(0, int(desc.rows.size()));
    for (int i = 0; i < desc.rows.size(); ++i) {
        const CheckoutRowDescription &r = desc.rows.at(i);
        auto *label = new QLabel(r.caption, this);
        label->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *value = new QLineEdit(this);
        value->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        value->setAlignment(Qt::AlignRight);
        // Only rows marked typed can be typed into.
        value->setReadOnly(!r.typing);
        value->setMinimumWidth(100);
        value->setMaximumWidth(130);
        QGridLayout *grid = r.frame.isEmpty() ? m_columns[r.column] : m_frameGrids.value(r.frame);
        const int line = r.frame.isEmpty() ? r.line : FramedRowLine + r.line;
        if (grid) {
            if (!r.frame.isEmpty()) {
                // Reparented so the label and box move and show with their frame.
                label->setParent(m_frames.value(r.frame));
                value->setParent(m_frames.value(r.frame));
            }
            // With the name after the box, the box takes grid column 0 and the left-aligned label
            // takes column 1.
            if (r.labelAfter) {
                label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                grid->addWidget(value, line, 0);
                grid->addWidget(label, line, 1);
            } else {
                grid->addWidget(label, line, 0);
                grid->addWidget(value, line, 1);
            }
        }
        Label1 << label;
        Text1 << value;
    }

    // Lines stand level across the columns, an empty line included (see
    // fillEmptyLines).
    for (const CheckoutRowDescription &r : desc.rows)
        if (r.frame.isEmpty())
            m_lastLine = qMax(m_lastLine, r.line);
    if (!Text1.isEmpty())
        for (QGridLayout *grid : m_columns)
            for (int line = 0; line <= m_lastLine; ++line)
                grid->setRowMinimumHeight(line, Text1.first()->sizeHint().height());

    if (!desc.instructionName.isEmpty()) {
        Instructions = new QLabel(desc.instructions, this);
        Instructions->setObjectName(desc.instructionName);
        Instructions->setWordWrap(true);
        Instructions->setMinimumWidth(360);
        outer->addWidget(Instructions);
    }
    CommandClose = new QPushButton(QStringLiteral("Close"), this);
    CommandClose->setObjectName(QStringLiteral("CommandClose"));
    connect(CommandClose, &QPushButton::clicked, this, &CheckoutPage::closePage);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CommandClose);
    outer->addLayout(buttons);
    // The page is sized to its layout's hint and cannot be resized.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // Started by Form_Load, not here.
    TimerUpdateScreen.setInterval(500);
    connect(&TimerUpdateScreen, &QTimer::timeout, this, &CheckoutPage::RefreshScreen);
}

QGridLayout *CheckoutPage::columnGrid(int column)
{
    // Null for a column the page doesn't have.
    return m_columns.value(column);
}

QGridLayout *CheckoutPage::frameGrid(const QString &name)
{
    return m_frameGrids.value(name);
}

void CheckoutPage::fillEmptyLines()
{
    // A grid leaves out the spacing above a line that holds nothing, which
    // would lift the lines below it in that column: an empty line gets a
    // placeholder as high as a value box. (Run once the page has placed its
    // own controls too.)
    if (Text1.isEmpty())
        return;
    for (QGridLayout *grid : m_columns)
        for (int line = 0; line <= m_lastLine; ++line) {
            bool empty = true;
            // A line is empty only when none of its grid columns holds an item.
            for (int c = 0; c < grid->columnCount() && empty; ++c)
                empty = !grid->itemAtPosition(line, c);
            if (!empty)
                continue;
            auto *placeholder = new QWidget(this);
            // Zero width, so it adds height without taking room.
            placeholder->setFixedSize(0, Text1.first()->sizeHint().height());
            grid->addWidget(placeholder, line, 0);
        }
}

ClassOrvanta *CheckoutPage::device() const
{
    return m_host.currentDevice();
}

int CheckoutPage::row(const QString &name) const
{
    const int i = m_desc.rowIndex(name);
    // A name the page lacks stops the program.
    if (i < 0)
        qFatal("%s has no row named \"%s\"", qPrintable(m_desc.formName), qPrintable(name));
    return i;
}

QLabel *CheckoutPage::label(const QString &name) const
{
    return Label1.at(row(name));
}

QLineEdit *CheckoutPage::box(const QString &name) const
{
    return Text1.at(row(name));
}

int CheckoutPage::tag(const QString &name) const
{
    return m_desc.rows.at(row(name)).tag;
}

QRadioButton *CheckoutPage::option(int group, int k) const
{
    // Null when either the group or k is out of range.
    return m_options.value(group).value(k);
}

// Runs after construction. Any controls a derived page places before it count when fillEmptyLines
// looks for empty lines.
void CheckoutPage::Form_Load()
{
    // 1. The preset file (a failed load reports itself; the page opens anyway).
    if (!m_desc.presetFile.isEmpty())
        CheckoutPresetFile::load(m_host, m_desc.presetFile + QStringLiteral(".Orva"));
    // 2 and 3. Labels tagged with their parameters: captions and tooltips, once.
    const ClassOrvanta *d = device();
    for (int i = 0; i < m_desc.rows.size(); ++i) {
        const CheckoutRowDescription &r = m_desc.rows.at(i);
        Label1[i]->setProperty("Tag", r.tag);
        if (m_desc.prefixCaptions)
            Label1[i]->setText(BlockRowView::labelCaption(r.tag, r.caption));
        // With no device, the tooltip falls back to "(tag) ".
        Label1[i]->setToolTip(d ? BlockRowView::labelTooltip(*d, r.tag) : QStringLiteral("(%1) ").arg(r.tag));
    }
    fillEmptyLines();
    // 4 and 5. The refresh, and the first test levels, which replace the file's.
    TimerUpdateScreen.start();
    initialSelections();
    RefreshScreen();

    // Click and Enter reach the page from its controls.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

void CheckoutPage::RefreshScreen()
{
    // With no device, the boxes keep their last values.
    ClassOrvanta *d = device();
    if (!d)
        return;
    const ClassOrvantas &texts = Devices::Orva();
    for (int i = 0; i < m_desc.rows.size(); ++i) {
        const BlockRowView v = BlockRowView::of(texts, *d, m_desc.rows.at(i).tag);
        QLineEdit *box = Text1.at(i);
        // Text and tooltip are set only when they change, so unchanged rows are left alone at each
        // tick.
        if (box->text() != v.text)
            box->setText(v.text);
        if (box->toolTip() != v.tooltip)
            box->setToolTip(v.tooltip);
        m_states[i] = v.state;
        // On a value box the "Tag" property holds the row's state. On its label (Form_Load) it
        // holds the tag number.
        box->setProperty("Tag", v.state);
        setTextColor(box, v.valueColor);
    }
    // The derived page's own refresh runs after every row is current.
    refreshOwn(*d);
}

void CheckoutPage::selectOption(int group, int k)
{
    QRadioButton *chosen = option(group, k);
    if (!chosen)
        return;
    // The option is checked here too, so a selection made in code shows just as a click does.
    chosen->setChecked(true);
    const CheckoutOptionGroupDescription &g = m_desc.optionGroups.at(group);
    // A level outside the tag's limits is refused by the device with its
    // message; the option stays selected.
    if (g.tag > 0 && k < g.values.size())
        if (ClassOrvanta *d = device())
            d->setParamValue(g.tag, g.values.at(k));
    optionChosen(group, k);
}

void CheckoutPage::editRow(int row)
{
    ClassOrvanta *d = device();
    if (!d || row < 0 || row >= m_desc.rows.size())
        return;
    const qint32 state = m_states.value(row);
    // Only states 0 and 1 open the editor; higher states are left alone.
    if (state > 1)
        return;
    m_host.EditParamValue(Devices::Orva(), d->Key(), m_desc.rows.at(row).tag);
}

void CheckoutPage::closePage()
{
    // Inside an MDI subwindow the subwindow is closed, so its frame goes with the page.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

bool CheckoutPage::eventFilter(QObject *watched, QEvent *event)
{
    // -1 when the watched object is not one of the value boxes.
    const int row = Text1.indexOf(qobject_cast<QLineEdit *>(watched));
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Another command button takes its own Enter.
            if (qobject_cast<QPushButton *>(watched) || qobject_cast<QToolButton *>(watched))
                return QWidget::eventFilter(watched, event);
            // Where Close is the default, Enter closes the page from any control, a value box
            // included, instead of editing.
            if (m_desc.closeIsDefault) {
                closePage();
                return true;
            }
            if (row >= 0) {
                editRow(row);
                return true;
            }
        }
    } else if (event->type() == QEvent::MouseButtonRelease && row >= 0
               && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        editRow(row);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CheckoutPage::focusInEvent(QFocusEvent *event)
{
    // The focus given to the page (the launcher opening it) goes on to its
    // first control, so that the keys work at once: Enter closes the page
    // where Close is the default.
    QWidget::focusInEvent(event);
    // The walk follows the focus chain from the page until it comes back to it, and focuses the
    // first enabled, visible descendant that takes Tab focus.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
            w->setFocus(event->reason());
            return;
        }
    }
}

void CheckoutPage::showEvent(QShowEvent *event)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        // No maximize button, to match the fixed size.
        sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        sub->layout()->setSizeConstraint(QLayout::SetFixedSize);
    }
    QWidget::showEvent(event);
}

void CheckoutPage::closeEvent(QCloseEvent *event)
{
    // The flag keeps the unload steps to one run when both the subwindow and the page receive a
    // close.
    if (!m_unloaded) {
        m_unloaded = true;
        TimerUpdateScreen.stop();
        unloadOwn();
        // Only pages that set setsButtonState re-enable the launcher's buttons; the Faults page
        // does not.
        if (m_desc.setsButtonState)
            FormCheckOutMain::setButtonState(true);
    }
    QWidget::closeEvent(event);
}
