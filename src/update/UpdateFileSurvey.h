#pragma once

#include "update/UpdateLayout.h"

#include <QString>

#include <array>

class Dialogs;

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

    // Asks through `dialogs` about a file cut short, another salesperson's file and a file without a
    // salesperson line, naming `current` (this computer's salesperson), with "&Não" as the default
    // button: applying a wrong file replaces all the salesperson's data. Throws AppError saying why the
    // file was not applied when an answer is no, or when there are no dialogs to ask.
    void confirm(const QString &path, const Salesperson &current, Dialogs *dialogs) const;
};
