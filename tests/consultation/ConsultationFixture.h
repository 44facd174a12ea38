#pragma once

#include "support/DataModuleFixture.h"
#include "support/ScriptedDialogs.h"

// A data module on a fresh database and scripted dialogs for each test of the register and the
// catalogue. No widgets here: the headless tests build on this alone, the screens' tests on
// ScreenFixture.
class ConsultationFixture : public DataModuleFixture
{
protected:
    // The one parameters record with PROXIMA_NF as given ("" leaves it empty).
    void setProximaNf(const QString &value)
    {
        Table *parametros = d().Parametros;
        if (parametros->isEmpty())
            parametros->append();
        else
            parametros->edit();
        d().ParametrosPROXIMA_NF->setAsString(value);
        parametros->post();
    }

    // A client as received from the head office unless a marker is given.
    void addClient(const QString &code, const QString &name, const QString &marker = QStringLiteral("N"),
        const QString &city = QString())
    {
        add(d().Clientes, { { "CODIGO", code }, { "NOME", name }, { "PRECO", marker }, { "CIDADE", city } });
    }

    // The stored value of one field of the client with `code`, read past any filter and cursor.
    QString storedClient(const QString &code, const char *field)
    {
        auto st = d().database().prepare(
            QStringLiteral("SELECT \"%1\" FROM clientes WHERE CODIGO=?").arg(QString::fromLatin1(field)));
        st->bind(1, code);
        return st->step() ? st->column(0).toString() : QStringLiteral("<none>");
    }

    int storedCount(const char *table, const QString &where = QStringLiteral("1"))
    {
        auto st = d().database().prepare(
            QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(QString::fromLatin1(table), where));
        st->step();
        return st->column(0).toInt();
    }

    ScriptedDialogs m_dialogs;
};

// Any error that reached the general error report fails the test unless the test looked at it and
// cleared it.
class NoStrayErrorsFixture : public ConsultationFixture
{
protected:
    void TearDown() override
    {
        EXPECT_TRUE(m_dialogs.errors().isEmpty()) << m_dialogs.errors().join(QStringLiteral(" | ")).toStdString();
        ConsultationFixture::TearDown();
    }
};
