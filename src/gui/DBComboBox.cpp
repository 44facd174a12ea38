/*
 * Selects the item whose text equals the bound field's value, and writes the item a user picks
 * back into the field before showing it again.
 */
#include "gui/DBComboBox.h"

#include "data/Field.h"

#include <QApplication>

DBComboBox::DBComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    connect(&m_link, &FieldDataLink::dataChanged, this, &DBComboBox::showField);
    connect(this, &QComboBox::activated, this, &DBComboBox::onActivated);
}

void DBComboBox::showField()
{
    // Index -1 stands if the read fails; findText also returns -1 for an unlisted value.
    setCurrentIndex(-1);
    safely([&] {
        if (const Field *bound = m_link.field())
            setCurrentIndex(findText(bound->asString()));
    });
}

void DBComboBox::onActivated(int index)
{
    const QString chosen = itemText(index);
    safely([&] {
        if (m_link.startEdit())
            m_link.field()->setAsString(chosen);
        else
            QApplication::beep();
    });
    // Puts the old choice back after a refusal, since the box already shows the new one.
    showField();
}
