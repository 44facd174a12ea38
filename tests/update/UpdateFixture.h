#pragma once

#include "platform/Cp1252.h"
#include "support/DataModuleFixture.h"

#include <initializer_list>
#include <utility>

// A data module on a fresh database of its own, and helpers to write update files.
class UpdateFixture : public DataModuleFixture
{
protected:
    // An update file in the test folder: Windows-1252, CR LF.
    QString writeFile(const QStringList &lines, const QString &name = QStringLiteral("Atualizacao.txt")) const
    {
        cp1252::writeLines(path(name), lines);
        return path(name);
    }

    // A line of `type` with each text placed at its body column (counted from 1); blanks in between.
    static QString record(const QString &type, std::initializer_list<std::pair<int, QString>> fields)
    {
        QString body;
        for (const auto &[column, text] : fields) {
            if (body.size() < column - 1)
                body += QString(column - 1 - body.size(), u' ');
            body.replace(column - 1, text.size(), text);
        }
        return type + body;
    }

    int count(const QString &storedTable)
    {
        const auto select = d().database().prepare(QStringLiteral("SELECT count(*) FROM %1").arg(storedTable));
        select->step();
        return int(select->columnInt64(0));
    }
};
