#pragma once

#include <QString>
#include <QtGlobal>

class ClassOrvanta;

// Which block window shows a parameter. The block windows themselves are
// opened by the main window; this only decides which one, so the decision
// can be made (and checked) without any window.
struct ParentBlockTarget
{
    enum Kind { None, Single, Numbered };

    Kind kind = None;
    // The window class ("FormVelocityLoop", "FormAnalogOutputs").
    QString formName;
    // Numbered windows only: the caption an open instance is found by
    // ("Analog Output 2", "Threshold A"), its prefix and its number
    // (thresholds: 0 for A, 1 for B).
    QString caption;
    QString prefix;
    int number = 0;

    bool isValid() const { return kind != None; }
};

namespace ParentBlock {

// The window for a block name as the factory table spells it, compared
// exactly (case counts). "Internal Links" and names no window shows give
// None: an internal link is not a window of its own here but leads on to the
// block of the parameter it reads (ParentBlockOf).
ParentBlockTarget windowForBlockName(const QString &block);

// The caption of instance `number` of a numbered block ("Analog Input " and
// 3 give "Analog Input 3"; "Threshold " and 0 give "Threshold A").
QString numberedCaption(const QString &prefix, int number);

// The caption prefix of a numbered block window ("FormAnalogInputs" gives
// "Analog Input "), empty for any other window.
QString numberedPrefix(const QString &formName);

// The window that shows parameter `tag` of the device. A tag of the Internal
// Links block stands for the parameter its link reads: the value of the tag
// one below (the link's source selector). A chain of such links is followed
// at most ParamCountSoftware steps, so links that lead back to each other end
// with None instead of going round for ever. Tags outside the table, and
// selector values that are no 16-bit tag, give None as well.
ParentBlockTarget ParentBlockOf(const ClassOrvanta &device, qint16 tag);

} // namespace ParentBlock
