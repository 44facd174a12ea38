#pragma once

#include "update/UpdateLayout.h"

#include <QString>

#include <array>

// How the import asks the salesperson whether to go on with a file that looks wrong (cut short,
// another salesperson's, without a salesperson line). The screen answers through its dialogs, whose
// default button is "&Não"; without an answerer the answer is no.
class UpdateQuestions
{
public:
    virtual ~UpdateQuestions() = default;
    // True to go on.
    virtual bool confirm(const QString &question) = 0;
};

// The salesperson a file or this computer belongs to: code and name as stored.
struct Salesperson {
    QString code;
    QString name;
    QString shown() const; // "000123 - JOÃO BATISTA DE ARAÚJO", or the code alone
};

// What one pass over an update file learns before anything changes: how many lines of each record
// type it holds (the bars' maxima), whose it is, and whether it ends as the head office ends its
// files. It also refuses what is no update file at all: an empty file, Unicode text, a sales export
// (order records), a file without a single line of a known record type; the AppError says which.
struct UpdateFileSurvey {
    std::array<int, updatefile::recordTypeCount> counts {};
    bool lastLineCut = false; // the last line has no line end
    bool hasSalesperson = false; // the file has a "PAR" line
    Salesperson salesperson; // from its first "PAR" line

    static UpdateFileSurvey of(const QString &path);

    // Asks about a file cut short, another salesperson's file and a file without a salesperson line,
    // naming `current` (this computer's salesperson); throws AppError saying why the file was not
    // applied when an answer is no.
    void confirm(const QString &path, const Salesperson &current, UpdateQuestions *questions) const;
};
