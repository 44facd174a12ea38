#pragma once

#include "platform/NativeFile.h"

#include <QByteArrayView>
#include <QString>

// A file written so that every byte is known to be on the disk before anyone relies on it: each
// write is checked, the data is synced, its size compared with what was written, and only then does
// the file take its final name. Until commit() the data lives under a hidden temporary name in the
// same folder, so a failure (no space left, a read-only disk, a removed medium) leaves an older file
// of the same name exactly as it was and no partial file behind. The file is readable and writable
// by its owner only (0600): the program's files carry clients' documents, phones and receivables.
//
// Every failure raises AppError whose text first names the cause in Portuguese ("Não há espaço em
// disco…") and then the system's own detail.
class CheckedFile
{
public:
    explicit CheckedFile(const QString &path);
    ~CheckedFile(); // removes the temporary file when commit() was not reached
    CheckedFile(const CheckedFile &) = delete;
    CheckedFile &operator=(const CheckedFile &) = delete;

    void write(QByteArrayView bytes);

    // Syncs the data, checks its size and gives the file its final name, replacing a file of that
    // name.
    void commit();

    const QString &path() const { return m_path; }

    // Writes `bytes` as the whole file `path`, in the way above.
    static void writeAll(const QString &path, QByteArrayView bytes);

    // Gives the whole file `from` the name `to` in the same folder, replacing a file of that name in
    // one step: a reader finds the old file or the new one, never neither.
    static void moveOver(const QString &from, const QString &to);

    // A disk with no room left, in the one wording every message about it uses, whether a file or the
    // database was being written.
    static QString noSpaceLeft();

    // The message for a failure to write `path` with the system error `error` (the system's own
    // error number, errno on POSIX systems).
    static QString writeFailure(const QString &path, int error);
    // The message for a disk too full to write `path`, as the system would tell it.
    static QString diskFullFailure(const QString &path);

    // The name filter (QDir's wildcards) of the temporary files of the files that `nameFilter` matches.
    static QString temporaryNameFilter(const QString &nameFilter);

private:
    [[noreturn]] void fail(int error);
    void discard();

    QString m_path;
    QString m_temporary;
    os::FileHandle m_file = os::noFile;
    qint64 m_written = 0;
};
