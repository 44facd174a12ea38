#pragma once

#include <QString>

// The names and prices of the update-file generator: a distributor's catalogue of foods, cleaning,
// hygiene, drinks, building and electrical goods, and its clients, companies and people. Both are
// functions of a position, so that every record that names a product or a client can be written
// without keeping the whole list.

struct Produto {
    QString nome; // mixed case with accents, such as "Feijão Carioca Premium Boa Safra 1kg"
    QString grupo;
    QString fornecedor;
    double preco = 0; // the first price, in reais with two decimals
};

// The product at position `index` of the catalogue. The descriptions are all different up to a few
// tens of thousands of products (then they repeat, as two codes of one product do in a real file);
// a description that is longer than 40 characters, as the sale items carry it, is cut there.
Produto catalogueProductAt(int index);

// The client name at position `index`: two companies ("MERCEARIA BOA ESPERANÇA LTDA") in three, the
// rest people; different for the first twenty thousand or so. One in four is written in mixed case,
// as a register typed by hand is.
QString clientNameAt(int index);

// A person's name in upper case, such as "SEBASTIÃO ARAÚJO GUIMARÃES".
QString personNameAt(int index);
