#pragma once

#include "data/DadosTabelas.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <utility>

using namespace Qt::StringLiterals;

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// A data module on a fresh database with a parameters record, and helpers that store an order with
// its items and client as order entry would, leaving that order current.
class ReportsFixture : public ::testing::Test
{
protected:
    using Values = std::initializer_list<std::pair<const char *, QString>>;

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_dados = std::make_unique<TDados>(m_dir.filePath(u"tarumo.db"_s));
        add(d().Parametros,
            { { "NOME_EMPRESA", u"DISTRIBUIDORA TARUMO LTDA"_s }, { "NOME_VENDEDOR", u"JOSE DA SILVA"_s } });
    }

    void TearDown() override { m_dados.reset(); }

    TDados &d() { return *m_dados; }
    QString dir() const { return m_dir.path(); }

    static void add(Table *table, Values values)
    {
        table->append();
        for (const auto &[name, text] : values)
            table->fieldByName(QString::fromLatin1(name))->setAsString(text);
        table->post();
    }

    // Order `code` of 05/03/2014 with the given fields, made current.
    void addOrder(const QString &code, Values values = {})
    {
        add(d().Pedidos, { { "CODIGO", code }, { "DATA", u"05/03/2014"_s }, { "TRANSMITIDO", u"N"_s } });
        d().Pedidos->locate(u"CODIGO"_s, code);
        d().Pedidos->edit();
        for (const auto &[name, text] : values)
            d().Pedidos->fieldByName(QString::fromLatin1(name))->setAsString(text);
        d().Pedidos->post();
    }

    // An item of the current order.
    void addItem(Values values)
    {
        d().Itens->append();
        d().ItensPEDIDO->setAsString(d().PedidosCODIGO->asString());
        d().ItensSEQ->setAsFloat(++m_seq);
        for (const auto &[name, text] : values)
            d().Itens->fieldByName(QString::fromLatin1(name))->setAsString(text);
        d().Itens->post();
    }

    // `count` items "P<n>" with quantity n, price 1 and total n.
    void addItems(int count)
    {
        for (int n = 1; n <= count; ++n)
            addItem({ { "COD_PRODUTO", u"P%1"_s.arg(n) }, { "DESCRICAO", u"PRODUTO %1"_s.arg(n) },
                { "QUANTIDADE", QString::number(n) }, { "VL_UNITARIO", u"1"_s }, { "VL_TOTAL", QString::number(n) } });
    }

    void addClient(const QString &code, Values values)
    {
        d().Clientes->append();
        d().ClientesCODIGO->setAsString(code);
        for (const auto &[name, text] : values)
            d().Clientes->fieldByName(QString::fromLatin1(name))->setAsString(text);
        d().Clientes->post();
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TDados> m_dados;
    int m_seq = 0;
};
