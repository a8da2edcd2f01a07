#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The facts of one checkout test page, as data: its name, caption, preset
// file, the parameter rows it shows and where they stand, its frames and
// option groups, its instruction text and its rules for Enter and for
// closing. The generic CheckoutPage builds itself from one of these; a page
// with rules of its own adds small hooks.

// A parameter row: a name label tagged with its parameter and a value box.
struct CheckoutRowDescription
{
    QString name = {};          // how the page's hooks reach the row ("Relay Output 1")
    int tag = 0;
    QString caption = {};       // the design caption, before the "(tag) " prefix
    int column = 0;        // place: column of rows (0 left) and line in it
    int line = 0;
    QString frame = {};         // the frame the row stands in, when not the page
    bool typing = false;   // the box takes typed text until the next refresh
    bool labelAfter = false;   // the name stands to the right of the box

    // The same row standing in a frame, or with a box that takes typing.
    CheckoutRowDescription in(const char *frameName) const;
    CheckoutRowDescription typed() const;
    CheckoutRowDescription nameAfterBox() const;
};

// A frame of the page (a titled box) with its place.
struct CheckoutFrameDescription
{
    QString name = {};          // object name, "FrameCurrentScale"
    QString caption = {};
    int column = 0;        // place on the page, beside the rows or below them
    int line = 0;
};

// An option group: selecting option k writes values[k] to the tag (when the
// tag is not 0) and then runs the page's hook.
struct CheckoutOptionGroupDescription
{
    QString frame = {};         // the frame holding the options
    QString optionName = {};    // "OptionLevel": objects are OptionLevel(first + k)
    int first = 0;
    QStringList captions = {};
    int tag = 0;
    QVector<int> values = {};
};

// Entries are written with named fields, in the order they stand here.
struct CheckoutPageDescription
{
    QString formName = {};               // "FormCheckoutFieldControl"
    QString caption = {};
    QString presetFile = {};             // "FieldControl"; empty: the page loads none
    bool prefixCaptions = true;     // "(330) Field Conduction"
    bool closeIsDefault = true;     // Enter closes the page from any control but a button
    bool setsButtonState = true;    // the page's close lets the launcher start pages again
    QString instructionName = {};        // "LabelInstructions" or "Label2"
    QString instructions = {};
    QVector<CheckoutRowDescription> rows = {};
    QVector<CheckoutFrameDescription> frames = {};
    QVector<CheckoutOptionGroupDescription> optionGroups = {};

    // The index of a named row, -1 when the page has none.
    int rowIndex(const QString &name) const;
};
