/*
 * Watches a grid's show and hide events to read its column widths from the user's settings and
 * write changed ones back. The first show applies the stored widths and then takes all widths as
 * the baseline in m_widths; each later hide compares against that baseline, writes the differences
 * and moves it forward. The watcher is a child of the grid and lives exactly as long as it is
 * needed.
 */
#include "gui/ColumnWidths.h"

#include "gui/DBGrid.h"

#include <QEvent>
#include <QSettings>

namespace
{

class ColumnWidthMemory : public QObject
{
public:
    explicit ColumnWidthMemory(DBGrid &grid)
        : QObject(&grid)
        , m_grid(grid)
    {
        grid.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only the first show restores, so widths dragged since then survive a hide and show. A
        // hide before any show saves nothing, as there is no baseline yet.
        if (event->type() == QEvent::Show && !m_restored) {
            m_restored = true;
            restore();
        } else if (event->type() == QEvent::Hide && m_restored) {
            save();
        }
        // The event is only observed; returning true would keep it from the grid.
        return false;
    }

private:
    static QSettings store()
    {
        // QSettings cannot be copied; the returned object is built directly in the caller's
        // variable.
        return QSettings(
            QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tarumo"), QStringLiteral("colunas"));
    }

    // "FClientes/DBGrid1": windows and grids are named after their screens' units and controls.
    QString group() const
    {
        const QWidget *window = m_grid.window();
        const QString windowName = window->objectName().isEmpty()
            ? QString::fromLatin1(window->metaObject()->className())
            : window->objectName();
        return windowName + QLatin1Char('/') + m_grid.objectName();
    }

    void restore()
    {
        QSettings settings = store();
        settings.beginGroup(group());
        for (int column = 0; column < m_grid.gridModel()->columnCount(); ++column) {
            // A missing entry gives -1 and unreadable text gives 0; both leave the grid's own
            // width in place.
            const int width = settings.value(m_grid.gridModel()->column(column).fieldName, -1).toInt();
            if (width > 0)
                m_grid.setColumnWidth(column, width);
        }
        // Read back from the grid after restoring, so that default widths count as unchanged too.
        m_widths = widths();
    }

    void save()
    {
        const QList<int> now = widths();
        if (now == m_widths)
            return;
        QSettings settings = store();
        settings.beginGroup(group());
        // With a baseline of 80, 120 and widths now 80, 150, only the second field is written. A
        // column beyond the baseline counts as changed.
        for (int column = 0; column < now.size(); ++column)
            if (column >= m_widths.size() || now[column] != m_widths[column])
                settings.setValue(m_grid.gridModel()->column(column).fieldName, now[column]);
        m_widths = now;
    }

    QList<int> widths() const
    {
        QList<int> result;
        for (int column = 0; column < m_grid.gridModel()->columnCount(); ++column)
            result << m_grid.columnWidth(column);
        return result;
    }

    DBGrid &m_grid;
    bool m_restored = false;
    QList<int> m_widths; // as last read or written
};

} // namespace

void rememberColumnWidths(DBGrid &grid)
{
    // Not a leak: the constructor makes the grid its parent, which deletes it.
    new ColumnWidthMemory(grid);
}
