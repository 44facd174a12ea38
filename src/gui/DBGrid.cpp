/*
 * Feeds a table's records to a grid and keeps the grid's current row and the table's record in
 * step. Binding runs bindingChanged, which connects the model to the table's signals, resolves the
 * columns and counts the rows; painting then calls data, which gets its values through cachedRow.
 * A change in the table reaches the model first and then followTable, which moves the grid; a move
 * in the grid reaches currentChanged, which moves the table. The flag m_following marks the first
 * direction, so that a move does not bounce back.
 */
#include "gui/DBGrid.h"

#include "data/DataSource.h"
#include "data/Table.h"
#include "gui/ColumnWidths.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>

// ---- DBGridModel --------------------------------------------------------------------------------

DBGridModel::DBGridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void DBGridModel::bindingChanged()
{
    // Signals of the former table must stop here, or they would go on resetting a model that now
    // shows another one.
    if (m_table)
        disconnect(m_table, nullptr, this, nullptr);
    m_table = m_link.table();
    if (m_table) {
        connect(m_table, &Table::dataSetChanged, this, &DBGridModel::reset);
        connect(m_table, &Table::recordChanged, this, &DBGridModel::onRecordChanged);
        connect(m_table, &Table::stateChanged, this, &DBGridModel::onRecordChanged);
    }
    // Columns come before the reset, because views read cells again after it and must not meet
    // field pointers that belong to the former table.
    resolveColumns();
    reset();
}

void DBGridModel::resolveColumns()
{
    for (Column &column : m_columns)
        column.field = m_table ? m_table->fieldByName(column.fieldName) : nullptr;
}

void DBGridModel::addColumn(const QString &fieldName, const QString &title, int width)
{
    const int position = int(m_columns.size());
    beginInsertColumns({}, position, position);
    m_columns.push_back({ fieldName, title, width, nullptr });
    // A lookup that fails inside safely still lets endInsertColumns run, which Qt requires after
    // beginInsertColumns. The column then keeps a null field: its title shows, but data returns
    // nothing for its cells.
    safely([&] { m_columns.back().field = m_table ? m_table->fieldByName(fieldName) : nullptr; });
    endInsertColumns();
}

void DBGridModel::addColumn(const Field &field, const QString &title, int width)
{
    addColumn(field.name(), title, width);
}

void DBGridModel::setRowColors(RowColors rule)
{
    m_rowColors = std::move(rule);
    // The signal makes views ask for the colours again; without rows or columns there is no valid
    // index to send.
    if (rowCount() > 0 && !m_columns.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

bool DBGridModel::inserting() const
{
    return m_table && m_table->state() == Table::State::Insert;
}

int DBGridModel::currentRow() const
{
    // Stored rows are numbered from 0, so the extra row's number equals their count: with 5 stored
    // rows it is row 5. Otherwise the result is -1 when no table is open or recNo cannot be read.
    if (m_showsInsert)
        return m_rowCount;
    int row = -1;
    safely([&] { row = m_table && m_table->isOpen() ? m_table->recNo() : -1; });
    return row;
}

void DBGridModel::reset()
{
    beginResetModel();
    m_cache.clear();
    m_cacheOrder.clear();
    // Zero stands if the count cannot be read, which leaves no stored rows to ask for. Count and
    // insert flag change between the begin and end calls, so views never see them half updated.
    m_rowCount = 0;
    safely([&] { m_rowCount = m_table && m_table->isOpen() ? m_table->recordCount() : 0; });
    m_showsInsert = inserting();
    endResetModel();
}

// The current record changed (moved, or its values changed while being edited): only its row is
// read again. A count that differs, or an insert that began or ended, means rows came or went
// without a reset, so everything is read again.
void DBGridModel::onRecordChanged()
{
    int count = 0;
    if (!safely([&] { count = m_table && m_table->isOpen() ? m_table->recordCount() : 0; }) || count != m_rowCount
        || inserting() != m_showsInsert) {
        reset();
        return;
    }
    const int row = currentRow();
    if (row < 0 || row >= rowCount())
        return;
    // The cached copy has to go before dataChanged is emitted, or the views would repaint the old
    // values.
    forgetRow(row);
    if (!m_columns.empty())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void DBGridModel::forgetRow(int row)
{
    // The cache and the order list must hold the same rows, each once. A number left behind in the
    // list would be entered twice after the next read, and eviction would drop the row too early.
    if (m_cache.erase(row) > 0)
        m_cacheOrder.erase(std::find(m_cacheOrder.begin(), m_cacheOrder.end(), row));
}

// Returns a row's values, reading them from the table on a miss. The reference lasts only until
// the row is evicted or forgotten, so cachedValue copies the value out at once. Callers check the
// table and the row range beforehand.
const QVariantList &DBGridModel::cachedRow(int row) const
{
    const auto found = m_cache.find(row);
    if (found != m_cache.end())
        return found->second;
    // Eviction goes by age of reading, not by last use: with 512 rows held, reading another drops
    // the one read longest ago, even if it was just shown.
    if (int(m_cacheOrder.size()) >= cacheLimit) {
        m_cache.erase(m_cacheOrder.front());
        m_cacheOrder.pop_front();
    }
    ++m_rowsRead;
    QVariantList values;
    safely([&] { values = m_showsInsert && row == m_rowCount ? m_table->insertedValues() : m_table->rowValues(row); });
    // A failed read leaves the list empty; padding it to the field count with invalid values keeps
    // the lookup by field index in range. That blank row stays cached until it is forgotten,
    // evicted or cleared by a reset.
    values.resize(qsizetype(m_table->fields().size()));
    m_cacheOrder.push_back(row);
    return m_cache[row] = std::move(values);
}

QVariant DBGridModel::cachedValue(int row, const Field &field) const
{
    return cachedRow(row)[field.index()];
}

QVariant DBGridModel::storedValue(int row, const QString &fieldName) const
{
    if (!m_table || row < 0 || row >= rowCount())
        return {};
    QVariant value;
    safely([&] { value = cachedValue(row, *m_table->fieldByName(fieldName)); });
    return value;
}

int DBGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount + (m_showsInsert ? 1 : 0);
}

int DBGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DBGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_table || index.row() >= rowCount())
        return {};
    const Column &col = m_columns[size_t(index.column())];
    if (!col.field)
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        QString text;
        // Formatted from the row's own cached value, because the field itself stands on the
        // current record, which is usually another row.
        safely([&] { text = col.field->displayTextOf(cachedValue(index.row(), *col.field)); });
        return text;
    }
    case Qt::TextAlignmentRole: {
        const bool numeric = col.field->type() == FieldType::Number || col.field->type() == FieldType::Integer;
        return int((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        std::optional<QPair<QColor, QColor>> colors;
        if (m_rowColors)
            safely([&] { colors = m_rowColors(index.row()); });
        // An empty variant makes the view fall back to its own colours, also when the rule fails.
        if (!colors)
            return {};
        return role == Qt::BackgroundRole ? colors->first : colors->second;
    }
    default:
        return {};
    }
}

QVariant DBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[size_t(section)].title;
    if (role == Qt::FontRole) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    return {};
}

// ---- DBGrid -------------------------------------------------------------------------------------

DBGrid::DBGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new DBGridModel(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    // Whole rows are selected, so Tab has no cell to go to: it moves on to the next control.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    // Connected after setModel, so the view's own reset, which drops the current index, has run
    // before followTable sets it again.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DBGrid::followTable);
    rememberColumnWidths(*this);
}

void DBGrid::setDataSource(DataSource *source)
{
    if (m_table)
        disconnect(m_table, nullptr, this, nullptr);
    m_model->setDataSource(source);
    m_table = m_model->table();
    // Connected after the model, so the model has taken the change in when the grid follows it.
    if (m_table)
        connect(m_table, &Table::recordChanged, this, &DBGrid::followTable);
    followTable();
}

// A column is never narrower than its bold title, so no title is cut.
void DBGrid::addColumn(const QString &fieldName, const QString &title, int width)
{
    m_model->addColumn(fieldName, title, width);
    QFont bold = horizontalHeader()->font();
    bold.setBold(true);
    const int titleWidth = QFontMetrics(bold).horizontalAdvance(title)
        + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin) + style()->pixelMetric(QStyle::PM_HeaderMarkSize);
    // With no width given, the view's default stays unless the title needs more. If the default is
    // 100, a title of 130 gives 130 and a title of 60 leaves 100; a width of 40 with that title
    // gives 60.
    if (width > 0 || titleWidth > columnWidth(m_model->columnCount() - 1))
        setColumnWidth(m_model->columnCount() - 1, std::max(width, titleWidth));
}

// Home and End (with or without Ctrl) go to the first and last record and keep the column, so the
// key columns at the left stay in view.
QModelIndex DBGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    if ((cursorAction == MoveHome || cursorAction == MoveEnd) && m_model->rowCount() > 0) {
        const int row = cursorAction == MoveHome ? 0 : m_model->rowCount() - 1;
        return m_model->index(row, std::max(currentIndex().column(), 0));
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

// A record next to the rows in view scrolls in by one row; one further away (found by a search,
// "last") comes to the middle, with the records after it in view.
QAbstractItemView::ScrollHint DBGrid::scrollHintFor(int row) const
{
    // rowAt gives -1 where no row lies. With rows 10 to 29 in view, 9 and 30 count as near while 8
    // and 31 are centred; when the rows end above the bottom edge, last is -1 and every row from
    // first - 1 on is near.
    const int first = rowAt(0);
    const int last = rowAt(viewport()->height() - 1);
    const bool near = first >= 0 && row >= first - 1 && (last < 0 || row <= last + 1);
    return near ? EnsureVisible : PositionAtCenter;
}

void DBGrid::addColumn(const Field &field, const QString &title, int width)
{
    addColumn(field.name(), title, width);
}

void DBGrid::followTable()
{
    if (m_following)
        return;
    const int row = m_model->currentRow();
    // The column is kept, or 0 when there was no current cell. A table without a current row gives
    // an invalid index, which clears the grid's current cell.
    const QModelIndex target = row >= 0 && row < m_model->rowCount() && m_model->columnCount() > 0
        ? m_model->index(row, std::max(currentIndex().column(), 0))
        : QModelIndex();
    // Decided before the move: making the row current already scrolls it into view.
    const ScrollHint hint = scrollHintFor(row);
    // setCurrentIndex calls currentChanged, which would otherwise send the move back to the table.
    m_following = true;
    if (target != currentIndex())
        setCurrentIndex(target);
    if (target.isValid())
        scrollTo(target, hint);
    m_following = false;
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // A step sideways within the table's current row changes only the column, so the table is left
    // alone.
    if (m_following || !current.isValid() || !m_table || !m_table->isOpen() || current.row() == m_model->currentRow())
        return;
    try {
        m_table->moveTo(current.row());
    } catch (const AppError &error) {
        Dialogs::instance().error(error.message());
        // Queued, so the grid goes back only after the view has finished the change of current
        // index that led here.
        QMetaObject::invokeMethod(this, &DBGrid::followTable, Qt::QueuedConnection);
    }
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    emit gridDoubleClicked();
}
