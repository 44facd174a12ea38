/*
 * Decides, before SQLite opens a file for writing, whether the path names a usable database, a
 * fresh one or something to refuse. The checks run from cheap to costly: existence, then the raw
 * header, then the table list from a read-only connection. The first check that settles the matter
 * ends the work, either with a result or with an AppError. Nothing here creates, locks or changes
 * the file.
 */
#include "data/DatabaseFile.h"

#include "data/DadosTabelas.h"
#include "platform/AppError.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <QtEndian>
#include <optional>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace databasefile
{

namespace
{

// The explicit length keeps the closing zero byte, which is part of the 16-byte signature.
constexpr QByteArrayView sqliteMagic("SQLite format 3\0", 16);
constexpr qsizetype headerSize = 100;
constexpr qsizetype userVersionOffset = 60;

[[noreturn]] void refuseForeign(const QString &path)
{
    throw AppError(u"O arquivo '%1' não é um banco de dados do Tarumo; ele não foi alterado. Confira o caminho do "
                   "banco de dados nas configurações da instalação (tarumo.ini)"_s.arg(path));
}

// The tables the file holds, read without writing anything: no lock, no journal, no -shm file.
// nullopt when SQLite cannot read it as a database.
std::optional<QSet<QString>> storedTables(const QString &path)
{
    // Encoding the path keeps a '?' or '#' in a folder name from being read as the start of the
    // URI's parameters.
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    std::optional<QSet<QString>> tables;
    sqlite3_stmt *statement = nullptr;
    if (rc == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT lower(name) FROM sqlite_master WHERE type='table'", -1, &statement, nullptr)
            == SQLITE_OK) {
        // From here an empty set means a readable database without tables, which inspect() treats
        // as new, unlike nullopt.
        tables.emplace();
        int step;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW)
            tables->insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
        // A walk that stopped on an error may have missed tables, so the partial list is dropped.
        if (step != SQLITE_DONE)
            tables.reset();
    }
    // Both calls also run after a failed open or prepare: SQLite may return a handle even then,
    // and finalising a null statement does nothing.
    sqlite3_finalize(statement);
    sqlite3_close_v2(db);
    return tables;
}

} // namespace

QString newerVersionMessage(const QString &path, qint64 version)
{
    return u"O banco de dados '%1' foi criado por uma versão mais nova do Tarumo (banco na versão %2; esta versão do "
           "programa lê até a %3). Instale a versão mais nova do Tarumo para usá-lo; o arquivo não foi alterado"_s
               .arg(path)
               .arg(version)
               .arg(schemaVersion);
}

Contents inspect(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Contents::Missing;
    if (info.isDir())
        throw AppError(u"'%1' é uma pasta, não um banco de dados do Tarumo"_s.arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(
            u"Não foi possível abrir o banco de dados '%1': este usuário não tem permissão para lê-lo (%2)"_s.arg(
                path, file.errorString()));
    const QByteArray header = file.read(headerSize);
    if (header.isEmpty() && file.atEnd())
        return Contents::New;
    if (header.size() < headerSize || !header.startsWith(sqliteMagic))
        refuseForeign(path);
    // SQLite stores header integers big-endian, whatever the machine. With schemaVersion at 1, a
    // stored 2 is refused here, before any table is looked at.
    const qint32 version = qFromBigEndian<qint32>(header.constData() + userVersionOffset);
    if (version > schemaVersion)
        throw AppError(newerVersionMessage(path, version));
    // The log of a copy that ended without closing may hold the latest tables; the data module reads
    // them and checks the version again once it has the database open.
    if (QFileInfo(path + u"-wal"_s).size() > 0)
        return Contents::Tarumo;
    // An immutable open ignores the write-ahead log, so this list is complete only because a
    // non-empty log has already returned above.
    const std::optional<QSet<QString>> tables = storedTables(path);
    if (!tables)
        refuseForeign(path);
    if (tables->isEmpty())
        return Contents::New;
    if (!tables->contains(storedTableName(TDados::declaration(u"Parametros"_s)->file)))
        refuseForeign(path);
    return Contents::Tarumo;
}

} // namespace databasefile
