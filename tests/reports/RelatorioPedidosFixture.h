/*
 * Stores two clients and a payment term before each test, but no order: a test calls smallOrder()
 * or adds its own.
 */
#pragma once

#include "ReportsFixture.h"

#include <QDateTime>

// When the report is prepared: the time its heading shows.
inline const QDateTime preparado(QDate(2014, 3, 6), QTime(9, 30, 15));

// Clients and a payment term for the order report, and a small order of one of them.
class RelatorioPedidosFixture : public ReportsFixture
{
protected:
    void SetUp() override
    {
        ReportsFixture::SetUp();
        addClient(u"000077"_s,
            { { "NOME", u"MERCEARIA BOA VISTA"_s }, { "ENDERECO", u"RUA DAS FLORES, 100"_s }, { "BAIRRO", u"CENTRO"_s },
                { "CIDADE", u"ITAJUBA"_s }, { "UF", u"MG"_s }, { "CEP", u"37500-000"_s },
                { "CNPJ", u"12.345.678/0001-90"_s }, { "FONE", u"(35) 3622-1000"_s } });
        // A client the order does not belong to, so a report that took the wrong client would show
        // PADARIA.
        addClient(u"000088"_s, { { "NOME", u"PADARIA OUTRO CLIENTE"_s } });
        add(d().Formas, { { "CODIGO", u"000030"_s }, { "DESCRICAO", u"30/60 DIAS"_s } });
    }

    // The order comes first because addItem() links each item to the current order.
    void smallOrder()
    {
        addOrder(u"000123"_s,
            { { "CLIENTE", u"000077"_s }, { "FORMA", u"000030"_s }, { "OBS3", u"BOLETO"_s }, { "TOTAL", u"1234,5"_s },
                { "VL_DESC", u"10"_s }, { "OBS1", u"ENTREGAR PELA MANHA"_s }, { "obs7", u"ULTIMA LINHA"_s } });
        addItem({ { "COD_PRODUTO", u"000042"_s }, { "DESCRICAO", u"PARAFUSO SEXTAVADO"_s }, { "QUANTIDADE", u"2"_s },
            { "VL_UNITARIO", u"0,5"_s }, { "VL_TOTAL", u"1"_s }, { "TABELA_PRECO", u"01"_s } });
        // The stored total differs from quantity times price (1234 x 1), so output shows which one
        // was used. With the first item, 1 + 1233,5 gives the order's 1234,5; the discount of 10
        // is not deducted.
        addItem({ { "COD_PRODUTO", u"000043"_s }, { "DESCRICAO", u"ARRUELA LISA"_s }, { "QUANTIDADE", u"1234"_s },
            { "VL_UNITARIO", u"1"_s }, { "VL_TOTAL", u"1233,5"_s } });
    }
};
