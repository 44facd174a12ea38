#pragma once

#include <QList>
#include <QString>

#include <functional>

class DBGrid;
class DataSource;
class QBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// Pieces the windows of the statistics share: the title panel `Panel2` across the top, a read-only
// grid `DBGrid1`, and "&Voltar" (`BitBtn1`) at the bottom right.

QLabel *addTitlePanel(QWidget &window, QBoxLayout &layout, const QString &title);

struct GridColumn {
    QString field;
    QString title;
    int width;
};
// The column `stretch` takes the width the others leave.
DBGrid *makeGrid(QWidget &window, DataSource *source, const QList<GridColumn> &columns, int stretch);

// What a ranking's line without a name stands for: the items of clients missing from the register
// ("Por Cliente"), or items without a description ("Por Produto").
QString blankLineName(bool porCliente);
// Shows `nome` in the grid's cells of `column` that hold no text.
void showBlankAs(DBGrid &grid, int column, const QString &nome);

// The button runs `handler` when pressed.
QPushButton *addVoltarButton(QWidget &window, QBoxLayout &layout, const std::function<void()> &handler);
