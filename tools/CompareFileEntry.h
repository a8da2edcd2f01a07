#pragma once

#include <QtGlobal>

// One tag of the parameter list's comparison snapshot: the value and the
// attribute word a parameter file held for it, or Undefined when the file
// had no record for the tag.
struct CompareFileEntry
{
    qint32 Value = 0;
    qint32 Attributes = 0;
    bool Undefined = false;

    bool operator==(const CompareFileEntry &) const = default;
};
