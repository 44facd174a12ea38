#pragma once

#include "app/InstallationSettings.h"
#include "data/DadosTabelas.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

// A scratch installation: a settings file with FTP defaults and a database beside it (named by
// TARUMO_SETTINGS), and a key folder for the password protection (TARUMO_KEY_DIR).
class InstallationFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        writeSettings("[database]\npath=tarumo.db\n[ftp]\nserver=ftp.matriz.com.br\nuser=vendas\npassword=padrao123\n");
        qputenv("TARUMO_KEY_DIR", m_dir.filePath(QStringLiteral("chaves")).toUtf8());
    }

    void TearDown() override
    {
        qunsetenv("TARUMO_SETTINGS");
        qunsetenv("TARUMO_KEY_DIR");
    }

    void writeSettings(const QByteArray &text)
    {
        QFile ini(m_dir.filePath(QStringLiteral("tarumo.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(text);
        qputenv("TARUMO_SETTINGS", ini.fileName().toUtf8());
    }

    static InstallationSettings installation() { return InstallationSettings::load(); }

    // Writes the one parameters record with the given field texts. A record made here starts as a
    // working installation's: with the fields the program needs (salesperson code, next client,
    // exchange folder, FTP server), so that closing the parameters screen asks nothing.
    static void storeParametros(std::initializer_list<std::pair<const char *, QString>> values)
    {
        Table &parametros = *Dados->Parametros;
        if (parametros.isEmpty()) {
            parametros.append();
            for (const auto &[name, text] : { std::pair { "VENDEDOR", "000001" }, std::pair { "PROXIMA_NF", "1" },
                     std::pair { "DIRETORIO", "/tmp/" }, std::pair { "FTP", "ftp.matriz.com.br" } })
                parametros.fieldByName(QString::fromLatin1(name))->setAsString(QString::fromLatin1(text));
        } else {
            parametros.edit();
        }
        for (const auto &[name, text] : values)
            parametros.fieldByName(QString::fromLatin1(name))->setAsString(text);
        parametros.post();
    }

    static QString parameter(const char *name)
    {
        return Dados->Parametros->fieldByName(QString::fromLatin1(name))->asString();
    }

    QTemporaryDir m_dir;
};

// The scratch installation with its data module open.
class AppFixture : public InstallationFixture
{
protected:
    void SetUp() override
    {
        InstallationFixture::SetUp();
        m_dados = std::make_unique<TDados>(installation().databasePath());
    }

    void TearDown() override
    {
        m_dados.reset();
        InstallationFixture::TearDown();
    }

    // A new data module on the same database, as the next start of the program sees it.
    void restart()
    {
        m_dados.reset();
        m_dados = std::make_unique<TDados>(installation().databasePath());
    }

    std::unique_ptr<TDados> m_dados;
};
