#pragma once

#include <QString>

// Putting a newly written file in the place of an old one. The new file is
// written beside the target (in a staging folder of its own) and renamed over
// it, so the old file stays whole until the new one is complete.
class FileReplacement
{
public:
    // Gives the file newFile the owner, group and permission bits of the file
    // oldFile, where the user may set them, before it takes oldFile's place.
    // The owner may always write the new file (a read-only file is replaced
    // by a writable one). A group that cannot be set takes the group's
    // permission bits with it, so the new file never opens up to a group the
    // old one did not name. Nothing happens when oldFile does not exist.
    static void copyAccess(const QString &oldFile, const QString &newFile);

    // The name of a staging folder for target (a template for QTemporaryDir).
    static QString stagingTemplate(const QString &target);

    // Removes the staging folders of target that an earlier, interrupted
    // replacement left beside it. Folders of other targets stay.
    static void removeStaleStaging(const QString &target);
};
