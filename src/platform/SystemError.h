#pragma once

#include <QString>

// The system's own error numbers (errno on POSIX systems; GetLastError() on Windows) as the one
// writing a file needs them. Defined with the system's file calls (CheckedFile_posix.cpp).
namespace os
{

enum class FileFailure { NoSpace, QuotaExceeded, ReadOnlyDisk, NoPermission, NoFolder, IsFolder, DiskFailed, Other };

FileFailure fileFailureOf(int error);
// The system's own words for `error`.
QString errorText(int error);
// The error number of a full disk.
int diskFullError();

} // namespace os
