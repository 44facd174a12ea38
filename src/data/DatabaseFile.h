#pragma once

#include <QString>

// What a database file holds, judged from the file alone before anything writes to it: the program
// must never change the mode of, lock, or write into a file it is going to refuse (a spreadsheet
// named by mistake, a database of a newer Tarumo).
namespace databasefile
{

// The version of the stored tables' layout this build writes and reads, kept in the database
// header's user_version: the number of schema steps of the data module (TDados::DataModuleCreate).
constexpr int schemaVersion = 1;

enum class Contents {
    Missing, // no file of that name
    New, // an empty file, or a database without tables: it gets every table
    Tarumo, // a database of this program
};

// Raises AppError, in Portuguese and naming the file, for a file that is not a database of this
// program, one written by a newer version of it, or one this user cannot read.
Contents inspect(const QString &path);

// The refusal of a database whose stored version is above schemaVersion().
QString newerVersionMessage(const QString &path, qint64 version);

} // namespace databasefile
