#pragma once

#include "support/DataModuleFixture.h"

using namespace Qt::StringLiterals;

// A data module on a fresh database with a parameters record, and helpers that store an order with
// its items and client as order entry would, leaving that order current.
class ReportsFixture : public DataModuleFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DataModuleFixture::SetUp());
        add(d().Parametros,
            { { "NOME_EMPRESA", u"DISTRIBUIDORA TARUMO LTDA"_s }, { "NOME_VENDEDOR", u"JOSE DA SILVA"_s } });
    }

    QString dir() const { return m_dir.path(); }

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
    int m_seq = 0;
};
