#pragma once

#include <QString>

// The local folder of the exchange files (the sales export, the downloaded update).
namespace exchangefolder
{

// The folder a fresh parameters record starts with, written with its separator at the end:
// "Tarumo" in the user's home folder ("c:\Tarumo\" on Windows).
QString defaultFolder();

// The path of the file `name` in `folder`, whether or not the folder was written with its separator
// at the end ("/home/v/Tarumo" and "/home/v/Tarumo/" are the same folder).
QString filePath(const QString &folder, const QString &name);

// Creates `folder`, readable by its owner only, when it is the default folder and does not exist
// yet: the first transmission or download of a fresh installation must not fail for want of it.
// Another missing folder is a mistyped setting or a drive not mounted, which the write then reports.
// Throws AppError when the folder cannot be created.
void prepare(const QString &folder);

// Removes what a copy of the program killed while writing an exchange file left in `folder`: the
// hidden temporary files of the sales export and the downloaded update that no one has written to for
// a while (a copy writing one now, on another database, keeps it). Nothing else is touched; a file
// that cannot be removed stays.
void removeAbandonedTemporaries(const QString &folder);

} // namespace exchangefolder
