/*
 * Follows the single parameters record from opening to writing, with its two passwords.
 * ParametrosRecord::open puts Dados->Parametros into Insert or Edit; the tests then change fields
 * directly or hand over new passwords, and write() checks, converts and posts. All of it works on
 * the shared table in Dados, so parameter() also reads values not yet posted, and a refused write
 * leaves the table in editing. AccessCheck is tried on the passwords these writes leave behind.
 */
#include "AppFixture.h"

#include "app/AccessCheck.h"
#include "app/ParametrosRecord.h"
#include "platform/AppError.h"
#include "platform/Protecao.h"

#include <QDir>

namespace
{

using ParametrosRecordTest = AppFixture;

TEST_F(ParametrosRecordTest, FreshRecordTakesInstallationDefaultsAndIsWrittenProtected)
{
    ParametrosRecord record;
    record.open(installation());
    // The table is empty, so open() starts an insert. The defaults checked below are read from
    // this record before it is posted.
    EXPECT_EQ(Dados->Parametros->state(), Table::State::Insert);
    EXPECT_EQ(parameter("FTP"), QStringLiteral("ftp.matriz.com.br"));
    EXPECT_EQ(parameter("USUARIO"), QStringLiteral("vendas"));
    EXPECT_EQ(parameter("DIRETORIO"), QDir::homePath() + QStringLiteral("/Tarumo/"));
    EXPECT_EQ(parameter("ALTERA_PRECO"), QStringLiteral("False"));
    EXPECT_EQ(parameter("PROXIMA_NF"), QStringLiteral("1")); // the first client is 000001
    for (const char *empty :
        { "VENDEDOR", "NOME_VENDEDOR", "NOME_EMPRESA", "SENHA_ACESSO", "MANIFESTO", "DIRETORIO_FTP" })
        EXPECT_EQ(parameter(empty), QString()) << empty;
    // Of the fields the program needs, only the salesperson's code is still to be typed.
    const QList<ParametrosRecord::NeededField> missing = ParametrosRecord::missingFields();
    ASSERT_EQ(missing.size(), 1);
    EXPECT_EQ(missing.first().caption, QStringLiteral("Código Vendedor"));
    EXPECT_EQ(record.accessPasswordDisplay(), QString());
    // The installation's FTP password already counts as present, although nothing has been stored
    // yet.
    EXPECT_EQ(record.ftpPasswordDisplay(), QStringLiteral("********"));
    EXPECT_EQ(Dados->Parametros->recordCount(), 0); // nothing is written before the screen closes

    record.write();
    // Reopens the data module, so that the checks read what reached the database and not a record
    // still in memory.
    restart();
    EXPECT_EQ(Dados->Parametros->recordCount(), 1);
    // The FTP password is kept in a form that unprotectSecret can turn back into text, unlike the
    // access password, which is hashed and can only be verified.
    EXPECT_TRUE(protecao::isProtected(parameter("SENHA")));
    EXPECT_EQ(protecao::unprotectSecret(parameter("SENHA")), QStringLiteral("padrao123"));
    // No access password stays an empty field; a hash of the empty text would make the program ask
    // for one.
    EXPECT_EQ(parameter("SENHA_ACESSO"), QString());
}

TEST_F(ParametrosRecordTest, MissingFieldsAreTheEmptyOnesTheProgramNeeds)
{
    storeParametros({ { "VENDEDOR", QStringLiteral("000123") }, { "PROXIMA_NF", QStringLiteral("15") },
        { "DIRETORIO", QStringLiteral("/tmp/") }, { "FTP", QStringLiteral("ftp.matriz.com.br") } });
    EXPECT_TRUE(ParametrosRecord::missingFields().isEmpty());

    // Changes the same record. Empty is meant broadly: two blanks count as no code, and 0 counts
    // as no next client.
    storeParametros({ { "VENDEDOR", QStringLiteral("  ") }, { "PROXIMA_NF", QStringLiteral("0") },
        { "DIRETORIO", QString() }, { "FTP", QString() } });
    const QList<ParametrosRecord::NeededField> missing = ParametrosRecord::missingFields();
    QStringList captions;
    for (const auto &field : missing)
        captions << field.caption;
    EXPECT_EQ(captions,
        (QStringList { QStringLiteral("Código Vendedor"), QStringLiteral("Próximo Cliente"),
            QStringLiteral("Diretório Arquivos"), QStringLiteral("Servidor FTP") }));
    // Only the first two fields are passed, and the question names just those, in their order,
    // each on a line begun by "\r".
    EXPECT_EQ(ParametrosRecord::missingFieldsQuestion(missing.mid(0, 2)),
        QStringLiteral("O programa precisa destes campos, que estão vazios:"
                       "\r- Código Vendedor: dá o nome dos arquivos de transmissão e de atualização"
                       "\r- Próximo Cliente: dá o código dos clientes incluídos, a partir de 1"
                       "\rDeixar assim mesmo?"));
}

TEST_F(ParametrosRecordTest, AccessPasswordUntouchedChangedOrCleared)
{
    const QString hashed = protecao::hashAccessPassword(QStringLiteral("ANTIGA"));
    storeParametros({ { "SENHA_ACESSO", hashed }, { "VENDEDOR", QStringLiteral("000123") } });

    ParametrosRecord record;
    record.open(installation());
    EXPECT_EQ(Dados->Parametros->state(), Table::State::Edit);
    EXPECT_EQ(record.accessPasswordDisplay(), QStringLiteral("********"));
    record.write();
    // The text must be identical: hashing the stored hash once more would leave a value that
    // "ANTIGA" no longer opens.
    EXPECT_EQ(parameter("SENHA_ACESSO"), hashed);

    // Typed in lower case, kept in the upper case that the access dialog types.
    record.open(installation());
    record.setNewAccessPassword(QStringLiteral("nova"));
    record.write();
    EXPECT_TRUE(AccessCheck(parameter("SENHA_ACESSO")).accepts(QStringLiteral("NOVA")));
    EXPECT_FALSE(AccessCheck(parameter("SENHA_ACESSO")).accepts(QStringLiteral("ANTIGA")));

    record.open(installation());
    // Handing over an empty password means removing it, which differs from not calling the setter
    // at all: that kept the old hash above.
    record.setNewAccessPassword(QString());
    record.write();
    EXPECT_EQ(parameter("SENHA_ACESSO"), QString());
    EXPECT_FALSE(AccessCheck().required());
    EXPECT_EQ(parameter("VENDEDOR"), QStringLiteral("000123"));
}

TEST_F(ParametrosRecordTest, ClearValuesOfAnOlderRecordAreProtectedOnTheNextWrite)
{
    storeParametros({ { "SENHA_ACESSO", QStringLiteral("VELHA") }, { "SENHA", QStringLiteral("ftpvelha") } });
    // Without an argument the check goes by the record in the table, which holds plain text here
    // and is accepted as it is.
    AccessCheck beforeWrite;
    EXPECT_TRUE(beforeWrite.required());
    EXPECT_TRUE(beforeWrite.accepts(QStringLiteral("VELHA")));

    ParametrosRecord record;
    record.open(installation());
    // Neither setter is called. write() converts both old values by itself, the access password to
    // a hash and the FTP password to its reversible form.
    record.write();
    EXPECT_TRUE(protecao::isHashedAccessPassword(parameter("SENHA_ACESSO")));
    EXPECT_TRUE(AccessCheck().accepts(QStringLiteral("VELHA")));
    EXPECT_TRUE(protecao::isProtected(parameter("SENHA")));
    EXPECT_EQ(protecao::unprotectSecret(parameter("SENHA")), QStringLiteral("ftpvelha"));
}

TEST_F(ParametrosRecordTest, NewFtpPasswordIsStoredProtectedAndAnEmptyOneRemovesIt)
{
    ParametrosRecord record;
    record.open(installation());
    record.setNewFtpPassword(QStringLiteral("Nova#Senha"));
    record.write();
    EXPECT_FALSE(parameter("SENHA").contains(QStringLiteral("Nova#Senha")));
    EXPECT_EQ(protecao::unprotectSecret(parameter("SENHA")), QStringLiteral("Nova#Senha"));

    record.open(installation());
    // As with the access password, an empty text removes the stored one. The field and the display
    // both become empty, instead of asterisks standing for a password that is gone.
    record.setNewFtpPassword(QString());
    record.write();
    EXPECT_EQ(parameter("SENHA"), QString());
    EXPECT_EQ(record.ftpPasswordDisplay(), QString());
}

// A password whose protected form would not fit the field is refused, not cut to something that can
// never be read again.
TEST_F(ParametrosRecordTest, FtpPasswordTooLongToStoreWholeIsRefused)
{
    ParametrosRecord record;
    record.open(installation());
    record.write();
    // The protected form of the installation's "padrao123", kept to show that the refused write
    // leaves it as it was.
    const QString stored = parameter("SENHA");
    // The length is tried from both sides: 146 characters are stored and read back whole at the
    // end, while 146 + 2 = 148 are refused.
    const QString longest(146, u'x');
    record.open(installation());
    record.setNewFtpPassword(longest + u"yz"_qs);
    // Caught by hand instead of with EXPECT_THROW, because the text shown to the user is checked
    // too.
    try {
        record.write();
        ADD_FAILURE() << "a password of 148 characters was stored";
    } catch (const AppError &error) {
        EXPECT_EQ(error.message(), u"A senha do FTP é longa demais para ser guardada. Use uma senha mais curta."_qs);
    }
    // The refused write left the record in editing. cancel() drops the pending changes, so the
    // next line reads the stored value and open() can start over.
    Dados->Parametros->cancel();
    EXPECT_EQ(parameter("SENHA"), stored);

    record.open(installation());
    record.setNewFtpPassword(longest);
    record.write();
    EXPECT_EQ(protecao::unprotectSecret(parameter("SENHA")), longest);
}

// An installation password too long to store leaves the field empty and says so once; the record
// written on closing keeps the screen from opening with it again.
TEST_F(ParametrosRecordTest, AnInstallationPasswordTooLongToStoreIsRefusedOnce)
{
    // Rewritten before installation() reads it. The database path stays the one that SetUp already
    // opened, and 200 characters are well past the 148 refused in the test above.
    writeSettings("[database]\npath=tarumo.db\n[ftp]\nserver=ftp.matriz.com.br\nuser=vendas\npassword="
        + QByteArray(200, 'x') + "\n");
    ParametrosRecord record;
    record.open(installation());
    EXPECT_TRUE(record.notice().startsWith(u"A senha do FTP do arquivo de instalação (tarumo.ini) é longa demais"_qs))
        << record.notice().toStdString();
    // Only the password is left out; the other installation defaults still reach the record.
    EXPECT_EQ(parameter("USUARIO"), u"vendas"_qs);
    record.write();
    EXPECT_EQ(parameter("SENHA"), QString());
    // Now there is a stored record, so open() edits it and does not take the installation's
    // password again. The object is the same one, so its notice from the first call has to be
    // cleared as well.
    record.open(installation());
    EXPECT_TRUE(record.notice().isEmpty());
}

// The refusal says what is wrong, blanks included, and names the field by its caption.
TEST_F(ParametrosRecordTest, ASalespersonCodeThatCannotNameAFileIsRefused)
{
    ParametrosRecord record;
    record.open(installation());
    const struct {
        QString code;
        QString why;
    } cases[] = {
        { u"a/b"_qs, u"tem o caractere '/'"_qs },
        { u"1..2"_qs, u"tem dois pontos seguidos (..)"_qs },
        { u"1:2"_qs, u"tem o caractere ':'"_qs },
        { u"AB C"_qs, u"tem um espaço em branco"_qs },
    };
    for (const auto &c : cases) {
        Dados->ParametrosVENDEDOR->setAsString(c.code);
        // The code stands between quotes, which makes blanks visible, and the reason follows. For
        // "1..2" the text begins: O "Código Vendedor" "1..2" tem dois pontos seguidos (..)
        const QString expected
            = u"O \"Código Vendedor\" \"%1\" %2: ele faz parte do nome dos arquivos de transmissão e "
              u"de atualização."_qs.arg(c.code, c.why);
        ASSERT_TRUE(ParametrosRecord::refusal().has_value());
        // refusal() does not throw and gives the column name, for finding the field; the message
        // from write() uses the caption.
        EXPECT_EQ(ParametrosRecord::refusal()->field, u"VENDEDOR"_qs);
        try {
            record.write();
            ADD_FAILURE() << "stored " << c.code.toStdString();
        } catch (const AppError &error) {
            EXPECT_EQ(error.message(), expected);
        }
        // Because the insert survives each refusal, the next round can set another code without
        // calling open() again, and so can the accepted code after the loop.
        EXPECT_EQ(Dados->Parametros->state(), Table::State::Insert);
    }
    Dados->ParametrosVENDEDOR->setAsString(u"000012"_qs);
    record.write();
    EXPECT_EQ(parameter("VENDEDOR"), u"000012"_qs);
}

// "Próximo Cliente" is a client code to be: negative, with decimals or past six digits it is refused
// for what it is, not listed among the empty fields.
TEST_F(ParametrosRecordTest, AProximoClienteThatIsNoClientCodeIsRefused)
{
    ParametrosRecord record;
    record.open(installation());
    // A valid code, so that the refusals below can only concern PROXIMA_NF.
    Dados->ParametrosVENDEDOR->setAsString(u"000012"_qs);
    for (const QString &number : { u"-5"_qs, u"2,5"_qs, u"1000000"_qs }) {
        Dados->ParametrosPROXIMA_NF->setAsString(number);
        const auto refused = ParametrosRecord::refusal();
        ASSERT_TRUE(refused.has_value()) << number.toStdString();
        EXPECT_EQ(refused->field, u"PROXIMA_NF"_qs);
        // The message repeats the number as it was entered, so "2,5" keeps its decimal comma.
        EXPECT_EQ(refused->text,
            u"O \"Próximo Cliente\" (%1) deve ser um número inteiro de 1 a 999999: é o código do próximo cliente "
            u"incluído."_qs.arg(number));
        EXPECT_THROW(record.write(), AppError);
        for (const auto &missing : ParametrosRecord::missingFields())
            EXPECT_NE(missing.field, u"PROXIMA_NF"_qs);
    }
    // 1 and 999999 are the ends of the accepted range. 0 is not refused because it counts as
    // empty, and missingFields() reports it instead.
    for (const QString &number : { u"0"_qs, u"1"_qs, u"999999"_qs }) {
        Dados->ParametrosPROXIMA_NF->setAsString(number);
        EXPECT_FALSE(ParametrosRecord::refusal().has_value()) << number.toStdString();
    }
    // The loop left 999999 in the field, so that is the value stored.
    record.write();
    EXPECT_EQ(parameter("PROXIMA_NF"), u"999999"_qs);
}

// A bound edit whose text the field refuses when the record is posted.
class RefusingEditor : public PendingEditor
{
public:
    void writePending() override
    {
        throw AppError(QStringLiteral("'abc' não é um valor de ponto flutuante válido para o campo 'PROXIMA_NF'"));
    }
};

TEST_F(ParametrosRecordTest, FailedWriteKeepsTheRecordInEditingAndTheNewPassword)
{
    ParametrosRecord record;
    record.open(installation());
    record.setNewAccessPassword(QStringLiteral("XYZ"));
    RefusingEditor refusing;
    // The table is handed the address of a local object, so it has to be removed again before the
    // object goes out of scope, and before the second write, which would otherwise meet the same
    // refusal.
    Dados->Parametros->addPendingEditor(&refusing);
    EXPECT_THROW(record.write(), AppError);
    Dados->Parametros->removePendingEditor(&refusing);
    EXPECT_EQ(Dados->Parametros->state(), Table::State::Insert);

    // The password is not set a second time: "XYZ" must have survived the failed write, to be
    // hashed and stored by this one.
    record.write();
    EXPECT_EQ(Dados->Parametros->recordCount(), 1);
    EXPECT_TRUE(AccessCheck().accepts(QStringLiteral("XYZ")));
}

// A new database has no parameters record, hence no password to ask for, and even an empty text is
// accepted.
TEST_F(ParametrosRecordTest, AccessCheckOnAnEmptyTableAsksNothing)
{
    AccessCheck check;
    EXPECT_FALSE(check.required());
    EXPECT_TRUE(check.accepts(QString()));
}

} // namespace
