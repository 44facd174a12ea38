/*
 * Judges a client's values by their text alone and returns the findings as data, touching neither
 * tables nor widgets. check() drives a save: it runs the predicates over the values and turns
 * failures into Problem entries, while taxNumberProblem() chooses the wording for a bad tax
 * number. The CPF and CNPJ predicates share hasValidCheckDigits() and differ only in length and
 * greatest weight. taxNumberMask() stands apart: it compares shapes and never looks at check
 * digits.
 */
#include "consultation/ClienteChecks.h"

#include <QRegularExpression>

#include <optional>

namespace clientechecks
{

namespace
{

// Reduces masked and bare forms to the same text: "12.345-6" and "123456" both give "123456".
QString digitsOf(const QString &text)
{
    QString digits;
    for (QChar c : text)
        if (c.isDigit())
            digits += c;
    return digits;
}

// Written exactly in the form of `mask`: a digit at every "9", the mask's own characters elsewhere.
bool fitsMask(const QString &text, const QString &mask)
{
    // Equal lengths keep text[i] in range below, and make a non-empty text fail against an empty
    // mask.
    if (text.size() != mask.size())
        return false;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const bool digitPlace = mask[i] == QLatin1Char('9');
        if (digitPlace ? !(text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) : text[i] != mask[i])
            return false;
    }
    return true;
}

// The check digit over `digits` weighed from the right by 2, 3, ... up to `maxWeight`, then from 2
// again: eleven minus the remainder of the sum by eleven, 0 when that is 10 or 11.
int checkDigit(QStringView digits, int maxWeight)
{
    int sum = 0;
    int weight = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += digits[i].digitValue() * weight;
        weight = weight == maxWeight ? 2 : weight + 1;
    }
    // For "123" the sum is 3*2 + 2*3 + 1*4 = 16, the remainder 5 and the digit 6. Remainders 0 and
    // 1 give 11 and 10, which do not fit in one digit and become 0.
    const int digit = 11 - sum % 11;
    return digit >= 10 ? 0 : digit;
}

// Only digits and the separators of the two masks, with exactly `length` digits, not all the same
// (000.000.000-00 passes the sum but is no one's number), and both check digits right.
bool hasValidCheckDigits(const QString &text, qsizetype length, int maxWeight)
{
    // Letters must be refused here, because digitsOf() would drop them silently and a number with
    // stray text could still pass.
    static const QRegularExpression allowed(QStringLiteral("^[0-9./\\- ]*$"));
    if (!allowed.match(text).hasMatch())
        return false;
    const QString digits = digitsOf(text);
    // The length is compared first, so digits[0] is never read from an empty text.
    if (digits.size() != length || digits.count(digits[0]) == length)
        return false;
    const QStringView view(digits);
    // The second check digit is computed over the first one too, hence length - 1. With a greatest
    // weight of 11 the ten digits of a CPF never wrap; with 9, the ninth digit of a CNPJ from the
    // right weighs 2 again.
    return checkDigit(view.first(length - 2), maxWeight) == digits[length - 2].digitValue()
        && checkDigit(view.first(length - 1), maxWeight) == digits[length - 1].digitValue();
}

QString quoted(const QString &text)
{
    return QStringLiteral("\"%1\"").arg(text);
}

std::optional<Problem> taxNumberProblem(const QString &cnpj)
{
    const QString text = cnpj.trimmed();
    // An empty number is no problem: a client may be saved without one.
    if (text.isEmpty() || isValidCpf(text) || isValidCnpj(text))
        return std::nullopt;
    // Written with "/", it is meant as a CNPJ, however many digits were typed under the mask.
    const bool cnpjForm = text.contains(QLatin1Char('/'));
    const qsizetype digits = digitsOf(text).size();
    QString reason;
    // The "/" is tested before the counts, so "12.345.678/901" with its 11 digits is reported as
    // an incomplete CNPJ, not as a wrong CPF.
    if (cnpjForm && digits != 14)
        reason = QStringLiteral("está incompleto: um CNPJ tem 14 algarismos.");
    else if (digits == 11)
        reason = QStringLiteral("não é um CPF válido: os dígitos verificadores não conferem.");
    else if (digits == 14)
        reason = QStringLiteral("não é um CNPJ válido: os dígitos verificadores não conferem.");
    else
        reason = QStringLiteral("não é um CPF (11 algarismos) nem um CNPJ (14 algarismos).");
    // Both texts go in through a single arg() call, which replaces in one pass, so a "%2" typed by
    // the user stays as typed.
    return Problem { QStringLiteral("CNPJ"), QStringLiteral("O CPF/CNPJ %1 %2").arg(quoted(text), reason), true };
}

} // namespace

QString taxNumberMask(const QString &conceito, const QString &stored)
{
    QString wanted;
    if (conceito == QLatin1String("J"))
        wanted = cnpjMask;
    else if (conceito == QLatin1String("F"))
        wanted = cpfMask;
    else if (const qsizetype digits = digitsOf(stored).size(); digits == 14 || digits == 11)
        wanted = digits == 14 ? cnpjMask : cpfMask;
    else
        wanted = stored.isEmpty() ? cpfMask : QString();
    // A bare "12345678901" with no choice made wants the CPF mask, but its 11 characters do not
    // fit the mask's 14, so the result is empty. A stored number of any other digit count leaves
    // `wanted` empty and ends the same way.
    return stored.isEmpty() || fitsMask(stored, wanted) ? wanted : QString();
}

bool isValidCpf(const QString &text)
{
    return hasValidCheckDigits(text, 11, 11);
}

bool isValidCnpj(const QString &text)
{
    return hasValidCheckDigits(text, 14, 9);
}

bool isValidEmail(const QString &text)
{
    // name@domain.tld: no blanks, one "@", a domain of dot-separated labels of letters, digits and
    // hyphens, the last of two letters at least.
    static const QRegularExpression address(
        QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*"
                       "@([A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?\\.)+[A-Za-z]{2,}$"));
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    const QStringList parts = text.split(separators);
    for (const QString &part : parts)
        if (!address.match(part.trimmed()).hasMatch())
            return false;
    return !parts.isEmpty();
}

bool isValidPhone(const QString &text)
{
    // The digit in the middle is what makes "()-" fail; it may stand anywhere among the permitted
    // characters.
    static const QRegularExpression phone(QStringLiteral("^[0-9 ()+./-]*[0-9][0-9 ()+./-]*$"));
    return phone.match(text.trimmed()).hasMatch();
}

bool isCompleteCep(const QString &text)
{
    // The hyphen is optional but has one place: "12345-678" and "12345678" pass, "1234-5678" does
    // not.
    static const QRegularExpression cep(QStringLiteral("^[0-9]{5}-?[0-9]{3}$"));
    return cep.match(text.trimmed()).hasMatch();
}

bool isState(const QString &text)
{
    static const QStringList states = { QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"),
        QStringLiteral("AP"), QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"),
        QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MG"), QStringLiteral("MS"), QStringLiteral("MT"),
        QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("PR"),
        QStringLiteral("RJ"), QStringLiteral("RN"), QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"),
        QStringLiteral("SC"), QStringLiteral("SE"), QStringLiteral("SP"), QStringLiteral("TO") };
    // The comparison is exact, so "sp" or "SP " is not found.
    return states.contains(text);
}

QList<Problem> check(const Values &values, const QStringList &changed)
{
    // A field the user emptied counts as not typed, so clearing a value raises no finding.
    const auto typed = [&](const char *field, const QString &value) {
        return changed.contains(QLatin1String(field)) && !value.trimmed().isEmpty();
    };
    QList<Problem> problems;
    // Does not depend on `changed`, so a received client without a name is stopped as well. A name
    // of blanks alone counts as missing, and the finding cannot be confirmed away.
    if (values.nome.trimmed().isEmpty())
        problems << Problem { QStringLiteral("NOME"), QStringLiteral("Informe o nome ou a razão social do cliente."),
            false };
    if (typed("CEP", values.cep) && !isCompleteCep(values.cep))
        problems << Problem { QStringLiteral("CEP"),
            QStringLiteral("O CEP %1 está incompleto: um CEP tem 8 algarismos (99999-999).").arg(quoted(values.cep)),
            true };
    if (typed("UF", values.uf) && !isState(values.uf))
        problems << Problem { QStringLiteral("UF"),
            QStringLiteral("A UF %1 não é a sigla de um estado. Digite as duas letras do estado, como SP, MG ou RJ.")
                .arg(quoted(values.uf)),
            false };
    if (const auto taxNumber = typed("CNPJ", values.cnpj) ? taxNumberProblem(values.cnpj) : std::nullopt)
        problems << *taxNumber;
    if (typed("EMAIL", values.email) && !isValidEmail(values.email))
        problems << Problem { QStringLiteral("EMAIL"),
            QStringLiteral("O e-mail %1 não parece um endereço válido (como nome@empresa.com.br).")
                .arg(quoted(values.email)),
            true };
    // `number` refers to the caller's string without copying it, which holds because `values`
    // outlives the loop.
    struct Phone {
        const char *field;
        const char *caption;
        const QString &number;
    };
    for (const Phone &phone : { Phone { "FONE", "O Telefone", values.fone }, Phone { "FAX", "O Fax", values.fax },
             Phone { "CELULAR", "O Celular", values.celular } }) {
        // Each number is judged on its own, so one client can yield up to three phone findings,
        // each naming its own field.
        if (typed(phone.field, phone.number) && !isValidPhone(phone.number))
            problems << Problem { QString::fromLatin1(phone.field),
                QStringLiteral("%1 %2 não parece um número de telefone.")
                    .arg(QString::fromLatin1(phone.caption), quoted(phone.number)),
                true };
    }
    return problems;
}

} // namespace clientechecks
