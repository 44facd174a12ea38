#pragma once

#include <QList>
#include <QString>

// The checks a client passes before it is saved, and the entry mask of its tax number. Clients saved
// here travel to the head office, which takes the tax number and the e-mail as typed, so a slip is
// caught here, while the salesperson still has the client in front of them. Nothing here changes a
// value: the stored format stays as typed.
namespace clientechecks
{

// The entry masks of "CPF/CNPJ".
inline const QString cpfMask = QStringLiteral("999.999.999-99");
inline const QString cnpjMask = QStringLiteral("99.999.999/9999-99");

// The mask of "CPF/CNPJ" once the "Fis/Jur" list is left showing `conceito`, for the tax number
// `stored` the client already has. "J" asks for the CNPJ mask, "F" for the CPF mask, and an empty
// choice (as clients arrive from the head office) for the mask that fits the stored number: 14 digits
// CNPJ, 11 digits CPF. A stored number is never cut or rewritten by a mask, so when it is not empty and
// not already written in the wanted mask's form, the edit takes no mask at all.
QString taxNumberMask(const QString &conceito, const QString &stored);

// True when `text` (masked or bare) is a CPF of 11 digits, or a CNPJ of 14, with right check digits.
bool isValidCpf(const QString &text);
bool isValidCnpj(const QString &text);

// True for one or more addresses of the form name@domain.tld, separated by ";" or ",".
bool isValidEmail(const QString &text);

// True when `text` can be a telephone number: some digit, and besides digits only blanks and ( ) - + . /
bool isValidPhone(const QString &text);

// True when `text` is a whole CEP: eight digits, as "99999-999" or bare.
bool isCompleteCep(const QString &text);

// True when `text` is the abbreviation of one of the 27 states ("SP", "DF").
bool isState(const QString &text);

// One finding about a client about to be saved.
struct Problem {
    QString field; // the field to correct
    QString text; // what the salesperson reads
    bool confirmable = false; // true: may be kept after the salesperson confirms it
};

// The values of a client that the checks look at, in the order of the details page.
struct Values {
    QString nome;
    QString cep;
    QString uf;
    QString cnpj;
    QString email;
    QString fone;
    QString fax;
    QString celular;
};

// What is wrong with the client, in the order of the details page; empty when nothing is. A client
// always needs a name. The form of the other values is checked only for the fields named in
// `changed` (those the salesperson typed in): what the head office sent is its own, and a client
// received with an odd tax number or e-mail is saved without a word until one of them is retyped.
// A state must be one of the 27; an incomplete CEP, a tax number with wrong check digits, an odd
// e-mail or a phone with letters may be kept once confirmed (the head office's own lists hold a few).
QList<Problem> check(const Values &values, const QStringList &changed);

} // namespace clientechecks
