#include "data/DadosTabelas.h"

#include "data/DatabaseFile.h"
#include "data/SqlNames.h"
#include "data/TableWriter.h"
#include "platform/AppError.h"

#include <QSet>

#include <functional>

TDados *Dados = nullptr;

namespace
{

FieldDef field(const char *name, FieldType type, int size = 0, const char *format = "", const char *mask = "")
{
    FieldDef def;
    def.name = QString::fromLatin1(name);
    def.type = type;
    def.size = size;
    def.format = QString::fromUtf8(format);
    def.mask = QString::fromUtf8(mask);
    return def;
}

FieldDef wideInteger(const char *name)
{
    FieldDef def = field(name, FieldType::Integer);
    def.wide = true;
    return def;
}

FieldDef lookupField(
    const char *name, int size, const char *key, const char *table, const char *tableKey, const char *result)
{
    FieldDef def = field(name, FieldType::Lookup, size);
    def.keyField = QString::fromLatin1(key);
    def.lookupTable = QString::fromLatin1(table);
    def.lookupKey = QString::fromLatin1(tableKey);
    def.lookupResult = QString::fromLatin1(result);
    return def;
}

QList<TableDef> buildDeclarations()
{
    QList<TableDef> defs;
#define TABLE(T, file, order, masterTable, masterField, openAtStart, ds)                                               \
    defs.append(TableDef { QStringLiteral(#T), QStringLiteral(file), {}, QStringLiteral(order),                        \
        QStringLiteral(masterTable), QStringLiteral(masterField), openAtStart, {} });
#define TEXT(T, F, size) defs.last().fields.append(field(#F, FieldType::Text, size));
#define MASKED(T, F, size, mask) defs.last().fields.append(field(#F, FieldType::Text, size, "", mask));
#define NUMBER(T, F, format) defs.last().fields.append(field(#F, FieldType::Number, 0, format));
#define INTEGER(T, F) defs.last().fields.append(field(#F, FieldType::Integer));
#define WIDE_INTEGER(T, F) defs.last().fields.append(wideInteger(#F));
#define DATE(T, F) defs.last().fields.append(field(#F, FieldType::Date));
#define MEMO(T, F) defs.last().fields.append(field(#F, FieldType::Memo));
#define LOOKUP(T, F, size, key, table, tableKey, result)                                                               \
    defs.last().fields.append(lookupField(#F, size, #key, #table, #tableKey, #result));
#define INDEX(T, fields) defs.last().indexes << QStringLiteral(fields);
#define END_TABLE(T)
#include "data/DadosTabelas.def"
#undef TABLE
#undef TEXT
#undef MASKED
#undef NUMBER
#undef INTEGER
#undef WIDE_INTEGER
#undef DATE
#undef MEMO
#undef LOOKUP
#undef INDEX
#undef END_TABLE
    return defs;
}

// An order number names one order: its items and the head office's file go by it. Any SQLite tool
// may write the database, so the database itself refuses a second order with a number in use.
// Triggers rather than a unique index: a database that already holds a repeated number still opens.
void guardOrderNumbers(Database &database, const QString &storedName)
{
    const QString table = quotedName(storedName);
    const QString refusal = QStringLiteral("BEGIN SELECT RAISE(ABORT, 'Já existe um pedido com este número.'); END");
    database.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS pedidos_numero_unico_inclusao BEFORE INSERT ON %1 "
                                 "WHEN EXISTS (SELECT 1 FROM %1 WHERE CODIGO = NEW.CODIGO) %2")
                      .arg(table, refusal));
    database.exec(
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS pedidos_numero_unico_alteracao BEFORE UPDATE OF CODIGO ON "
                       "%1 WHEN NEW.CODIGO IS NOT OLD.CODIGO AND EXISTS (SELECT 1 FROM %1 WHERE CODIGO = "
                       "NEW.CODIGO) %2")
            .arg(table, refusal));
}

// Every stored table with the fields of all the table objects that share it, in declared order.
QList<QPair<QString, QList<FieldDef>>> storedTables()
{
    QList<QPair<QString, QList<FieldDef>>> tables;
    for (const TableDef &def : TDados::declarations()) {
        const QString stored = storedTableName(def.file);
        auto it = std::find_if(tables.begin(), tables.end(), [&](const auto &t) { return t.first == stored; });
        if (it == tables.end())
            it = tables.insert(tables.end(), { stored, {} });
        QList<FieldDef> &list = it->second;
        for (const FieldDef &f : def.fields) {
            const bool known = std::any_of(list.begin(), list.end(),
                [&](const FieldDef &g) { return g.name.compare(f.name, Qt::CaseInsensitive) == 0; });
            if (f.isStored() && !known)
                list << f;
        }
    }
    return tables;
}

qint64 storedVersion(Database &db)
{
    const auto version = db.prepare(QStringLiteral("PRAGMA user_version"));
    version->step();
    return version->columnInt64(0);
}

void setStoredVersion(Database &db, qint64 version)
{
    db.exec(QStringLiteral("PRAGMA user_version=%1").arg(version));
}

bool hasTables(Database &db)
{
    return db.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table'"))->step();
}

// The header was checked before the file was opened; the log of a copy that ended without closing
// may still have held a newer one.
void refuseNewerVersion(Database &db)
{
    const qint64 version = storedVersion(db);
    if (version > databasefile::schemaVersion)
        throw AppError(databasefile::newerVersionMessage(db.path(), version));
}

// Order files of the first versions lack the four last remark lines.
void addRemarkColumns(Database &db, SqlCommand &sql)
{
    const QStringList present = db.columns(storedTableName(TDados::declaration(QStringLiteral("Pedidos"))->file));
    for (const char *column : { "obs4", "obs5", "obs6", "obs7" }) {
        if (present.contains(QString::fromLatin1(column)))
            continue;
        sql.close();
        sql.clear();
        sql.add(QStringLiteral("alter table pedidos add %1 VarChar(40)").arg(QString::fromLatin1(column)));
        sql.execSql();
    }
}

} // namespace

const QList<TableDef> &TDados::declarations()
{
    static const QList<TableDef> defs = buildDeclarations();
    return defs;
}

const TableDef *TDados::declaration(const QString &tableName)
{
    for (const TableDef &def : declarations())
        if (def.name == tableName)
            return &def;
    return nullptr;
}

TDados::TDados(const QString &databasePath, QObject *parent)
    : QObject(parent)
{
    // Judged before the database is opened, which would change the mode of a file that is refused.
    databasefile::inspect(databasePath);
    m_db = std::make_unique<Database>(databasePath);
    refuseNewerVersion(*m_db);
    if (!hasTables(*m_db))
        createSchema();
    SQLManut = std::make_unique<SqlCommand>(*m_db);

    for (const TableDef &def : declarations())
        m_tables.push_back(createTable(def));
    bindMembers();
    for (auto &table : m_tables) {
        const TableDef &def = table->definition();
        if (!def.masterTable.isEmpty())
            table->setMaster(tableNamed(def.masterTable), def.masterField);
    }
    for (auto &table : m_tables)
        if (table->definition().openAtStart && table.get() != Pedidos)
            table->open();
    DataModuleCreate();
    createIndexes();
    guardOrderNumbers(*m_db, Pedidos->storedName());
    Dados = this;
}

TDados::~TDados()
{
    if (Dados == this)
        Dados = nullptr;
    for (auto it = m_tables.rbegin(); it != m_tables.rend(); ++it)
        (*it)->close();
}

std::unique_ptr<Table> TDados::createTable(const TableDef &def, QObject *parent)
{
    return std::make_unique<Table>(*m_db, def, &TDados::declaration, parent);
}

Table *TDados::tableNamed(const QString &name) const
{
    for (const auto &table : m_tables)
        if (table->name() == name)
            return table.get();
    return nullptr;
}

void TDados::bindMembers()
{
#define TABLE(T, file, order, masterTable, masterField, openAtStart, ds)                                               \
    T = tableNamed(QStringLiteral(#T));                                                                                \
    ds(T)
#define DS_AUTO(T) DS##T = new DataSource(T, true, this);
#define DS_MANUAL(T) DS##T = new DataSource(T, false, this);
#define DS_NONE(T)
#define TEXT(T, F, size) T##F = T->fieldByName(QStringLiteral(#F));
#define MASKED(T, F, size, mask) TEXT(T, F, size)
#define NUMBER(T, F, format) TEXT(T, F, 0)
#define INTEGER(T, F) TEXT(T, F, 0)
#define WIDE_INTEGER(T, F) TEXT(T, F, 0)
#define DATE(T, F) TEXT(T, F, 0)
#define MEMO(T, F) TEXT(T, F, 0)
#define LOOKUP(T, F, size, key, table, tableKey, result) TEXT(T, F, size)
#define INDEX(T, fields)
#define END_TABLE(T)
#include "data/DadosTabelas.def"
#undef TABLE
#undef DS_AUTO
#undef DS_MANUAL
#undef DS_NONE
#undef TEXT
#undef MASKED
#undef NUMBER
#undef INTEGER
#undef WIDE_INTEGER
#undef DATE
#undef MEMO
#undef LOOKUP
#undef INDEX
#undef END_TABLE
}

// A new database gets every stored table with the fields of all the table objects that share it, in
// the layout of the last schema step.
void TDados::createSchema()
{
    Transaction transaction(*m_db);
    for (const auto &[stored, fields] : storedTables()) {
        QStringList parts;
        for (const FieldDef &f : fields)
            parts << quotedName(f.name) + u' ' + sqlColumnType(f.type);
        m_db->exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quotedName(stored), parts.join(QLatin1Char(','))));
    }
    setStoredVersion(*m_db, databasefile::schemaVersion);
    transaction.commit();
}

// Earlier versions stored the texts of the update file with their padding, which no typed value or
// exact comparison matches. They are cleaned in one pass over each table. The staging table keeps its
// lines as read: the update reads them back by position.
void TDados::trimStoredTexts()
{
    for (const auto &[stored, fields] : storedTables()) {
        if (stored == storedTableName(declaration(QStringLiteral("Importa"))->file))
            continue;
        TableWriter writer(*m_db, stored, fields);
        QStringList sets;
        QStringList padded;
        for (const FieldDef &f : fields) {
            if (!f.isText())
                continue;
            const QString column = writer.column(f.name);
            sets << QStringLiteral("%1=NULLIF(RTRIM(%1,' '),'')").arg(column);
            padded << QStringLiteral("%1 LIKE '% '").arg(column);
        }
        if (!sets.isEmpty())
            writer.update(sets, padded.join(QStringLiteral(" OR ")));
    }
}

void TDados::createIndexes()
{
    for (const TableDef &def : declarations())
        for (const QString &list : def.indexes) {
            const QStringList fields = list.split(QLatin1Char(';'));
            QStringList names;
            for (const QString &name : fields)
                if (def.field(name)->isName() && !(name == fields.first() && !def.masterTable.isEmpty()))
                    names << name;
            m_db->ensureIndex(storedTableName(def.file), fields, names);
        }
}

// The changes to the stored tables since the first version, in order, each once: step n brings a
// database of version n-1 to version n in one transaction with its new version number, so a step
// that fails (a full disk, a database kept busy) leaves the database as it was and is reported, and
// runs again at the next start. A new step is only ever appended. Then `Pedidos` is opened.
void TDados::DataModuleCreate()
{
    const std::function<void()> steps[] = {
        [this] { // version 1
            addRemarkColumns(*m_db, *SQLManut);
            trimStoredTexts();
        },
    };
    static_assert(sizeof(steps) / sizeof(steps[0]) == databasefile::schemaVersion);
    for (qint64 version = storedVersion(*m_db); version < databasefile::schemaVersion; ++version) {
        try {
            Transaction transaction(*m_db);
            steps[version]();
            setStoredVersion(*m_db, version + 1);
            transaction.commit();
        } catch (const AppError &error) {
            throw AppError(
                QStringLiteral("Não foi possível atualizar o banco de dados '%1' para a versão %2 do Tarumo: %3")
                    .arg(m_db->path())
                    .arg(version + 1)
                    .arg(error.message()));
        }
    }
    Pedidos->open();
}
