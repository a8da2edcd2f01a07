/*
 * Builds a block window from its description: per row a name label and a read-only value box, plus
 * an optional link icon, switch pictures, and Help, Close and optional I/O Tutorant buttons. The
 * constructor fixes each row's tag, installs the window as event filter on itself and every child,
 * and starts a 500 ms timer. Each tick, RefreshBlockValues redraws every row from the host's
 * current device through BlockRowView and LinkLabelView, then calls the subclass hook refreshOwn.
 * Layout waits for the first show, where the virtual layoutControls reaches a subclass's override,
 * which it would not from the constructor. eventFilter sends F1 to help, clicks and Enter on value
 * boxes to the value-entry dialog, and mouse and drag events on labels and the link icon to
 * ParamLinks.
 */
#include "blocks/BlockWindow.h"

#include "blocks/BlockDiagram.h"
#include "blocks/BlockRowView.h"
#include "blocks/SwitchPicture.h"
#include "blocks/ValueBoxStyle.h"
#include "model/ClassOrvanta.h"
#include "model/Devices.h"
#include "model/ParamState.h"
#include "ui/EditParamValue.h"
#include "ui/FormCatalog.h"
#include "ui/ParameterDrag.h"
#include "ui/WindowHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Unpacks a 0x00BBGGRR value: the low byte is red, the next green, the third blue, and the top
// byte is dropped. Example: 0x000000FF gives red 255, green 0, blue 0.
QColor colorOf(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Returns early when the colour already matches, so a refresh tick that changes nothing sets no
// new palette.
void setTextColor(QWidget *w, QPalette::ColorRole role, quint32 bgr)
{
    const QColor c = colorOf(bgr);
    if (w->palette().color(role) == c)
        return;
    QPalette p = w->palette();
    p.setColor(role, c);
    // The disabled group gets the same colour, so a disabled value box still shows its state
    // colour.
    if (role == QPalette::Text)
        p.setColor(QPalette::Disabled, QPalette::Text, c);
    w->setPalette(p);
}

// The picture beside a selector that is dragged to link it.
QPixmap linkIconPicture()
{
    // Two dark blue rings side by side, touching at x 12, on a transparent 24 by 16 picture.
    QPixmap picture(24, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkBlue, 2));
    p.drawEllipse(QRectF(2, 4, 10, 8));
    p.drawEllipse(QRectF(12, 4, 10, 8));
    return picture;
}

// The generic layout starts a new column once a column would pass this many rows.
constexpr int RowsPerColumn = 20;

} // namespace

BlockWindow::BlockWindow(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent)
    : QWidget(parent), m_desc(desc), m_host(host), m_instance(instance)
{
    setObjectName(desc.formName);
    setWindowTitle(desc.captionOf(instance));
    setAttribute(Qt::WA_DeleteOnClose);

    // May be null when the host has no current device; the label tooltips then carry only the tag,
    // as in "(115) ".
    const ClassOrvanta *d = device();
    const int rows = int(desc.rows.size());
    m_tags.resize(rows);
    m_states.fill(0, rows);
    for (int i = 0; i < rows; ++i) {
        const BlockRowDescription &r = desc.rows.at(i);
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *value = new QLineEdit(this);
        value->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        value->setAlignment(Qt::AlignRight);
        value->setReadOnly(true);
        value->setStyle(ValueBoxStyle::instance());
        value->setMinimumWidth(90);
        value->setMaximumWidth(110);
        value->installEventFilter(this);
        // A link label has no fixed tag: its 0 here is overwritten with the selector's value by
        // RefreshBlockValues, which treats the last row as the link label.
        if (r.kind == BlockRowDescription::LinkLabel) {
            m_tags[i] = 0;
            label->setText(r.caption);
        } else {
            m_tags[i] = desc.rowTag(i, instance);
            label->setText(BlockRowView::labelCaption(m_tags[i], r.caption));
            label->setToolTip(d ? BlockRowView::labelTooltip(*d, m_tags[i]) : QStringLiteral("(%1) ").arg(m_tags[i]));
        }
        // Labels take drops only when the description enables linking; otherwise the filter
        // installed below still sees them, but linkEvent is never reached.
        if (desc.linkEvents) {
            label->setAcceptDrops(true);
            label->installEventFilter(this);
        }
        Label1 << label;
        Text1 << value;
    }

    if (desc.linkIcon) {
        LinkLine = new QLabel(this);
        LinkLine->setObjectName(QStringLiteral("LinkLine(0)"));
        LinkLine->setPixmap(linkIconPicture());
        LinkLine->setToolTip(QStringLiteral("Drag and drop this icon on a parameter tag to link"));
        LinkLine->setAcceptDrops(true);
        LinkLine->installEventFilter(this);
    }

    // One hand cursor, built from the host's "HandPointer" image, shared by every switch picture.
    const QCursor hand = QCursor(host.dragImage(QStringLiteral("HandPointer")));
    for (const SwitchPictureDescription &p : desc.switchPictures) {
        auto *picture = new SwitchPicture(p.name, hand, p.singleClick, this);
        if (p.tooltip)
            picture->setTooltipText(SwitchPicture::DefaultTooltip());
        // The description is captured by value, so each slot keeps its own copy after the loop
        // variable goes.
        connect(picture, &SwitchPicture::actuated, this, [this, p] { actuateSwitch(p); });
        m_pictures << picture;
    }

    // Help before Close, on the screen and in the Tab order, in every block window.
    CommandHelp = new QPushButton(QStringLiteral("Help"), this);
    CommandHelp->setObjectName(QStringLiteral("CommandHelp"));
    connect(CommandHelp, &QPushButton::clicked, this, &BlockWindow::showHelp);
    CommandClose = new QPushButton(QStringLiteral("Close"), this);
    CommandClose->setObjectName(QStringLiteral("CommandClose"));
    // Inside an MDI sub-window, the frame is closed so it does not stay behind empty; a
    // free-standing window closes itself.
    connect(CommandClose, &QPushButton::clicked, this, [this] {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
    });
    if (desc.ioTutorant.present) {
        CommandIOTutorant = new QPushButton(QStringLiteral("I/O Tutorant..."), this);
        CommandIOTutorant->setObjectName(QStringLiteral("CommandIOTutorant"));
        CommandIOTutorant->setToolTip(QStringLiteral("Start I/O Tutorant"));
        // Disabled when the catalog lacks the wizard form; the click handler checks again before
        // creating it.
        CommandIOTutorant->setEnabled(FormCatalog::has(QStringLiteral("FormWizardIO")));
        connect(CommandIOTutorant, &QPushButton::clicked, this, &BlockWindow::CommandIOTutorant_Click);
    }

    // F1 reaches the window from whichever control has the focus.
    installEventFilter(this);
    // Covers every child made above; a child created after the constructor, such as a lazily
    // created diagram, is not filtered by this loop.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    // The first refresh comes 500 ms after construction, not at once; closeEvent stops the timer.
    TimerUpdateScreen.setInterval(500);
    connect(&TimerUpdateScreen, &QTimer::timeout, this, &BlockWindow::RefreshBlockValues);
    TimerUpdateScreen.start();
}

// A numbered description with no such instance gives nullptr; an unnumbered one ignores the number
// and always builds instance 0, so create(desc, host, 3, parent) for a single window makes the
// same window as instance 0.
QWidget *BlockWindow::create(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent)
{
    if (desc.numbered && !desc.hasInstance(instance))
        return nullptr;
    return new BlockWindow(desc, host, desc.numbered ? instance : 0, parent);
}

// Asked again on every call, so the window follows whichever device the host has current; callers
// must handle null.
ClassOrvanta *BlockWindow::device() const
{
    return m_host.currentDevice();
}

// Built on first use and lowered beneath all sibling widgets, so its drawing paints behind the
// labels and boxes.
BlockDiagram *BlockWindow::diagram()
{
    if (!m_diagram) {
        m_diagram = new BlockDiagram(this);
        m_diagram->lower();
    }
    return m_diagram;
}

// rowIndex gives a negative index for an unknown name, and qFatal then stops the program rather
// than return a bad index.
int BlockWindow::row(QAnyStringView name) const
{
    const QString wanted = name.toString();
    const int i = m_desc.rowIndex(wanted);
    if (i < 0)
        qFatal("%s has no row named \"%s\"", qPrintable(m_desc.formName), qPrintable(wanted));
    return i;
}

// A linear search by objectName; nullptr when no picture has that name.
SwitchPicture *BlockWindow::switchPicture(const QString &name) const
{
    for (SwitchPicture *p : m_pictures)
        if (p->objectName() == name)
            return p;
    return nullptr;
}

// Columns are balanced rather than filled. Example: 25 rows give columns = 2 and perColumn = 13,
// so places 0 to 12 go in grid column 0 and places 13 to 24 in grid column 3. With no rows the
// loop never runs, so perColumn = 0 is never divided by.
void BlockWindow::layoutControls()
{
    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    const QVector<int> order = m_desc.displayOrder();
    const int rows = int(order.size());
    const int columns = (rows + RowsPerColumn - 1) / RowsPerColumn;
    const int perColumn = columns ? (rows + columns - 1) / columns : rows;
    for (int place = 0; place < rows; ++place) {
        const int i = order.at(place);
        // Each pair takes three grid columns; the third stays empty and holds the link icon beside
        // the first row.
        const int column = (place / perColumn) * 3;
        const int row = place % perColumn;
        grid->addWidget(Label1[i], row, column);
        grid->addWidget(Text1[i], row, column + 1);
        // Tab walks the values as they stand.
        if (place > 0)
            setTabOrder(Text1[order.at(place - 1)], Text1[i]);
    }
    if (LinkLine)
        grid->addWidget(LinkLine, 0, 2);
    outer->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    if (CommandIOTutorant)
        buttons->addWidget(CommandIOTutorant);
    buttons->addStretch();
    buttons->addWidget(CommandHelp);
    buttons->addWidget(CommandClose);
    outer->addLayout(buttons);
    // Fixes the window at its layout's size hint, so it cannot be resized.
    outer->setSizeConstraint(QLayout::SetFixedSize);
}

void BlockWindow::showEvent(QShowEvent *event)
{
    // Only on the first show; later shows find a layout and keep it.
    if (!layout())
        layoutControls();
    // A child window of fixed size: no maximise button.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        // The frame gets no maximise button; the minimise button appears only when the description
        // asks for it.
        Qt::WindowFlags flags = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (m_desc.minimizeButton)
            flags |= Qt::WindowMinimizeButtonHint;
        sub->setWindowFlags(flags);
        sub->layout()->setSizeConstraint(QLayout::SetFixedSize);
    }
    QWidget::showEvent(event);
}

void BlockWindow::closeEvent(QCloseEvent *event)
{
    // Stops refreshes once the window is closing, while the object still exists until it is
    // deleted.
    TimerUpdateScreen.stop();
    QWidget::closeEvent(event);
}

void BlockWindow::RefreshBlockValues()
{
    // Without a device nothing changes, and the rows keep the texts of the last tick.
    ClassOrvanta *d = device();
    if (!d)
        return;
    const ClassOrvantas &texts = Devices::Orva();
    const bool linkLabel = m_desc.hasLinkLabel();
    const int last = int(m_tags.size()) - 1;
    qint32 selectorValue = 0;
    // Row 0 is the selector: its current value becomes the last row's tag before the loop, so the
    // link label's row shows its new target in the same tick. Example: if the selector's parameter
    // holds 37, the last row shows parameter 37. A selector tag outside the device's table counts
    // as value 0.
    if (linkLabel) {
        const int selector = m_tags.at(0);
        selectorValue = selector >= 0 && selector < d->ParamCountSoftware() ? d->ParamValue(selector) : 0;
        m_tags[last] = selectorValue;
    }
    for (int i = 0; i <= last; ++i) {
        const BlockRowView v = BlockRowView::of(texts, *d, m_tags.at(i));
        QLineEdit *box = Text1.at(i);
        // Set only on change: setText on a QLineEdit resets its cursor and selection every time.
        if (box->text() != v.text)
            box->setText(v.text);
        if (box->toolTip() != v.tooltip)
            box->setToolTip(v.tooltip);
        m_states[i] = v.state;
        setTextColor(box, QPalette::Text, v.valueColor);
        setTextColor(Label1.at(i), QPalette::WindowText, v.labelColor);
        // A row that is no Tab stop still takes focus on a click.
        box->setFocusPolicy(v.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    }
    if (linkLabel) {
        // Built after the loop so it uses the selector text set in this tick.
        const LinkLabelView v = LinkLabelView::of(*d, Text1.at(0)->text(), selectorValue);
        if (Label1.at(last)->text() != v.caption)
            Label1.at(last)->setText(v.caption);
        Label1.at(last)->setToolTip(v.tooltip);
    }
    // Runs after the rows, so a subclass draws from this tick's texts and states.
    refreshOwn(*d);
}

int BlockWindow::rowOf(QObject *control) const
{
    // The null check keeps a null control from matching an absent link icon and returning -1.
    if (control && control == LinkLine)
        return -1;
    for (int i = 0; i < Label1.size(); ++i)
        if (Label1.at(i) == control || Text1.at(i) == control)
            return i;
    return -2;
}

int BlockWindow::targetTag(int row) const
{
    // The link icon acts for row 0, the selector. QVector::value gives 0 for an index out of
    // range.
    return row == -1 ? m_tags.value(0) : m_tags.value(row);
}

void BlockWindow::editRow(int row)
{
    ClassOrvanta *d = device();
    if (!d)
        return;
    // The dialog gets the device key and the tag the row shows now, not the tag it was built with.
    EditParamValue(Devices::Orva(), d->Key(), m_tags.at(row), window());
}

void BlockWindow::showHelp()
{
    m_host.showHelp(this, m_desc.helpTopic);
}

QMimeData *BlockWindow::dragData(int row) const
{
    const ClassOrvanta *d = device();
    // Refused without a device, with linking off, for a row out of range, or for row -1 when the
    // window has no link icon.
    if (!d || !m_desc.linkEvents || row < -1 || row >= m_tags.size() || (row == -1 && !LinkLine))
        return nullptr;
    const int tag = targetTag(row);
    // A row whose tag the device has no row for is not dragged.
    if (tag < 0 || tag >= d->ParamCountSoftware())
        return nullptr;
    const ParamLinks::Control control = row == -1 ? ParamLinks::Control::LinkLine : ParamLinks::Control::Label1;
    // ParamLinks decides whether a left press starts a drag; the mime data records whether it came
    // from the link icon, which the drop side reads back with fromLinkIcon.
    if (!ParamLinks::LinkMouseDown(*d, control, tag, ParamLinks::LeftButton).startDrag)
        return nullptr;
    return ParameterDrag::make(tag, control == ParamLinks::Control::LinkLine);
}

// The drag belongs to the pressed widget. CopyAction stands for a refusal, because linkEvent
// reports CopyAction wherever a drop would not link, so it shares the "LinkArrowNo" picture with
// IgnoreAction.
QDrag *BlockWindow::newDrag(int row)
{
    QMimeData *data = dragData(row);
    if (!data)
        return nullptr;
    QWidget *source = row == -1 ? static_cast<QWidget *>(LinkLine) : Label1.at(row);
    auto *drag = new QDrag(source);
    drag->setMimeData(data);
    const QPixmap no = m_host.dragImage(QStringLiteral("LinkArrowNo"));
    drag->setDragCursor(m_host.dragImage(QStringLiteral("LinkArrow")), Qt::LinkAction);
    drag->setDragCursor(no, Qt::CopyAction);
    drag->setDragCursor(m_host.dragImage(QStringLiteral("DragOverWatch")), Qt::MoveAction);
    drag->setDragCursor(no, Qt::IgnoreAction);
    return drag;
}

void BlockWindow::LinkMouseDown(int row, int button, const QPoint &globalPos)
{
    ClassOrvanta *d = device();
    if (!d)
        return;
    if (button == ParamLinks::LeftButton) {
        if (QDrag *drag = newDrag(row))
            drag->exec(Qt::LinkAction | Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        return;
    }
    // Buttons other than left and right arrive as 0 and do nothing.
    if (button != ParamLinks::RightButton)
        return;
    const int tag = targetTag(row);
    const ParamLinks::Control control = row == -1 ? ParamLinks::Control::LinkLine : ParamLinks::Control::Label1;
    const ParamLinks::MouseDownDecision decision = ParamLinks::LinkMouseDown(*d, control, tag, button);
    if (!decision.popUpMenu)
        return;
    WindowHost::LinkMenu menu;
    menu.deleteEnabled = decision.removeLink.enabled;
    // The menu carries tags as qint16, so they are narrowed here.
    menu.deleteTag = qint16(decision.removeLink.tag);
    menu.openSourceEnabled = decision.openSource.enabled;
    menu.openSourceTag = qint16(decision.openSource.tag);
    menu.openDestinationEnabled = decision.openDestination.enabled;
    menu.openDestinationTag = qint16(decision.openDestination.tag);
    m_host.popUpLinkMenu(menu, globalPos);
}

bool BlockWindow::linkEvent(int row, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        const int button = e->button() == Qt::LeftButton ? ParamLinks::LeftButton
                         : e->button() == Qt::RightButton ? ParamLinks::RightButton : 0;
        LinkMouseDown(row, button, e->globalPosition().toPoint());
        // Every press is consumed, the middle button too, so the label never handles presses
        // itself.
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *e = static_cast<QDragMoveEvent *>(event);
        const std::optional<int> dragged = ParameterDrag::tagOf(e->mimeData());
        const ClassOrvanta *d = device();
        if (!dragged || !d) {
            e->ignore();
            return true;
        }
        // The action is decided once on entry and reused on every move, since the target row does
        // not change within one enter.
        if (event->type() == QEvent::DragEnter) {
            const ParamLinks::DragIcon icon = ParamLinks::LinkDragOver(*d, targetTag(row), *dragged, ParamLinks::DragEnter);
            // The picture agrees with the drop: where the drop would do
            // nothing (a read-only parameter onto an unset destination
            // selector), it shows the refusal.
            const ParamLinks::Control control = ParameterDrag::fromLinkIcon(e->mimeData())
                                                    ? ParamLinks::Control::LinkLine : ParamLinks::Control::Label1;
            const bool linksNothing = ParamLinks::DecideLinkDrop(*d, control, *dragged, targetTag(row)).action
                                      == ParamLinks::DropDecision::Nothing;
            // Example: a drag ParamLinks would show as a link arrow but that DecideLinkDrop turns
            // into Nothing still gets CopyAction, the refusal picture.
            m_dragAction = icon == ParamLinks::DragIcon::LinkArrow && !linksNothing ? Qt::LinkAction : Qt::CopyAction;
        }
        // Every drop is taken (a running drive is reported whatever the
        // target); the action only chooses the picture.
        e->setDropAction(Qt::DropAction(m_dragAction));
        e->accept();
        return true;
    }
    case QEvent::DragLeave:
        // Reset so the next enter starts from the refusal picture.
        m_dragAction = Qt::CopyAction;
        return true;
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        const std::optional<int> dragged = ParameterDrag::tagOf(e->mimeData());
        ClassOrvanta *d = device();
        if (!dragged || !d) {
            e->ignore();
            return true;
        }
        // A drop with no action chosen yet (0) is reported as CopyAction.
        e->setDropAction(Qt::DropAction(m_dragAction ? m_dragAction : Qt::CopyAction));
        e->accept();
        const ParamLinks::Control control = ParameterDrag::fromLinkIcon(e->mimeData()) ? ParamLinks::Control::LinkLine
                                                                                         : ParamLinks::Control::Label1;
        // Accepted before linking; ParamLinks then acts on the dragged tag and this row's target
        // tag, with the link icon's own rules when the drag came from it.
        ParamLinks::LinkDragDrop(*d, control, *dragged, targetTag(row));
        return true;
    }
    default:
        return false;
    }
}

bool BlockWindow::eventFilter(QObject *watched, QEvent *event)
{
    // F1 on the window or any filtered child opens this window's help and goes no further.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        showHelp();
        return true;
    }
    const int row = rowOf(watched);
    if (row == -2)
        return QWidget::eventFilter(watched, event);
    // Label rows also have row >= 0, so the comparison keeps this branch for value boxes.
    if (row >= 0 && watched == Text1.at(row)) {
        // The release must fall inside the box, so pressing and then moving off the box opens
        // nothing.
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
            && Text1.at(row)->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
            editRow(row);
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                editRow(row);
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }
    // Labels and the link icon reach the link handling only when the description enables linking.
    if (m_desc.linkEvents && linkEvent(row, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void BlockWindow::actuateSwitch(const SwitchPictureDescription &picture)
{
    ClassOrvanta *d = device();
    if (!d)
        return;
    if (picture.rule == SwitchPictureDescription::Own) {
        actuateOwnSwitch(picture, *d);
        return;
    }
    // A row out of range gives -1 and so writes nothing, as does a tag the device lacks or one not
    // writable.
    const int tag = m_tags.value(picture.row, -1);
    if (tag < 0 || tag >= d->ParamCountSoftware() || !IsParamWritable(*d, tag))
        return;
    // The shown text decides, so the picture always flips what the window shows.
    d->setParamValue(tag, Text1.at(picture.row)->text() == picture.onText ? 0 : 1);
}

void BlockWindow::CommandIOTutorant_Click()
{
    const FormCatalog::Entry *entry = FormCatalog::find(QStringLiteral("FormWizardIO"));
    if (!entry || !m_desc.ioTutorant.present)
        return;
    // The wait cursor covers only the wizard's construction and is restored before it is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QWidget *wizard = entry->create(window(), m_host, 0);
    QApplication::restoreOverrideCursor();
    if (!wizard)
        return;
    const ClassOrvanta *d = device();
    // Reads parameter 90 only when the device has more than 90 parameters, so the index is in
    // range; otherwise the options are chosen with 0.
    const qint32 tag90 = d && d->ParamCountSoftware() > 90 ? d->ParamValue(90) : 0;
    for (const QString &name : m_desc.ioTutorant.options(m_instance, tag90))
        if (auto *option = wizard->findChild<QAbstractButton *>(name))
            option->click();
    if (auto *dialog = qobject_cast<QDialog *>(wizard))
        dialog->exec();
    // The wizard is deleted after a modal run; a wizard that is not a QDialog is deleted without
    // ever being shown.
    delete wizard;
}
