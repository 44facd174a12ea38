#pragma once

#include "platform/Cp1252.h"
#include "platform/Protecao.h"
#include "support/DataModuleFixture.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

// A data module on a fresh database with a parameters record whose exchange folder is a folder of
// the test, and helpers that store orders, items and clients as the other screens would.
class TransmissionFixture : public DataModuleFixture
{
protected:
    static inline const QString ftpUser = u"vendas"_s;
    static inline const QString ftpPassword = u"pw-Sigilo#42"_s;

    void SetUp() override
    {
        qputenv("TARUMO_KEY_DIR", path(u"chave"_s).toUtf8());
        ASSERT_NO_FATAL_FAILURE(DataModuleFixture::SetUp());
        QDir().mkpath(exchangeFolder());
        add(d().Parametros,
            { { "VENDEDOR", u"000012"_s }, { "DIRETORIO", exchangeFolder() }, { "FTP", u"127.0.0.1"_s },
                { "USUARIO", ftpUser }, { "SENHA", protecao::protectSecret(ftpPassword) } });
    }

    // The local exchange folder, with its separator at the end as the setting holds it.
    QString exchangeFolder() const { return path(u"troca"_s) + u'/'; }

    void setParameter(const char *field, const QString &value)
    {
        d().Parametros->edit();
        d().Parametros->fieldByName(QString::fromLatin1(field))->setAsString(value);
        d().Parametros->post();
    }

    // An untransmitted order as order entry stores it, with the given fields on top.
    void addOrder(const QString &code, Values values = {})
    {
        add(d().Pedidos,
            { { "CODIGO", code }, { "DATA", u"05/03/2014"_s }, { "HORA", u"14:07"_s }, { "TRANSMITIDO", u"N"_s },
                { "NOTA_FISCAL", u"S"_s } });
        d().Pedidos->locate(u"CODIGO"_s, code);
        d().Pedidos->edit();
        for (const auto &[name, text] : values)
            d().Pedidos->fieldByName(QString::fromLatin1(name))->setAsString(text);
        d().Pedidos->post();
    }

    // An order with a client and one item: nothing the transmission asks about.
    void addCompleteOrder(const QString &code, Values values = {})
    {
        addOrder(code, values);
        d().Pedidos->edit();
        d().PedidosCLIENTE->setAsString(u"000500"_s);
        d().Pedidos->post();
        addItem(code, { { "SEQ", u"1"_s }, { "COD_PRODUTO", u"000077"_s }, { "QUANTIDADE", u"2"_s } });
    }

    void addItem(const QString &order, Values values) { addTo(d().Itens, "PEDIDO", order, values); }

    void addClient(const QString &code, Values values) { addTo(d().Clientes, "CODIGO", code, values); }

    // The stored text of one field of every order, in code order.
    QStringList storedOrders(const char *field)
    {
        const auto select
            = d().database().prepare(u"SELECT \"%1\" FROM pedidos ORDER BY CODIGO"_s.arg(QString::fromLatin1(field)));
        QStringList values;
        while (select->step())
            values << (select->column(0).isValid() ? select->column(0).toString() : u"NULL"_s);
        return values;
    }

    // The bytes of a file holding `lines`: Windows-1252, CR LF after each.
    static QByteArray linesBytes(const QStringList &lines)
    {
        QByteArray bytes;
        for (const QString &line : lines)
            bytes += cp1252::encode(line) + "\r\n";
        return bytes;
    }

    QStringList exportFiles() const
    {
        return QDir(exchangeFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private:
    void addTo(Table *table, const char *keyField, const QString &key, Values values)
    {
        table->append();
        table->fieldByName(QString::fromLatin1(keyField))->setAsString(key);
        for (const auto &[name, text] : values)
            table->fieldByName(QString::fromLatin1(name))->setAsString(text);
        table->post();
    }
};
