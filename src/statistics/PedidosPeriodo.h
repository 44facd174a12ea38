#pragma once

#include "data/TableDef.h"
#include "platform/Money.h"

#include <QString>

class Table;

// The orders of a period ("Geral - Período"), read through a cursor of their own on the order file,
// so that the order screens' cursor keeps its filter.

// The fields of that cursor: those of `Pedidos` from `CODIGO` to `TRANSMITIDO` (without the lookup
// `NewForma`), then `NOTA_FISCAL`, `TABELA_PRECO`, `OBS1`, `OBS2`, `OBS3`; no order and no link.
TableDef periodOrdersDef();

// Filters `pedidos` by `filtro` (switching any previous filter off first), adds up `TOTAL` of every
// order it then shows, each rounded to four decimals before it is added, and leaves the cursor on the
// first order. An invalid filter raises the table engine's error.
Money periodTotal(Table &pedidos, const QString &filtro);
