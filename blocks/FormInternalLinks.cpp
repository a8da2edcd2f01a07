#include "blocks/FormInternalLinks.h"

#include "blocks/BlockLayout.h"
#include "model/ClassOrvanta.h"
#include "model/Global.h"
#include "model/ParamLinks.h"
#include "platform/MessageService.h"
#include "ui/WindowHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int Links = ParamLinks::InternalLinkCount;

// The rows of link r (from 0), by their names.
QString source(int r) { return QStringLiteral("Source %1").arg(r + 1); }
QString destination(int r) { return QStringLiteral("Destination %1").arg(r + 1); }
constexpr int Pitch = 24;

} // namespace

FormInternalLinks::FormInternalLinks(const BlockDescription &desc, WindowHost &host, int instance, QWidget *parent)
    : BlockWindow(desc, host, instance, parent)
{
    for (int r = 0; r < Links; ++r) {
        auto *button = new QPushButton(QStringLiteral("Clear Link"), this);
        button->setObjectName(QStringLiteral("CommandClearLink(%1)").arg(r));
        button->installEventFilter(this);   // F1 from the button too
        connect(button, &QPushButton::clicked, this, [this, r] { CommandClearLink_Click(r); });
        CommandClearLink << button;
    }
    CommandClearAll = new QPushButton(QStringLiteral("Clear All"), this);
    CommandClearAll->setObjectName(QStringLiteral("CommandClearAll"));
    CommandClearAll->installEventFilter(this);
    connect(CommandClearAll, &QPushButton::clicked, this, &FormInternalLinks::CommandClearAll_Click);
    // Tab runs along each link's row, then to the buttons at the foot.
    for (int r = 0; r < Links; ++r) {
        setTabOrder(box(source(r)), box(destination(r)));
        setTabOrder(box(destination(r)), CommandClearLink[r]);
        if (r + 1 < Links)
            setTabOrder(CommandClearLink[r], box(source(r + 1)));
    }
    setTabOrder(CommandClearLink.last(), CommandClearAll);
    setTabOrder(CommandClearAll, CommandHelp);
    setTabOrder(CommandHelp, CommandClose);
}

void FormInternalLinks::layoutControls()
{
    constexpr int left = 10;
    constexpr int second = left + BlockLayout::RowWidth + 16;
    constexpr int buttonX = second + BlockLayout::RowWidth + 12;
    for (int r = 0; r < Links; ++r) {
        const int y = 10 + r * Pitch;
        BlockLayout::placeRow(*this, source(r), left, y);
        BlockLayout::placeRow(*this, destination(r), second, y);
        CommandClearLink[r]->setGeometry(buttonX, y - 1, 84, BlockLayout::RowHeight + 2);
    }
    const int width = buttonX + 84 + 10;
    const int y = 10 + Links * Pitch + 10;
    constexpr int w = 84;
    constexpr int h = 25;
    // Clear All at the left; Help and Close at the right, as in every block window.
    CommandClearAll->setGeometry(left, y, w, h);
    CommandHelp->setGeometry(width - 10 - 2 * w - 6, y, w, h);
    CommandClose->setGeometry(width - 10 - w, y, w, h);
    setFixedSize(width, y + h + 10);
    // An empty layout marks the controls as placed, so a later show keeps them.
    auto *placed = new QVBoxLayout(this);
    placed->setSizeConstraint(QLayout::SetNoConstraint);
}

bool FormInternalLinks::mayClear(const ClassOrvanta &device) const
{
    // Online and offline alike: only a stopped drive has its links cleared.
    if (device.InStopMode())
        return true;
    ShowMessage(ParamLinks::RunModeRemoveText(), MessageService::Exclamation, host().programTitle());
    return false;
}

void FormInternalLinks::clearLink(ClassOrvanta &device, int index)
{
    // The destination first, so the parameter it named is freed before the
    // source is touched; an unchanged selector is not written.
    device.setParamValue(ParamLinks::InternalLinkDestination(index + 1), 0);
    device.setParamValue(ParamLinks::InternalLinkSource(index + 1), 0);
}

void FormInternalLinks::CommandClearLink_Click(int index)
{
    ClassOrvanta *device = host().currentDevice();
    if (!device || index < 0 || index >= Links || !mayClear(*device))
        return;
    clearLink(*device, index);
}

void FormInternalLinks::CommandClearAll_Click()
{
    if (ShowMessage(QStringLiteral("Are you sure?"), MessageService::YesNo | MessageService::Question,
                    host().programTitle())
        != MessageService::IdYes)
        return;
    ClassOrvanta *device = host().currentDevice();
    if (!device || !mayClear(*device))
        return;
    for (int r = 0; r < CommandClearLink.size(); ++r)
        clearLink(*device, r);
}
