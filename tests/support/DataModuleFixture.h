#pragma once

#include "data/DadosTabelas.h"
#include "platform/AppError.h"
#include "support/QStringPrinting.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

// A fresh data module for each test (the program's `Dados` while it is open) on a database of its own
// in a folder of the test, and the helpers the tests use to fill its tables and read them back.
class DataModuleFixture : public ::testing::Test
{
public:
    using Values = std::initializer_list<std::pair<const char *, QString>>;

    // Appends one record with the given field texts and posts it.
    static void add(Table *table, Values values)
    {
        table->append();
        for (const auto &[name, text] : values)
            table->fieldByName(QString::fromLatin1(name))->setAsString(text);
        table->post();
    }

    // The message of the AppError `action` raises, or "<no error>".
    static QString errorOf(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const AppError &error) {
            return error.message();
        }
        return QStringLiteral("<no error>");
    }

    // The values of one field over the visible records, in order, leaving the cursor on the last.
    static QStringList column(Table *table, const char *field)
    {
        QStringList values;
        for (table->first(); !table->eof(); table->next())
            values << table->fieldByName(QString::fromLatin1(field))->asString();
        return values;
    }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_dados = std::make_unique<TDados>(dbPath());
    }

    void TearDown() override { m_dados.reset(); }

    TDados &d() { return *m_dados; }

    // A file in the test's folder, beside the database.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString dbPath() const { return path(QStringLiteral("tarumo.db")); }

    // Closes the data module and opens it again on the same database, as a new start of the program.
    void reopen()
    {
        m_dados.reset();
        m_dados = std::make_unique<TDados>(dbPath());
    }

    // Every row of a stored table as text, in stored order ("NULL" for a null value): what a test
    // compares before and after.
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

    QTemporaryDir m_dir;
    std::unique_ptr<TDados> m_dados;
};
