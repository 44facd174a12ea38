#include "gui/DBText.h"

#include "data/Field.h"

DBText::DBText(QWidget *parent)
    : QLabel(parent)
{
    connect(&m_link, &FieldDataLink::dataChanged, this, &DBText::showField);
}

void DBText::setDataSource(DataSource *source)
{
    m_link.setDataSource(source);
}

void DBText::setDataField(const QString &fieldName)
{
    m_link.setFieldName(fieldName);
}

void DBText::showField()
{
    const Field *bound = m_link.field();
    setText(bound ? bound->displayText() : QString());
}

void DBText::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    emit doubleClicked();
}
