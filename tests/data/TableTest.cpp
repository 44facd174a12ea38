#include "data/DadosTabelas.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
TEST(Build, Smoke) {
  QTemporaryDir dir;
  TDados d(dir.filePath("t.db"));
  d.Clientes->append(); d.ClientesCODIGO->setAsString("000001"); d.ClientesNOME->setAsString("ZÉ"); d.Clientes->post();
  d.Clientes->append(); d.ClientesCODIGO->setAsString("000002"); d.ClientesNOME->setAsString("ANA"); d.Clientes->post();
  d.Financeiro->append(); d.FinanceiroVALOR->setAsString("12,5"); d.Financeiro->post();
  EXPECT_EQ(d.FinanceiroCLIENTE->asString(), "000002");
  d.Clientes->first();
  EXPECT_EQ(d.ClientesNOME->asString(), "ANA");
  EXPECT_EQ(d.Financeiro->recordCount(), 1);
  d.Clientes->next();
  EXPECT_EQ(d.ClientesNOME->asString(), "ZÉ");
  EXPECT_EQ(d.Financeiro->recordCount(), 0);
  EXPECT_EQ(d.Clientes->recordCount(), 2);
}
