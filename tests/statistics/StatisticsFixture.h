#pragma once

#include "consultation/ConsultationFixture.h"

#include "data/DadosTabelas.h"
#include "data/DataFixture.h"

// Sales history, clients and orders for the statistics, on a fresh database per test. Headless: the
// screens' tests build on StatisticsScreenFixture.
class StatisticsFixture : public NoStrayErrorsFixture
{
protected:
    // One sale item; `date` in ISO form, as stored.
    void addItem(const QString &date, const QString &cliente, const QString &nome, double total,
        const QString &produto = QString())
    {
        auto st = d().database().prepare(QStringLiteral(
            "INSERT INTO historicoitens (\"DATA\",\"CLIENTE\",\"NOME\",\"TOTAL\",\"PRODUTO\") VALUES (?,?,?,?,?)"));
        st->bindAll({ date, cliente, nome, total, produto });
        st->run();
    }

    void addOrder(const QString &codigo, const QString &data, const QString &total, const QString &transmitido,
        const QString &cliente = QStringLiteral("CLIENTE"))
    {
        add(d().Pedidos,
            { { "CODIGO", codigo }, { "DATA", data }, { "HORA", QStringLiteral("10:15:00") },
                { "NOME_CLIENTE", cliente }, { "TOTAL", total }, { "TRANSMITIDO", transmitido } });
    }

    // "description=value" of every visible record, in order, with the value as the grid shows it.
    static QStringList lines(Table *table, const char *description)
    {
        QStringList result;
        Field *text = table->fieldByName(QString::fromLatin1(description));
        Field *valor = table->fieldByName(QStringLiteral("VALOR"));
        for (table->first(); !table->eof(); table->next())
            result << text->asString() + u'=' + valor->displayText();
        return result;
    }

    // Every stored line of a result table as "DESCRICAO|DESCRICAO2|ORDEM", in rank order.
    QStringList storedLines(const char *table)
    {
        const bool detalhes = QByteArray(table) == "abcdetalhes";
        auto st = d().database().prepare(
            QStringLiteral("SELECT coalesce(DESCRICAO,'<null>'), %1, ORDEM FROM %2 ORDER BY DESCRICAO, ORDEM")
                .arg(detalhes ? QStringLiteral("DESCRICAO2") : QStringLiteral("''"), QString::fromLatin1(table)));
        QStringList result;
        while (st->step())
            result << QStringLiteral("%1|%2|%3")
                          .arg(st->column(0).toString(), st->column(1).toString(),
                              QString::number(st->column(2).toDouble()));
        return result;
    }
};
