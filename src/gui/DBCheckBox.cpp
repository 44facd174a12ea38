/*
 * Moves a text field's value into the box's check mark through showField, which runs on each
 * dataChanged, and a user's click back into the field through onClicked.
 */
#include "gui/DBCheckBox.h"

#include "data/Field.h"

#include <QApplication>

DBCheckBox::DBCheckBox(QWidget *parent)
    : DBCheckBox(QString(), parent)
{
}

DBCheckBox::DBCheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{
    connect(&m_link, &FieldDataLink::dataChanged, this, &DBCheckBox::showField);
    connect(this, &QCheckBox::clicked, this, &DBCheckBox::onClicked);
}

void DBCheckBox::showField()
{
    // Cleared first, so a failed read leaves the box unchecked. setChecked does not emit clicked,
    // so showing a value never writes it back.
    setChecked(false);
    safely([&] {
        const Field *bound = m_link.field();
        setChecked(bound && bound->asString().compare(m_checkedValue, Qt::CaseInsensitive) == 0);
    });
}

void DBCheckBox::onClicked(bool checked)
{
    safely([&] {
        if (m_link.startEdit())
            m_link.field()->setAsString(checked ? m_checkedValue : m_uncheckedValue);
        else
            QApplication::beep();
    });
    // Qt has already toggled the box when clicked arrives; rereading the field undoes a refused
    // click.
    showField();
}
