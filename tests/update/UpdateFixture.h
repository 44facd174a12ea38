#pragma once

#include "data/DadosTabelas.h"
#include "platform/Cp1252.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

// A data module on a fresh database of its own, and helpers to write update files.
class UpdateFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_dados = std::make_unique<TDados>(m_dir.filePath(QStringLiteral("tarumo.db")));
    }

    TDados &d() { return *m_dados; }
    QString path(const QString &name) const { return m_dir.filePath(name); }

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

    // Every row of a stored table, in stored order, as text: what a test compares before and after.
    QStringList rows(const QString &storedTable)
    {
        const int columns = int(d().database().columns(storedTable).size());
        const auto select = d().database().prepare(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(storedTable));
        QStringList result;
        while (select->step()) {
            QStringList values;
            for (int i = 0; i < columns; ++i)
                values << (select->column(i).isValid() ? select->column(i).toString() : QStringLiteral("NULL"));
            result << values.join(u'|');
        }
        return result;
    }

    int count(const QString &storedTable)
    {
        const auto select = d().database().prepare(QStringLiteral("SELECT count(*) FROM %1").arg(storedTable));
        select->step();
        return int(select->columnInt64(0));
    }

    // The values of one field over the visible records of a cursor, in order.
    static QStringList column(Table *table, const char *field)
    {
        QStringList values;
        for (table->first(); !table->eof(); table->next())
            values << table->fieldByName(QString::fromLatin1(field))->asString();
        return values;
    }

    static void add(Table *table, std::initializer_list<std::pair<const char *, QString>> values)
    {
        table->append();
        for (const auto &[name, text] : values)
            table->fieldByName(QString::fromLatin1(name))->setAsString(text);
        table->post();
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TDados> m_dados;
};
