/*
 * Runs tables of sample inputs through the checks for tax numbers, masks, e-mails, phones, CEPs
 * and states, with the expected verdict beside each input. The single-value functions are tested
 * on their own first; the last test hands a whole record to check() with the list of fields to
 * look at, and compares which problems come back, in which order, and whether each may be
 * confirmed. No test changes shared state, so their order is free.
 */
#include "consultation/ClienteChecks.h"

#include <gtest/gtest.h>

using namespace clientechecks;

// Check digits come from weighted sums modulo 11. For 19.066.532/0001 the first sum is 182,
// remainder 6, digit 11 - 6 = 5; the second is 177, remainder 1, and a remainder below 2 gives 0.
// Hence -50 passes and -57 fails.
TEST(ClienteChecks, TaxNumbersMaskedAndBare)
{
    const struct {
        const char *number;
        // Both functions see each row, so a valid CPF must also be refused as a CNPJ and the
        // reverse.
        bool cpf;
        bool cnpj;
    } cases[] = {
        { "529.982.247-25", true, false },
        { "52998224725", true, false },
        { "123.456.789-09", true, false },
        { "123.456.789-00", false, false }, // wrong check digits
        { "12345678900", false, false },
        { "111.111.111-11", false, false }, // right sum, no one's number
        { "00000000000", false, false },
        { "529.982.247-2", false, false }, // a digit short
        { "529.982.247-255", false, false },
        { "11.222.333/0001-81", false, true },
        { "11222333000181", false, true },
        { "11.444.777/0001-61", false, true },
        { "19.066.532/0001-57", false, false },
        { "19.066.532/0001-50", false, true },
        { "19066532000157", false, false },
        { "11.111.111/1111-11", false, false },
        { "11.222.333/0001-8A", false, false },
        { "ISENTO", false, false },
        { "", false, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(isValidCpf(QString::fromLatin1(c.number)), c.cpf);
        EXPECT_EQ(isValidCnpj(QString::fromLatin1(c.number)), c.cnpj);
    }
}

TEST(ClienteChecks, TheMaskNeverCutsOrRewritesAStoredNumber)
{
    const struct {
        // Decides the mask while no number is stored; with a stored number it can only agree with
        // the number's own form or leave the field without a mask.
        const char *conceito;
        const char *stored;
        QString mask;
    } cases[] = {
        { "J", "", cnpjMask },
        { "F", "", cpfMask },
        { "", "", cpfMask },
        { "", "19.066.532/0001-57", cnpjMask },
        { "", "529.982.247-25", cpfMask },
        { "J", "19.066.532/0001-57", cnpjMask },
        { "F", "19.066.532/0001-57", QString() }, // the CPF mask would cut it
        { "J", "529.982.247-25", QString() },
        { "", "19066532000157", QString() }, // a mask would rewrite it
        { "J", "19066532000157", QString() },
        { "", "ISENTO", QString() },
        { "", "123", QString() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.conceito) + " / " + c.stored);
        EXPECT_EQ(taxNumberMask(QString::fromLatin1(c.conceito), QString::fromLatin1(c.stored)), c.mask);
    }
}

TEST(ClienteChecks, EmailsAndPhones)
{
    // Several addresses may be joined by a semicolon, but a trailing one is refused.
    for (const char *good : { "ana@exemplo.com.br", "Ana.Souza+pedidos@exemplo.com", "a@b.co",
             "vendas@loja-1.com.br; compras@loja-1.com.br" })
        EXPECT_TRUE(isValidEmail(QString::fromLatin1(good))) << good;
    for (const char *bad : { "teste.email@@exemplo", "teste.email@exemplo", "@exemplo.com", "ana@", "ana exemplo.com",
             "ana@exemplo..com", "ana@.exemplo.com", "ana@exemplo.com;", "ana.@exemplo.com" })
        EXPECT_FALSE(isValidEmail(QString::fromLatin1(bad))) << bad;
    for (const char *good : { "(11) 3456-7890", "11 98765.4321", "+55 11 3456-7890", "3456-7890/3456-7891" })
        EXPECT_TRUE(isValidPhone(QString::fromLatin1(good))) << good;
    // Punctuation without a digit is no phone, and neither is a number followed by letters.
    for (const char *bad : { "abc", "3456-7890 R.22", "()", "-" })
        EXPECT_FALSE(isValidPhone(QString::fromLatin1(bad))) << bad;
}

TEST(ClienteChecks, CepAndStates)
{
    for (const char *good : { "13201-000", "13201000", " 01310-100 " })
        EXPECT_TRUE(isCompleteCep(QString::fromLatin1(good))) << good;
    for (const char *bad : { "1301-", "1301", "13201-00", "13201-0000", "ABCDE-FGH" })
        EXPECT_FALSE(isCompleteCep(QString::fromLatin1(bad))) << bad;
    for (const char *good : { "SP", "DF", "TO", "AC" })
        EXPECT_TRUE(isState(QString::fromLatin1(good))) << good;
    for (const char *bad : { "SA", "sp", "EX", "S", "SPP" })
        EXPECT_FALSE(isState(QString::fromLatin1(bad))) << bad;
}

// NOME is left out because check() reports a blank name whatever this list holds.
const QStringList everyField = { QStringLiteral("CEP"), QStringLiteral("UF"), QStringLiteral("CNPJ"),
    QStringLiteral("EMAIL"), QStringLiteral("FONE"), QStringLiteral("FAX"), QStringLiteral("CELULAR") };

TEST(ClienteChecks, FindingsInTheOrderOfThePage)
{
    // The values are positional: name, CEP, UF, CNPJ, e-mail, then FONE, FAX and CELULAR. The
    // blank FONE and the well-formed CELULAR must give no finding.
    const Values odd { QStringLiteral("  "), QStringLiteral("1301-"), QStringLiteral("SA"), QStringLiteral("123"),
        QStringLiteral("x@y"), QString(), QStringLiteral("abc"), QStringLiteral("9999-0000") };
    const QList<Problem> found = check(odd, everyField);
    QStringList fields;
    QList<bool> confirmable;
    for (const Problem &problem : found) {
        fields << problem.field;
        confirmable << problem.confirmable;
    }
    EXPECT_EQ(fields,
        (QStringList { QStringLiteral("NOME"), QStringLiteral("CEP"), QStringLiteral("UF"), QStringLiteral("CNPJ"),
            QStringLiteral("EMAIL"), QStringLiteral("FAX") }));
    // A blank name and an unknown state cannot be waved through; the other four can.
    EXPECT_EQ(confirmable, (QList<bool> { false, true, false, true, true, true }));
    EXPECT_EQ(
        found[3].text, QStringLiteral("O CPF/CNPJ \"123\" não é um CPF (11 algarismos) nem um CNPJ (14 algarismos)."));
    // This number has 2 + 3 + 3 + 3 = 11 digits, as many as a CPF, yet the message must speak of a
    // CNPJ: the count alone does not settle the kind.
    EXPECT_EQ(check({ QStringLiteral("ANA"), {}, {}, QStringLiteral("12.345.678/900-"), {}, {}, {}, {} }, everyField)
                  .first()
                  .text,
        QStringLiteral("O CPF/CNPJ \"12.345.678/900-\" está incompleto: um CNPJ tem 14 algarismos."));
    EXPECT_TRUE(check({ QStringLiteral("ANA"), QStringLiteral("13201-000"), QStringLiteral("SP"),
                          QStringLiteral("11.222.333/0001-81"), {}, {}, {}, {} },
        everyField)
                    .isEmpty());

    // Values the salesperson did not change are not looked at; the name always is.
    EXPECT_EQ(check(odd, {}).size(), 1);
    // The finding for the blank name comes first, so the requested field is looked for at the end.
    EXPECT_EQ(check(odd, { QStringLiteral("FAX") }).last().field, QStringLiteral("FAX"));
}
