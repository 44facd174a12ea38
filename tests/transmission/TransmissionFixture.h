#pragma once

#include "data/DadosTabelas.h"
#include "platform/Cp1252.h"
#include "platform/Protecao.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <utility>

using namespace Qt::StringLiterals;

// Readable values in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// A data module on a fresh database with a parameters record whose exchange folder is a folder of
// the test, and helpers that store orders, items and clients as the other screens would.
class TransmissionFixture : public ::testing::Test
{
protected:
    using Values = std::initializer_list<std::pair<const char *, QString>>;

    static inline const QString ftpUser = u"vendas"_s;
    static inline const QString ftpPassword = u"pw-Sigilo#42"_s;

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("TARUMO_KEY_DIR", m_dir.filePath(u"chave"_s).toUtf8());
        m_dados = std::make_unique<TDados>(m_dir.filePath(u"tarumo.db"_s));
        QDir().mkpath(exchangeFolder());
        add(d().Parametros,
            { { "VENDEDOR", u"000012"_s }, { "DIRETORIO", exchangeFolder() }, { "FTP", u"127.0.0.1"_s },
                { "USUARIO", ftpUser }, { "SENHA", protecao::protectSecret(ftpPassword) } });
    }

    void TearDown() override { m_dados.reset(); }

    // Closes the data module and opens it again on the same database, as a new start of the program.
    void reopen()
    {
        m_dados.reset();
        m_dados = std::make_unique<TDados>(m_dir.filePath(u"tarumo.db"_s));
    }

    TDados &d() { return *m_dados; }

    // The local exchange folder, with its separator at the end as the setting holds it.
    QString exchangeFolder() const { return m_dir.filePath(u"troca"_s) + u'/'; }

    void setParameter(const char *field, const QString &value)
    {
        d().Parametros->edit();
        d().Parametros->fieldByName(QString::fromLatin1(field))->setAsString(value);
        d().Parametros->post();
    }

    static void add(Table *table, Values values)
    {
        table->append();
        for (const auto &[name, text] : values)
            table->fieldByName(QString::fromLatin1(name))->setAsString(text);
        table->post();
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

    // Every row of a stored table as text, to compare before and after.
    QStringList rows(const QString &storedTable)
    {
        const int columns = int(d().database().columns(storedTable).size());
        const auto select = d().database().prepare(u"SELECT * FROM %1 ORDER BY rowid"_s.arg(storedTable));
        QStringList result;
        while (select->step()) {
            QStringList values;
            for (int i = 0; i < columns; ++i)
                values << (select->column(i).isValid() ? select->column(i).toString() : u"NULL"_s);
            result << values.join(u'|');
        }
        return result;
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

    QTemporaryDir m_dir;
    std::unique_ptr<TDados> m_dados;
};
