/*
 * Checks the two ways protecao keeps passwords: a one-way hash for the access password, and
 * reversible protection under a key file for secrets that must be read back. TARUMO_KEY_DIR points
 * the key folder into a temporary directory, so the tests work on a key of their own. The first
 * protectSecret call creates the key, which is why tests that inspect or spoil it make that call
 * first. Refusals arrive as AppError, and failureOf turns them into text to compare.
 */
#include "platform/Protecao.h"
#include "platform/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace protecao;

namespace
{

constexpr QFileDevice::Permissions ownerBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
// Used as a mask: a file or folder is private when nothing remains after the "and". Comparing
// whole permission values would not do, as Qt also reports separate bits for the current user.
constexpr QFileDevice::Permissions groupAndOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Each test gets its own key folder, not yet created, so that first use is exercised too.
class ProtecaoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        useKeyFolder(QStringLiteral("chaves"));
    }
    // The environment belongs to the whole process, so the variable must not outlive the test and
    // point later ones at a deleted folder.
    void TearDown() override { qunsetenv("TARUMO_KEY_DIR"); }

    void useKeyFolder(const QString &name) { qputenv("TARUMO_KEY_DIR", m_dir.filePath(name).toUtf8()); }
    // Built from keyDirectory(), so the tests look where the code under test says its key is.
    QString keyFile() const { return QDir(keyDirectory()).filePath(QStringLiteral("chave-senhas.key")); }

    // Gives an empty string when nothing is thrown, so a missing refusal fails the contains()
    // check of the caller. Only AppError is caught; another exception type escapes and fails the
    // test.
    static QString failureOf(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const AppError &error) {
            return error.message();
        }
        return {};
    }

    QTemporaryDir m_dir;
};

TEST_F(ProtecaoTest, AccessPasswordHashIsSaltedArgon2idAndVerifies)
{
    const QString first = hashAccessPassword(QStringLiteral("SEGREDO"));
    const QString second = hashAccessPassword(QStringLiteral("SEGREDO"));
    EXPECT_TRUE(first.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_TRUE(isHashedAccessPassword(first));
    EXPECT_NE(first, second);
    EXPECT_FALSE(first.contains(QStringLiteral("SEGREDO")));
    EXPECT_LE(first.size(), 255); // fits the widened field

    EXPECT_TRUE(verifyAccessPassword(QStringLiteral("SEGREDO"), first));
    EXPECT_TRUE(verifyAccessPassword(QStringLiteral("SEGREDO"), second));
    EXPECT_FALSE(verifyAccessPassword(QStringLiteral("segredo"), first));
    // The trailing space counts: typed text is not trimmed before it is verified.
    EXPECT_FALSE(verifyAccessPassword(QStringLiteral("SEGREDO "), first));
    EXPECT_FALSE(verifyAccessPassword(QString(), first));
}

TEST_F(ProtecaoTest, AccessPasswordOldValuesAndNone)
{
    // One check: the text typed, the value stored and the expected answer. An empty stored value
    // accepts any text, while "abc123" against "ABC123" is refused because case counts for old
    // clear values too.
    struct Case {
        const char *typed;
        const char *stored;
        bool accepted;
    };
    const Case cases[] = {
        { "", "", true }, // no password set: nothing to check
        { "QUALQUER", "", true }, { "ABC123", "ABC123", true }, // an old clear value is compared as it is
        { "abc123", "ABC123", false }, { "ABC12", "ABC123", false }, { "", "ABC123", false },
        { "X", "$argon2id$corrompido", false }, // a damaged hash refuses, it does not crash
    };
    for (const Case &c : cases)
        EXPECT_EQ(verifyAccessPassword(QString::fromUtf8(c.typed), QString::fromUtf8(c.stored)), c.accepted)
            << c.typed << " / " << c.stored;
    EXPECT_FALSE(isHashedAccessPassword(QStringLiteral("ABC123")));
}

TEST_F(ProtecaoTest, SecretRoundTripsAndNeverHoldsTheClearText)
{
    // Plain ASCII, characters that take several bytes in UTF-8, and the shortest secret that is
    // not empty.
    for (const QString &secret : { QStringLiteral("ftp-senha"), QStringLiteral("çãé ÜÑ €"), QStringLiteral("x") }) {
        const QString stored = protectSecret(secret);
        EXPECT_TRUE(isProtected(stored));
        EXPECT_TRUE(stored.startsWith(QStringLiteral("enc1:")));
        if (secret.size() > 3) { // a single letter turns up in base64 text by chance
            EXPECT_FALSE(stored.contains(secret));
        }
        EXPECT_EQ(unprotectSecret(stored), secret);
    }
    // A fresh nonce each time: the same secret never gives the same stored form twice.
    EXPECT_NE(protectSecret(QStringLiteral("igual")), protectSecret(QStringLiteral("igual")));
    // No secret stays no secret: the empty text gets no "enc1:" prefix, so an unset password still
    // reads as empty.
    EXPECT_EQ(protectSecret(QString()), QString());
}

TEST_F(ProtecaoTest, OldClearSecretIsReturnedAsItIs)
{
    EXPECT_FALSE(isProtected(QStringLiteral("senha antiga")));
    EXPECT_EQ(unprotectSecret(QStringLiteral("senha antiga")), QStringLiteral("senha antiga"));
    EXPECT_EQ(unprotectSecret(QString()), QString());
    EXPECT_FALSE(QFileInfo::exists(keyDirectory())); // reading clear values needs no key
}

TEST_F(ProtecaoTest, KeyIsCreatedPrivateOnFirstUse)
{
    // Guards the premise: with a folder already there, the checks below would not show that first
    // use creates it.
    ASSERT_FALSE(QFileInfo::exists(keyDirectory()));
    protectSecret(QStringLiteral("abc"));
    const QFileInfo folder(keyDirectory());
    const QFileInfo key(keyFile());
    ASSERT_TRUE(key.exists());
    EXPECT_EQ(key.size(), 32);
    EXPECT_EQ(key.permissions() & groupAndOthers, QFileDevice::Permissions());
    EXPECT_EQ(folder.permissions() & groupAndOthers, QFileDevice::Permissions());
    // The owner keeps all three bits, since a folder needs the execute bit to be entered.
    EXPECT_EQ(folder.permissions() & ownerBits, ownerBits);
}

TEST_F(ProtecaoTest, AnotherUsersKeyOrADamagedValueIsAClearError)
{
    const QString stored = protectSecret(QStringLiteral("abc"));
    QString damaged = stored;
    const qsizetype middle = damaged.size() / 2; // inside the ciphertext, all of its bits count
    // Swaps in another valid base64 letter, whichever was there, so the value still decodes and it
    // is the decryption that must notice the change.
    damaged[middle] = damaged[middle] == u'A' ? u'B' : u'A';
    const QString unreadable = QStringLiteral("não pôde ser lida com a chave de proteção deste usuário");
    // The other values have an empty payload, one of only 3 bytes ("AAAA" decoded) and one outside
    // base64. All keep the prefix, without which they would be returned as old clear text.
    for (const QString &value :
        { damaged, QStringLiteral("enc1:"), QStringLiteral("enc1:AAAA"), QStringLiteral("enc1:@@@ não é base64") })
        EXPECT_TRUE(failureOf([&] { unprotectSecret(value); }).contains(unreadable)) << value.toStdString();

    // This folder does not hold the key that protected the value, so an undamaged value must be
    // refused as well.
    useKeyFolder(QStringLiteral("outro-usuario"));
    EXPECT_TRUE(failureOf([&] { unprotectSecret(stored); }).contains(unreadable));
}

TEST_F(ProtecaoTest, KeyReadableByOthersOrOfWrongSizeIsRefused)
{
    protectSecret(QStringLiteral("abc"));
    // The key already served once in this process, so a refusal now shows that its permissions are
    // looked at again on later use.
    QFile::setPermissions(keyFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    EXPECT_TRUE(failureOf([] { protectSecret(QStringLiteral("abc")); }).contains(QStringLiteral("outros usuários")));

    // Makes the key private again, so that its size is the only thing wrong: one byte more than
    // the expected 32.
    QFile::setPermissions(keyFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile file(keyFile());
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("x");
    // Closing flushes the extra byte to disk before the key is read again.
    file.close();
    EXPECT_TRUE(failureOf([] { protectSecret(QStringLiteral("abc")); }).contains(QStringLiteral("tamanho inválido")));
}

TEST_F(ProtecaoTest, OpenKeyFolderIsTightenedBeforeTheKeyIsMade)
{
    const QString folder = keyDirectory();
    ASSERT_TRUE(QDir().mkpath(folder));
    // The folder exists beforehand and others may list and enter it; setPermissions fixes that
    // mode whatever the umask gave mkpath.
    QFile::setPermissions(folder, ownerBits | QFileDevice::ReadOther | QFileDevice::ExeOther);
    protectSecret(QStringLiteral("abc"));
    EXPECT_EQ(QFileInfo(folder).permissions() & groupAndOthers, QFileDevice::Permissions());
}

} // namespace
