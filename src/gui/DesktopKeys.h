#pragma once

#include <QObject>

// Keyboard habits of the desktop this program's users come from, for every window of the program:
// - Enter (either key) on a focused push button presses it;
// - when two visible captions share an Alt accelerator (a page's "&Cancelar" button and the
//   "&Consulta" tab, say), the key goes to the control on the current page rather than to the tab,
//   and presses it at once instead of only moving the focus.
class DesktopKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Installs the habits on the application (once).
void installDesktopKeys();
