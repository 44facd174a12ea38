#include "app/AccessCheck.h"

#include "data/DadosTabelas.h"
#include "platform/Protecao.h"

// The parameters table has at most one record; an empty table reads as an empty password.
AccessCheck::AccessCheck()
    : m_stored(Dados->ParametrosSENHA_ACESSO->asString())
{
}

bool AccessCheck::accepts(const QString &typed) const
{
    return protecao::verifyAccessPassword(typed, m_stored);
}
