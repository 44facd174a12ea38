/*
 * Builds the widgets that statistics windows have in common, giving each a fixed object name and
 * the window as its parent, which therefore destroys it. The title and the button are also placed
 * in the caller's layout, while the grid is only returned, so the caller has to lay it out.
 */
#include "statistics/JanelaEstatistica.h"

#include "gui/Buttons.h"
#include "gui/DBGrid.h"
#include "gui/ScreenLayout.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace
{

// Changes only what is painted: the model's value stays blank. Text made of spaces counts as blank
// too.
class BlankTextDelegate : public QStyledItemDelegate
{
public:
    BlankTextDelegate(const QString &nome, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_nome(nome)
    {
    }

    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        const QString text = QStyledItemDelegate::displayText(value, locale);
        return text.trimmed().isEmpty() ? m_nome : text;
    }

private:
    QString m_nome;
};

} // namespace

QLabel *addTitlePanel(QWidget &window, QBoxLayout &layout, const QString &title)
{
    QLabel *panel = makeTitlePanel(title, &window);
    panel->setObjectName(QStringLiteral("Panel2"));
    layout.addWidget(panel);
    return panel;
}

DBGrid *makeGrid(QWidget &window, DataSource *source, const QList<GridColumn> &columns, int stretch)
{
    auto *grid = new DBGrid(&window);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setDataSource(source);
    // The columns' widths are added to this base: columns of 100 and 200 give a minimum width of
    // 324.
    int width = 24;
    for (const GridColumn &column : columns) {
        grid->addColumn(column.field, column.title, column.width);
        width += column.width;
    }
    grid->setMinimumWidth(width);
    grid->horizontalHeader()->setSectionResizeMode(stretch, QHeaderView::Stretch);
    return grid;
}

QString blankLineName(bool porCliente)
{
    return porCliente ? QStringLiteral("(cliente não cadastrado)") : QStringLiteral("(sem descrição)");
}

void showBlankAs(DBGrid &grid, int column, const QString &nome)
{
    // A view does not own its delegates, so the grid is made the parent to destroy this one.
    grid.setItemDelegateForColumn(column, new BlankTextDelegate(nome, &grid));
}

QPushButton *addVoltarButton(QWidget &window, QBoxLayout &layout, const std::function<void()> &handler)
{
    QPushButton *button = makeButton(IconKind::Exit, QStringLiteral("&Voltar"), &window);
    button->setObjectName(QStringLiteral("BitBtn1"));
    // Keeps Enter in a dialog from pressing this button merely because it has an autoDefault role.
    button->setAutoDefault(false);
    button->setMinimumHeight(36);
    QObject::connect(button, &QPushButton::clicked, &window, handler);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(button);
    layout.addLayout(row);
    return button;
}
