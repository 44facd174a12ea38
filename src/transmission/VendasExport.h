#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class TDados;

// A sales export file as written: where it is, the name it goes to the server under, and the codes
// of the orders it carries, in file order (the orders to mark once it has arrived).
struct ArquivoVendas {
    QString path;
    QString fileName;
    QStringList pedidos;
};

// The sales export file the head office reads by fixed character positions: a "PED" line per
// untransmitted order (in ORDEM, then CODIGO order), an "OBS" line when one of its remark lines is
// filled, an "ITE" line per item (in SEQ order), then a "CLI" line per client created ("+") or
// changed ("A") here, in name order. Windows-1252, CR LF after every line.
//
// The writer reads what is stored with statements of its own: it moves no shared cursor, leaves
// every filter as it was, and changes no stored data.
class VendasExport
{
public:
    explicit VendasExport(TDados &dados);

    // "VENDAS" + salesperson code + "_" + DDMMYYYY + "_" + HHMM + ".txt"; the code's blanks at its end
    // are left out. Throws AppError when the code cannot stand in a file name ("../x", "a/b").
    static QString fileName(const QString &vendedor, const QDateTime &moment);
    // What every file name of the salesperson `vendedor` starts with: "VENDAS" + code + "_".
    static QString fileNamePrefix(const QString &vendedor);

    // The untransmitted orders that have no client or no items, in sequence order, each as its code
    // and what it lacks ("000012 - sem itens").
    QStringList incompleteOrders() const;

    // Orders (by code) the file leaves out: they stay untransmitted for a later file.
    void leaveOut(const QStringList &codes) { m_leftOut = codes; }

    // The lines of the file, without line ends; `pedidos`, when given, receives the order codes.
    QStringList lines(QStringList *pedidos = nullptr) const;

    // Writes the file, named after `moment`, into the exchange folder of the parameters record (the
    // folder text followed directly by the name), replacing a file of that name. The file appears
    // whole or not at all.
    ArquivoVendas write(const QDateTime &moment) const;
    // The same into `folder`, taken as the setting would be: the name follows its text directly.
    ArquivoVendas writeInto(const QString &folder, const QDateTime &moment) const;

private:
    void appendOrders(QStringList &lines, QStringList *pedidos) const;
    void appendClients(QStringList &lines) const;

    TDados &m_dados;
    QStringList m_leftOut;
};
