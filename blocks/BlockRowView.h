#pragma once

#include <QString>
#include <QtGlobal>

class ClassOrvanta;
class ClassOrvantas;

// What one parameter row of a block window shows, derived from the device
// alone: the value text, the editing state with its tooltip and colours, and
// whether Tab stops on it. Pure: no widgets, nothing written.
struct BlockRowView
{
    QString text;
    qint32 state = 0;          // ParamStateCode
    QString tooltip;
    quint32 valueColor = 0;    // 0x00BBGGRR, StateColors(state)
    quint32 labelColor = 0;    // StateColors(4) for a linked destination, else StateColors(0)
    bool tabStop = true;
    bool inTable = true;       // false: a tag the device has no row for

    // The row of tag on the device. A tag outside the table (a link label
    // following a selector value a drive or a file left there) shows an empty
    // value in the colour and tooltip of state 5 and raises nothing.
    static BlockRowView of(const ClassOrvantas &texts, const ClassOrvanta &device, int tag);

    // A tagged name label: "(115) Aux 1", its tooltip "(115) " and the
    // parameter's name on the device.
    static QString labelCaption(int tag, const QString &designCaption);
    static QString labelTooltip(const ClassOrvanta &device, int tag);
};

// The caption and tooltip of a link label: "(" + the selector's shown value
// + ") " + the name of the parameter it points to, the caption cut to ten
// characters and "...".
struct LinkLabelView
{
    QString caption;
    QString tooltip;

    static constexpr int MaxCaption = 10;
    static LinkLabelView of(const QString &selectorText, const QString &targetName);
    static LinkLabelView of(const ClassOrvanta &device, const QString &selectorText, int selectorValue);
};
