#pragma once

#include "platform/NativeFile.h"
#include "platform/SystemError.h"

#include <QString>

// The operating system's part of CheckedFile, one file for each system (CheckedFile_posix.cpp). A
// call that can fail returns 0 or the system's own error number (SystemError.h), which CheckedFile
// shows beside its message and reads through fileFailureOf().
namespace os
{

// Creates a new file, readable and writable by its owner only and not inherited by programs started
// from here, named `name` with its last six characters ("XXXXXX") replaced by ones that make a name
// no file holds yet; `name` then holds that name.
int createTemporaryFile(QString &name, FileHandle &file);
// Writes up to `size` bytes, going on where the system interrupted the call; `written` tells how many.
int writeSome(FileHandle file, const char *data, qint64 size, qint64 &written);
// Returns once the system says the file's data is on the disk: a disk that fails here fails the file.
int syncFile(FileHandle file);
int fileSize(FileHandle file, qint64 &size);
int closeFile(FileHandle file);
void removeFile(const QString &path);
// Gives the closed file `from` the name `to` in the same folder, replacing a file of that name in one
// step.
int replaceFile(const QString &from, const QString &to);
// Makes the names in `folder` durable where the system needs that asked; a folder that cannot be
// synced (some network shares) still holds its files, so this cannot fail.
void syncFolder(const QString &folder);

} // namespace os
