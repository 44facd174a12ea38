/*
 * Installs itself as event filter on each control of a list and turns plain Enter and arrow
 * presses into a step of +1 or -1. moveFrom() then walks the list in that direction until a
 * control can take the focus.
 */
#include "gui/KeyNavigation.h"

#include <QKeyEvent>

EnterNavigation::EnterNavigation(const QList<QWidget *> &order, QWidget *after, QObject *parent)
    : QObject(parent)
    , m_after(after)
{
    for (QWidget *widget : order) {
        m_order << widget;
        widget->installEventFilter(this);
    }
}

bool EnterNavigation::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Combinations with Shift, Ctrl or Alt stay with the control; the keypad bit alone does not
    // count as one.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    int step = 0;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        step = 1;
        break;
    case Qt::Key_Up:
        step = -1;
        break;
    default:
        return false;
    }
    const int index = int(m_order.indexOf(qobject_cast<QWidget *>(watched)));
    if (index < 0)
        return false;
    moveFrom(index, step);
    // Consumed even when no control could take the focus, so the watched control does not act on
    // these keys itself.
    return true;
}

// Controls that cannot take the focus now (disabled, hidden) are passed over.
void EnterNavigation::moveFrom(int index, int step)
{
    // From index 1 with step 1, a disabled entry 2 is skipped and entry 3 gets the focus. Entries
    // whose widget was deleted read as null and are skipped too.
    for (int i = index + step; i >= 0 && i < m_order.size(); i += step) {
        QWidget *candidate = m_order[i];
        if (candidate && candidate->isEnabled() && candidate->isVisible()) {
            candidate->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
    if (step > 0 && m_after && m_after->isEnabled() && m_after->isVisible())
        m_after->setFocus(Qt::TabFocusReason);
}

EnterNavigation *installEnterNavigation(const QList<QWidget *> &order, QWidget *after)
{
    if (order.isEmpty())
        return nullptr;
    // Being a child of the first control, the filter ends with it, for the other controls as well.
    return new EnterNavigation(order, after, order.first());
}
