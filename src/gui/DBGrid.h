#pragma once

#include "data/DataSource.h"
#include "data/Table.h"
#include "gui/DataAware.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPair>
#include <QPointer>
#include <QTableView>
#include <QVariant>

#include <deque>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

// A read-only model over a table's visible records (filter, master link and order applied), in the
// table's order. Rows are read lazily, a row at a time, and kept in a small cache, so a grid over a
// very large table opens at once and scrolls without reading the records it never shows. The model
// resets when the table's visible records change and refreshes the current row when it changes.
// While the table inserts a record, the new record shows as an extra last row and every stored row
// stays as it is.
class DBGridModel : public QAbstractTableModel, public DataAware
{
    Q_OBJECT
public:
    // Background and text colour of one row, or nullopt for the grid's own colours.
    using RowColors = std::function<std::optional<QPair<QColor, QColor>>(int row)>;

    struct Column {
        QString fieldName;
        QString title;
        int width = -1; // pixels; -1 leaves the grid's default
        const Field *field = nullptr;
    };

    // Rows kept in the cache at most.
    static constexpr int cacheLimit = 512;

    explicit DBGridModel(QObject *parent = nullptr);

    void addColumn(const QString &fieldName, const QString &title, int width = -1);
    void addColumn(const Field &field, const QString &title, int width = -1);
    const Column &column(int index) const { return m_columns[size_t(index)]; }

    void setRowColors(RowColors rule);

    // The stored value of any field of the table at a visible row, through the cache (for colour
    // rules and screens that read the row under the mouse).
    QVariant storedValue(int row, const QString &fieldName) const;

    // The row of the table's current record: the extra row while a record is being inserted.
    int currentRow() const;

    // Rows read from the table since the model was made (for tests and measurements).
    quint64 rowsRead() const { return m_rowsRead; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void bindingChanged() override;
    bool inserting() const;
    const QVariantList &cachedRow(int row) const;
    QVariant cachedValue(int row, const Field &field) const;
    void resolveColumns();
    void reset();
    void onRecordChanged();
    void forgetRow(int row);

    QPointer<Table> m_table;
    std::vector<Column> m_columns;
    RowColors m_rowColors;
    int m_rowCount = 0; // the stored rows, without the extra row of an inserted record
    bool m_showsInsert = false;
    mutable std::unordered_map<int, QVariantList> m_cache;
    mutable std::deque<int> m_cacheOrder; // rows in the order they were read, oldest first
    mutable quint64 m_rowsRead = 0;
};

// A grid on a DBGridModel: whole rows selected, cells not editable, bold titles. Its current row and
// the table's current record move together: clicking or the arrow keys move the table; moving the
// table moves the grid. Tab and Shift+Tab leave the grid in focus order. A move the table refuses
// goes to the general error report and the grid returns to the table's record.
class DBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);

    DBGridModel *gridModel() const { return m_model; }
    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_model->dataSource(); }
    void addColumn(const QString &fieldName, const QString &title, int width = -1);
    void addColumn(const Field &field, const QString &title, int width = -1);
    void setRowColors(DBGridModel::RowColors rule) { m_model->setRowColors(std::move(rule)); }

signals:
    // A double-click anywhere on the grid, on a row or not.
    void gridDoubleClicked();

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void followTable();
    ScrollHint scrollHintFor(int row) const;

    DBGridModel *m_model;
    QPointer<Table> m_table;
    bool m_following = false;
};
