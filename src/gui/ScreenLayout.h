#pragma once

#include <QString>
#include <Qt>

class QGridLayout;
class QSize;
class QLabel;
class QWidget;

// Pieces the application's windows share.

// The frame of the program's dialogs: a title and a close button, no minimise or maximise.
inline constexpr Qt::WindowFlags dialogWindowFlags
    = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// The raised panel across the top of a window with its title in bold.
QLabel *makeTitlePanel(const QString &title, QWidget *parent);

// Gives `window` its natural size and puts it in the middle of the screen it is on.
void centerOnScreen(QWidget &window);

// Gives `window` the size `wanted`, or as much of it as the screen holds, and puts it in the middle of
// the screen (windows whose lists are wider than their natural size).
void sizeAndCenter(QWidget &window, const QSize &wanted);

// Shows the widget's text in bold (the captions of the menu's buttons).
void makeBold(QWidget &widget);

// Puts `control` at (row, column + 1) of `grid` with its caption right-aligned at (row, column), the
// caption's accelerator leading to the control.
void addCaptionedControl(QGridLayout &grid, int row, int column, const QString &caption, QWidget *control);
