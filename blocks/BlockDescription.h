#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The facts of one block window, as data: what it is called, where the menus
// put it, which help topic it shows, which instances it has and which
// parameter rows it holds. The generic BlockWindow builds itself from one of
// these; a window with a drawing or rules of its own adds a small hook on top.

// One row of a block window: how it finds its tag, its caption, and the name
// the window's code knows it by.
struct BlockRowDescription
{
    enum Kind {
        Fixed,       // the tag given
        NPlus,       // the window's instance number plus the offset
        BasePlus,    // the instance's base tag (BlockDescription::baseTags) plus the offset
        LinkLabel,   // the value of the selector in row 0, re-read at every refresh
    };
    Kind kind = Fixed;
    int value = 0;        // the tag (Fixed) or the offset (NPlus, BasePlus)
    QString caption = {};      // the design caption, before the "(tag) " prefix
    // The row's name, unique in its window: the caption unless given. A
    // window's code reaches the row by it, never by its place in the list.
    QString name = {};
    // The block the tag belongs to in the factory table, when the window
    // shows it from a neighbouring block; empty for the window's own.
    QString block = {};

    // The same row under another name, or shown from another block.
    BlockRowDescription named(const char *rowName) const;
    BlockRowDescription from(const char *blockName) const;
};

// A transparent picture over a drawn switch that the user actuates.
struct SwitchPictureDescription
{
    enum Rule {
        Toggle,      // writes 0 when the row shows onText, else 1, when writable
        Own,         // the window's hook decides
    };
    QString name = {};         // "Image1", "Image1(0)"
    QString rowName = {};      // the row it toggles, by its name
    int row = -1;         // that row's index, found when the catalog is built
    QString onText = {};
    Rule rule = Toggle;
    bool tooltip = true;  // "Double Click to Actuate Switch"
    bool singleClick = false;
};

// How the "I/O Tutorant..." button presets the I/O wizard.
struct IOTutorantPreset
{
    enum NumberOption {
        NoNumber,          // nothing after the type
        InstanceInput,     // OptionInput(N - 1)
        InstanceOutput,    // OptionOutput(N - 1)
        FreqDigMode,       // OptionFreqDigMode(1) when tag 90 is not 0, else (0)
    };
    bool present = false;
    int inputsOutputs = 0;   // OptionInputsOutputs index: 0 inputs, 1 outputs
    int typeOption = 0;      // OptionInputType or OptionOutputType index
    NumberOption number = NoNumber;

    // The wizard's options to select, in order, as "OptionName(index)", for
    // instance N; tag90 is the current device's value of tag 90.
    QStringList options(int instance, qint32 tag90) const;
};

// Entries are written with named fields, in the order they stand here.
struct BlockDescription
{
    QString formName = {};            // "FormAux"
    // A single window's caption; a numbered window's caption prefix
    // ("Digital Input "), followed by the instance number or letter.
    QString caption = {};
    // The block name (factory table) of a single window's tags; a numbered
    // window's block names are its instance captions.
    QString blockName = {};
    QString helpTopic = {};

    // Blocks menu: the captions of the sub-menus down to the item, the item's
    // caption and name. A numbered window's items are named
    // menuName + "(" + n + ")" with the caption prefix + "&" + number or
    // letter, after the "All" item (allName, allCaption).
    QStringList menuPath = {};
    QString menuCaption = {};
    QString menuName = {};

    QVector<BlockRowDescription> rows = {};

    bool numbered = false;
    int firstInstance = 0;
    int lastInstance = 0;
    bool letterInstances = false;   // 0 "A", 1 "B"
    QVector<int> baseTags = {};          // BasePlus rows: the base tag of each instance
    QString allName = {};
    QString allCaption = {};

    bool focusOnOpen = true;     // false: shown without the focus step
    bool showAll = true;         // part of Debug > Show All
    int showAllInstance = 0;     // the instance Show All opens
    // The rows' names as they stand, top to bottom and column by column,
    // when that is not list order.
    QStringList standingOrder = {};
    bool minimizeButton = true;   // the child window's minimise button
    bool linkIcon = false;       // a LinkLine on the selector of row 0
    bool linkEvents = true;      // name labels drag, take drops and pop up the link menu
    QVector<SwitchPictureDescription> switchPictures = {};
    IOTutorantPreset ioTutorant = {};

    // standingOrder as row indices, found when the catalog is built.
    QVector<int> rowOrder = {};

    // The index of the row named `rowName`, or -1.
    int rowIndex(QStringView rowName) const;
    bool hasInstance(int n) const { return numbered ? (n >= firstInstance && n <= lastInstance) : n == 0; }
    QString instanceText(int n) const;
    // "Digital Input 3", "Threshold A", "Auxillary Parameters".
    QString captionOf(int instance) const;
    // The tag of a fixed row (every row but the link label); -1 for the link label.
    int rowTag(int row, int instance) const;
    int lastTaggedRow() const;   // the last row with a fixed tag
    // The row indices in the order the rows stand.
    QVector<int> displayOrder() const;
    bool hasLinkLabel() const { return !rows.isEmpty() && rows.last().kind == BlockRowDescription::LinkLabel; }
};
