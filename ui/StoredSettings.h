#pragma once

#include "platform/serial/SerialSettings.h"

#include <QtGlobal>
#include <array>
#include <optional>

// Every value the settings store keeps (the recent-file list aside), as the
// program holds it while it runs. Start-up reads the store into one of these
// and hands the values out; the shut-down gathers them into one and writes it.
struct StoredSettings
{
    // "Startup": the main window's placement in twips and its state. An
    // absent value was not read (or is not written: the placement of a
    // window that is not in its normal state, the state of a minimised one).
    std::optional<float> Top;
    std::optional<float> Left;
    std::optional<float> Height;
    std::optional<float> Width;
    std::optional<qint16> WindowState;

    // "Colors": StateColors 0 to 4.
    std::array<quint32, 5> Colors = {};

    // "Options": the check marks of the Options menu, the serial line and
    // the tip the tips window goes on from.
    bool ShowTipsAtStartup = true;
    bool ToolbarVisible = true;
    bool ToolbarShowText = true;
    SerialSettings Serial;
    qint16 TipNumber = 1;

    bool operator==(const StoredSettings &) const = default;
};
