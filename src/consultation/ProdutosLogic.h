#pragma once

class Table;

// The stock-only choice of the product catalogue: with `on`, only the products whose shop stock is
// above zero are listed; either way the list starts again at its first product.
void showStockOnly(Table &produtos, bool on);
