/*
 * Shows one bound field as label text, set again on each dataChanged of the link.
 */
#include "gui/DBText.h"

#include "data/Field.h"

DBText::DBText(QWidget *parent)
    : QLabel(parent)
{
    connect(&m_link, &FieldDataLink::dataChanged, this, &DBText::showField);
}

void DBText::showField()
{
    // Blanked first, so an unbound field or an error leaves no stale text.
    setText(QString());
    safely([&] {
        if (const Field *bound = m_link.field())
            setText(bound->displayText());
    });
}

void DBText::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    emit doubleClicked();
}
