#pragma once

#include "data/DadosTabelas.h"
#include "platform/AppError.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

// A fresh data module on a database of its own for each test.
class DataFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_dados = std::make_unique<TDados>(dbPath());
    }

    QString dbPath() const { return m_dir.filePath(QStringLiteral("tarumo.db")); }
    TDados &d() { return *m_dados; }
    void reopen()
    {
        m_dados.reset();
        m_dados = std::make_unique<TDados>(dbPath());
    }

public:
    // Appends one record with the given field texts and posts it.
    static void add(Table *table, std::initializer_list<std::pair<const char *, QString>> values)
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
        } catch (const AppError &e) {
            return e.message();
        }
        return QStringLiteral("<no error>");
    }

    // The values of one field over the visible records, in order, leaving the cursor on the last.
    static QStringList column(Table *table, const char *name)
    {
        QStringList values;
        for (table->first(); !table->eof(); table->next())
            values << table->fieldByName(QString::fromLatin1(name))->asString();
        return values;
    }

protected:
    QTemporaryDir m_dir;
    std::unique_ptr<TDados> m_dados;
};
