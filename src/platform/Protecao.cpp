/*
 * Protects two kinds of stored password: the access password is turned into a one-way hash and
 * checked against it, while a secret that must be recovered is encrypted and decrypted with a key
 * file. Hashing and checking need no key. protectSecret and unprotectSecret go through loadKey,
 * which initialises libsodium, then reads the key file or creates it together with its folder. A
 * text prefix on the stored value tells protected values from clear ones, so callers can pass
 * either kind. The key file is the only lasting state: losing or replacing it makes earlier
 * encrypted values unreadable.
 */
#include "platform/Protecao.h"

#include "platform/AppError.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>

namespace protecao
{

namespace
{

const QLatin1String hashPrefix(crypto_pwhash_argon2id_STRPREFIX);
const QLatin1String secretPrefix("enc1:");
const QLatin1String keyFileName("chave-senhas.key");

constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Without the execute bit the owner could not open files inside the folder either.
constexpr QFileDevice::Permissions ownerOnlyFolder = ownerOnlyFile | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions othersAccess = QFileDevice::ReadGroup | QFileDevice::WriteGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

void initSodium()
{
    // sodium_init returns 0 the first time, 1 when already initialised and -1 on failure, hence
    // the test for >= 0. The static keeps the outcome, so after a failure later calls throw as
    // well.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw AppError(QStringLiteral("Não foi possível iniciar a biblioteca de criptografia (libsodium)"));
}

// The key lives in memory only while it is used and is wiped afterwards.
class SecretKey
{
public:
    SecretKey() { sodium_memzero(m_bytes, sizeof m_bytes); }
    // Also runs when an exception unwinds the stack. sodium_memzero is used because the compiler
    // may drop a plain memset on memory about to die.
    ~SecretKey() { sodium_memzero(m_bytes, sizeof m_bytes); }
    SecretKey(const SecretKey &) = delete;
    SecretKey &operator=(const SecretKey &) = delete;

    unsigned char *data() { return m_bytes; }
    static constexpr qsizetype size = crypto_secretbox_KEYBYTES;

private:
    unsigned char m_bytes[crypto_secretbox_KEYBYTES];
};

QString keyPath()
{
    return QDir(keyDirectory()).filePath(keyFileName);
}

// An existing folder has its permissions narrowed too, including one named by TARUMO_KEY_DIR;
// parents made by mkpath are left as created.
void prepareKeyFolder(const QString &folder)
{
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder))
        throw AppError(
            QStringLiteral("Não foi possível criar a pasta da chave de proteção de senhas (%1)").arg(folder));
    // Only the user may enter the folder, so a key file is never reachable by others, not even for
    // the instant between its creation and its first write.
    if (!QFile::setPermissions(folder, ownerOnlyFolder))
        throw AppError(
            QStringLiteral("Não foi possível restringir o acesso à pasta da chave de proteção de senhas (%1)")
                .arg(folder));
}

void createKey(const QString &path, SecretKey &key)
{
    QFile file(path);
    // NewOnly makes the open fail if the file already exists, so a key in use is not overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnlyFile))
        throw AppError(QStringLiteral("Não foi possível criar a chave de proteção de senhas (%1): %2")
                           .arg(path, file.errorString()));
    crypto_secretbox_keygen(key.data());
    if (file.write(reinterpret_cast<const char *>(key.data()), SecretKey::size) != SecretKey::size || !file.flush()) {
        // A partial file left behind would be found by the next loadKey and refused by readKey for
        // its size.
        file.remove();
        throw AppError(QStringLiteral("Não foi possível gravar a chave de proteção de senhas (%1)").arg(path));
    }
}

void readKey(const QString &path, SecretKey &key)
{
    const QFileInfo info(path);
    // One shared bit is enough to refuse the key: mode 640 fails through ReadGroup, mode 600
    // passes.
    if (info.permissions() & othersAccess)
        throw AppError(QStringLiteral("A chave de proteção de senhas (%1) pode ser lida por outros usuários. "
                                      "Restrinja o acesso a ela somente ao seu usuário (modo 600)")
                           .arg(path));
    if (info.size() != SecretKey::size)
        throw AppError(
            QStringLiteral("A chave de proteção de senhas (%1) está danificada: tamanho inválido").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)
        || file.read(reinterpret_cast<char *>(key.data()), SecretKey::size) != SecretKey::size)
        throw AppError(QStringLiteral("Não foi possível ler a chave de proteção de senhas (%1)").arg(path));
}

// The user's key, created on first use.
void loadKey(SecretKey &key)
{
    initSodium();
    const QString path = keyPath();
    if (!QFileInfo::exists(path)) {
        prepareKeyFolder(keyDirectory());
        createKey(path, key);
        return;
    }
    readKey(path, key);
}

AppError unreadableSecret()
{
    return AppError(QStringLiteral("A senha do FTP guardada não pôde ser lida com a chave de proteção deste usuário. "
                                   "Informe a senha de novo nos Parâmetros do Sistema"));
}

} // namespace

QString keyDirectory()
{
    const QString chosen = qEnvironmentVariable("TARUMO_KEY_DIR");
    if (!chosen.isEmpty())
        return chosen;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/tarumo");
}

QString hashAccessPassword(const QString &password)
{
    initSodium();
    QByteArray clear = password.toUtf8();
    char hashed[crypto_pwhash_STRBYTES];
    // The algorithm is named explicitly so the result starts with hashPrefix; with another prefix,
    // verifyAccessPassword would take the hash for a clear password. The salt and limits are
    // written into the string itself.
    const int result = crypto_pwhash_str_alg(hashed, clear.constData(), static_cast<unsigned long long>(clear.size()),
        crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13);
    // Wiped before the result is tested, so the failure path leaves no clear copy in this buffer.
    sodium_memzero(clear.data(), static_cast<size_t>(clear.size()));
    if (result != 0)
        throw AppError(QStringLiteral("Não foi possível proteger a senha de acesso: memória insuficiente"));
    return QString::fromLatin1(hashed);
}

bool isHashedAccessPassword(const QString &stored)
{
    return stored.startsWith(hashPrefix);
}

bool verifyAccessPassword(const QString &typed, const QString &stored)
{
    // Must come first: an empty value has no prefix and would otherwise match only empty typed
    // text.
    if (stored.isEmpty())
        return true;
    if (!isHashedAccessPassword(stored))
        return typed == stored;
    initSodium();
    const QByteArray hashed = stored.toLatin1();
    QByteArray clear = typed.toUtf8();
    // The salt and limits come from the stored string, so hashes made with other limits still
    // verify. A malformed hash counts as a mismatch, not an error.
    const bool matches
        = crypto_pwhash_str_verify(hashed.constData(), clear.constData(), static_cast<unsigned long long>(clear.size()))
        == 0;
    sodium_memzero(clear.data(), static_cast<size_t>(clear.size()));
    return matches;
}

bool isProtected(const QString &stored)
{
    return stored.startsWith(secretPrefix);
}

QString protectSecret(const QString &secret)
{
    if (secret.isEmpty())
        return {};
    SecretKey key;
    loadKey(key);
    QByteArray clear = secret.toUtf8();
    // Layout is nonce (24 bytes), authentication tag (16), then ciphertext as long as the clear
    // text: an 8-byte password gives 48 bytes, or 64 base64 characters after the prefix.
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + clear.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    // A nonce must not repeat under the same key. Drawing a new one each time also makes equal
    // secrets encrypt to different texts.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
        reinterpret_cast<const unsigned char *>(clear.constData()), static_cast<unsigned long long>(clear.size()),
        nonce, key.data());
    sodium_memzero(clear.data(), static_cast<size_t>(clear.size()));
    return secretPrefix + QString::fromLatin1(sealed.toBase64());
}

QString unprotectSecret(const QString &stored)
{
    if (!isProtected(stored))
        return stored;
    // Without the abort option, invalid characters would be skipped and the damage noticed only
    // later.
    const auto decoded = QByteArray::fromBase64Encoding(
        stored.mid(secretPrefix.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Checked before the subtraction below, which would otherwise give a negative size.
    if (!decoded || decoded.decoded.size() < overhead)
        throw unreadableSecret();
    SecretKey key;
    loadKey(key);
    const auto *nonce = reinterpret_cast<const unsigned char *>(decoded.decoded.constData());
    QByteArray clear(decoded.decoded.size() - overhead, Qt::Uninitialized);
    // The length covers tag and ciphertext but not the nonce: 48 bytes decoded gives 24 here and 8
    // of clear text. A wrong key or a single changed byte fails the tag check.
    const int result = crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(clear.data()),
        nonce + crypto_secretbox_NONCEBYTES,
        static_cast<unsigned long long>(decoded.decoded.size() - crypto_secretbox_NONCEBYTES), nonce, key.data());
    if (result != 0)
        throw unreadableSecret();
    const QString text = QString::fromUtf8(clear);
    sodium_memzero(clear.data(), static_cast<size_t>(clear.size()));
    return text;
}

} // namespace protecao
