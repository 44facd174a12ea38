/*
 * Filters the events of the whole application before their receivers see them: key presses go to
 * pressesButton(), shortcuts to resolvesAmbiguousAccelerator(). Returning true consumes the event;
 * false leaves it to Qt's normal handling.
 */
#include "gui/DesktopKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcutEvent>
#include <QTabBar>

namespace
{

bool pressesButton(QObject *watched, QEvent *event)
{
    auto *button = qobject_cast<QPushButton *>(watched);
    if (!button || !button->hasFocus() || !button->isEnabled())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // The keypad's Enter carries KeypadModifier, so that bit is ignored; Ctrl+Enter and the like
    // pass through.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->modifiers() & ~Qt::KeypadModifier)
        return false;
    button->click();
    // Consumed, so that neither the button nor its dialog acts on the same key press again.
    return true;
}

// The visible, enabled button of `window` whose caption carries the accelerator `sequence`.
QAbstractButton *buttonWithAccelerator(QWidget *window, const QKeySequence &sequence)
{
    const auto buttons = window->findChildren<QAbstractButton *>();
    // mnemonic() turns "&Cancelar" into Alt+C for the comparison. Buttons on a hidden tab page are
    // not visible and so drop out; among several matches the first child found wins.
    for (QAbstractButton *button : buttons)
        if (button->isVisible() && button->isEnabled() && QKeySequence::mnemonic(button->text()) == sequence)
            return button;
    return nullptr;
}

// Qt only moves the focus between controls that share an accelerator; a page's button wins here.
bool resolvesAmbiguousAccelerator(QObject *watched, QEvent *event)
{
    const auto *shortcut = static_cast<QShortcutEvent *>(event);
    if (!shortcut->isAmbiguous())
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // Other receivers, such as a label with a buddy, keep Qt's own handling.
    if (!widget || (!qobject_cast<QTabBar *>(widget) && !qobject_cast<QAbstractButton *>(widget)))
        return false;
    QAbstractButton *button = buttonWithAccelerator(widget->window(), shortcut->key());
    if (!button)
        return false;
    button->setFocus(Qt::ShortcutFocusReason);
    button->animateClick();
    return true;
}

} // namespace

bool DesktopKeys::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return pressesButton(watched, event);
    case QEvent::Shortcut:
        return resolvesAmbiguousAccelerator(watched, event);
    default:
        return false;
    }
}

void installDesktopKeys()
{
    static DesktopKeys *keys = nullptr;
    // A call before the application object exists does nothing and leaves a later call free to
    // install the filter.
    if (keys || !qApp)
        return;
    keys = new DesktopKeys(qApp);
    qApp->installEventFilter(keys);
}
