#pragma once

#include "consultation/ClienteChecks.h"
#include "platform/Money.h"

#include <QDate>
#include <QString>

class TDados;

// What the client register does to the shared tables, without any widget: new-client numbering, the
// change marker, the city list, the city filter, the receivables summary and the hand-over of the
// current client to the order being edited. Every failure raises AppError with the user's message.
//
// The change marker `PRECO` is the contract with the transmission and the update: "N" as received from
// the head office, "+" created here, "A" changed here; a client created here stays "+".
class ClientesLogic
{
public:
    // Client codes made here are six digits.
    static constexpr qint64 highestNumber = 999999;

    explicit ClientesLogic(TDados &dados)
        : m_dados(dados)
    {
    }

    // A number written as a client code: six digits with leading zeros.
    static QString codeOf(qint64 number);

    // The number of the next client made here: `PROXIMA_NF` (1 when it is empty or 0), or, when a client already has
    // that code (the number was set back in the parameters, or the head office's list already holds it), the first
    // number after it that no client has, so that the head office never receives two clients under one code. Refused
    // when no number up to 999999 is free, when `PROXIMA_NF` is negative, or when there is no parameters record.
    qint64 nextFreeNumber() const;

    // "&Novo": appends the client with the next free code, marker "+" and "J", unsaved: the client and
    // its code exist only once "&Gravar" saves it, and "&Cancelar" leaves nothing behind. A client
    // filter is switched off first: a new client has no city yet, so the filter would hide it.
    void newClient();

    // True while the current client is a new one not yet saved.
    bool isNewClient() const;
    // True while a new client holds nothing but what "&Novo" gave it.
    bool newClientUntouched() const;

    // "&Alterar": opens the current client for change.
    void editClient();

    // The fields of the client open for change whose values differ from those it was opened with
    // (every filled field of a new client); text typed into bound edits must already be in the record.
    QStringList changedFields() const;
    // True when the client open for change holds something "&Cancelar" would drop.
    bool hasChanges() const;

    // Takes the blanks off both ends of the texts the salesperson changed: a name typed after a blank
    // would sort before every other and never be found by the search. Values left alone stay as the
    // head office sent them, and masked values keep their form.
    void trimChangedTexts();

    // What is wrong with the client open for change (clientechecks::check): the form of a value is
    // checked only when the salesperson changed it.
    QList<clientechecks::Problem> problems() const;

    // "&Gravar": marks the client "A" unless it was created here, posts it (a new client together with
    // `PROXIMA_NF` set past its code), and adds its city to the city list when the list lacks it (the
    // city found or added becomes the list's current entry). Text typed into bound edits must already
    // be in the record. When the post is refused the error goes to the caller, nothing is stored and
    // the city list is left alone.
    void saveClient();

    // "&Cancelar": drops what was typed since the client was opened for change, and a new client
    // altogether.
    void cancelClient();

    // True while the current client is open for change.
    bool isChanging() const;

    // Only clients created here may be deleted.
    bool canDelete() const;
    void deleteClient();

    // "Filtrar": the clients of `city`, from the first; refused when no city is chosen.
    void filterByCity(const QString &city);
    // "Todos": every client, from the first.
    void showAll();

    // The open amounts of the current client's receivables, summed to four decimals: due before
    // `today` (or with no due date) is overdue, due today or later is falling due.
    struct Receivables {
        Money overdue;
        Money fallingDue;
        Money total() const { return overdue + fallingDue; }
    };
    Receivables receivables(const QDate &today) const;

    // The text of a summary panel: "R$ 1.234,50" followed by two blanks.
    static QString panelText(Money amount);

    // Copies the current client's code and name into the order being edited (`Pedidos.CLIENTE`,
    // `Pedidos.NOME_CLIENTE`), opening the current order for change when it is not yet. Does nothing
    // when there is no current client or no order.
    void handOverToOrder();

private:
    void addCity(const QString &city);
    void rememberOpenedValues();

    TDados &m_dados;
    qint64 m_newNumber = -1; // the number of the new client being made
    QVariantList m_openedWith; // the client's values when it was opened for change
};
