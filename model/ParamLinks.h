#pragma once

#include "model/Tags.h"

#include <QString>
#include <QVector>

class ClassOrvanta;

// The model side of links between parameters: the conflict check and the
// list of selectable parameters the value-entry dialog and the wizards use,
// the internal links, and what a block window's name labels and link icons
// do on mouse down, drag over and drop. The window only maps the decisions
// to its widgets, its drag and drop and the link pop-up menu; every write
// goes through the device's setParamValue, so online it is queued for the
// drive and the dependency rules keep the link marks.
//
// A selector is a parameter whose value is the tag of another: a destination
// selector (AttrDestinationSelector) drives the tag it names, which becomes
// linked (state 4, read only); a source selector (AttrSourceSelector) reads
// it, which stays editable. Internal link k (1 to 20) is the source selector
// 364 + 2k and the destination selector 365 + 2k; it is in use when both
// hold a tag.
class ParamLinks
{
public:
    static constexpr int InternalLinkCount = 20;
    static int InternalLinkSource(int k) { return TagInternalLinkFirst - 2 + 2 * k; }
    static int InternalLinkDestination(int k) { return TagInternalLinkFirst - 1 + 2 * k; }
    static const QString &RunModeLinkText();      // a drop while the drive runs
    static const QString &RunModeRemoveText();    // Remove Link while the drive runs
    static const QString &NoInternalLinkText();
    static const QString &ConflictTitle();

    // The question to ask before the destination selector currentDestinationTag
    // may drive checkTag, or an empty text when nothing else drives it (or
    // currentDestinationTag itself does). conflicting gets the selector that
    // drives it now, 0 when none.
    static QString ConflictQuestion(const ClassOrvanta &device, int currentDestinationTag, int checkTag,
                                    int *conflicting = nullptr);
    // True to go on: nothing else drives checkTag, or the user answered Yes
    // and the other selector was set to 0. False on No, or when clearing the
    // other selector was refused.
    static bool OverWriteConflicts(ClassOrvanta &device, int currentDestinationTag, int checkTag);

    // The parameters a selector may take, as "<tag> <name>" in tag order:
    // every tag but the selector itself, and for a destination selector no
    // read-only one. selected is the index of the entry of the selector's
    // current value, -1 when it has none.
    struct ListEntry {
        int tag = 0;
        QString text;
    };
    struct ParameterList {
        QVector<ListEntry> entries;
        int selected = -1;
    };
    static ParameterList AddValidSourceDestinationParameters(const ClassOrvanta &device, int tag);

    // The first internal link with a 0 in either selector takes source and
    // then destination. False when all 20 are in use (nothing changes) or a
    // write was refused (the device has said why).
    static bool AddInternalLink(ClassOrvanta &device, int sourceTag, int destinationTag);
    static bool HasFreeInternalLink(const ClassOrvanta &device);
    // Clears a selector; an internal link's destination clears the whole
    // link. Refused with RunModeRemoveText while online and the drive runs.
    static void RemoveLink(ClassOrvanta &device, int tag);

    // --- block window controls -------------------------------------------
    // Label1: a row's name label (its tag); LinkLine: the link icon beside a
    // selector (the selector's tag).
    enum class Control { Label1, LinkLine };
    enum MouseButton { LeftButton = 1, RightButton = 2 };

    // One item of the link pop-up menu; the window shows tag as the item's
    // Tag text (decimal).
    struct MenuItem {
        bool enabled = false;
        int tag = 0;
    };
    struct MouseDownDecision {
        bool startDrag = false;
        bool popUpMenu = false;
        MenuItem removeLink;               // mnuLinkDelete
        MenuItem openSource;               // mnuLinkOpenSource
        MenuItem openDestination;          // mnuLinkOpenDestination
        // mnuLinkCancel is always usable and not part of the decision.
    };
    static MouseDownDecision LinkMouseDown(const ClassOrvanta &device, Control control, int tag, int button);

    enum class DragIcon { Unchanged, LinkArrow, LinkArrowNo };
    enum DragState { DragEnter = 0, DragLeave = 1, DragOverControl = 2 };
    // The icon of the dragged control (tag draggedTag) over the control tag.
    static DragIcon LinkDragOver(const ClassOrvanta &device, int tag, int draggedTag, int state);

    struct DropDecision {
        enum Action {
            Nothing,
            RunModeRefused,    // message RunModeLinkText
            SetSelector,       // selector := value (after the conflict question when conflictCheck)
            MakeInternalLink,  // AddInternalLink(value, selector)
            NoFreeLink,        // message NoInternalLinkText
        };
        Action action = Nothing;
        int selector = 0;      // the selector set, or the internal link's destination
        int value = 0;         // the tag it takes, or the internal link's source
        bool conflictCheck = false;
    };
    // What a drop of the dragged control (draggedTag) on the control tag
    // would do. Reads the device only.
    static DropDecision DecideLinkDrop(const ClassOrvanta &device, Control dragged, int draggedTag, int tag);
    // Carries the drop out: the messages, the question and the writes.
    static void LinkDragDrop(ClassOrvanta &device, Control dragged, int draggedTag, int tag);

private:
    static bool inTable(const ClassOrvanta &device, qint64 tag);
    static bool driveRunningOnline(const ClassOrvanta &device);
};
