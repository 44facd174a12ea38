#pragma once

#include "data/DataSource.h"
#include "data/Database.h"
#include "data/SqlCommand.h"
#include "data/Table.h"

#include <QObject>

#include <memory>
#include <vector>

// The data module: owns the database, every shared table object with its named field objects, the
// data sources, and the SQL command object. There is one, `Dados`, for the whole run; screens reach
// tables and fields only through it (`Dados->Clientes`, `Dados->ClientesPRECO`, `Dados->DSPedidos`).
class TDados : public QObject
{
    Q_OBJECT
public:
    // Opens (or, when the file does not exist yet, creates) the database at `databasePath` and opens
    // every table; throws AppError with the engine's message when a table or declared field is missing.
    explicit TDados(const QString &databasePath, QObject *parent = nullptr);
    ~TDados() override;

    Database &database() { return *m_db; }
    static const QList<TableDef> &declarations();
    static const TableDef *declaration(const QString &tableName);

    // A further cursor of its own on a stored table, through the same database (the screens that keep
    // their own cursor on the order file build it from the `Pedidos` declaration).
    std::unique_ptr<Table> createTable(const TableDef &def, QObject *parent = nullptr);

    std::unique_ptr<SqlCommand> SQLManut;

#define TABLE(T, file, order, masterTable, masterField, openAtStart, ds)                                               \
    Table *T = nullptr;                                                                                                \
    ds(T)
#define DS_AUTO(T) DataSource *DS##T = nullptr;
#define DS_MANUAL(T) DataSource *DS##T = nullptr;
#define DS_NONE(T)
#define TEXT(T, F, size) Field *T##F = nullptr;
#define MASKED(T, F, size, mask) Field *T##F = nullptr;
#define NUMBER(T, F, format) Field *T##F = nullptr;
#define INTEGER(T, F) Field *T##F = nullptr;
#define WIDE_INTEGER(T, F) INTEGER(T, F)
#define DATE(T, F) Field *T##F = nullptr;
#define MEMO(T, F) Field *T##F = nullptr;
#define LOOKUP(T, F, size, key, table, tableKey, result) Field *T##F = nullptr;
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

    // Brings an older order file up to date (the four remark columns) and opens `Pedidos`.
    void DataModuleCreate();

private:
    void createSchema();
    void trimStoredTexts();
    void createIndexes();
    void bindMembers();
    Table *tableNamed(const QString &name) const;

    std::unique_ptr<Database> m_db;
    std::vector<std::unique_ptr<Table>> m_tables;
};

extern TDados *Dados;
