#pragma once

#include "support/DataModuleFixture.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

// Types `text` key by key, as QTest::keyClicks does, also for letters outside ASCII ("JOSÉ").
inline void typeText(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
}

// A fresh data module on a temporary database, scripted dialogs, and a shown, active window to put
// the controls on.
class GuiFixture : public DataModuleFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DataModuleFixture::SetUp());
        window.resize(640, 480);
    }

    void TearDown() override
    {
        // Controls go before the tables they are bound to.
        window.close();
        qDeleteAll(window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        DataModuleFixture::TearDown();
    }

    void showWindow()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void addClient(const QString &code, const QString &name, const QString &city = {})
    {
        Dados->Clientes->append();
        Dados->ClientesCODIGO->setAsString(code);
        Dados->ClientesNOME->setAsString(name);
        Dados->ClientesCIDADE->setAsString(city);
        Dados->Clientes->post();
    }

    void addProduct(const QString &code, const QString &name, double price)
    {
        Dados->Produtos->append();
        Dados->ProdutosCODIGO->setAsString(code);
        Dados->ProdutosNOME->setAsString(name);
        Dados->ProdutosPRECO1->setAsFloat(price);
        Dados->Produtos->post();
    }

    ScriptedDialogs dialogs;
    QWidget window;
};
