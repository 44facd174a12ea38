#pragma once

#include "gui/FieldDataLink.h"

#include <QLabel>

// A label bound to one field: shows the field's display text and follows every change of the record.
class DBText : public QLabel
{
    Q_OBJECT
public:
    explicit DBText(QWidget *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataField(const QString &fieldName);
    const QString &dataField() const { return m_link.fieldName(); }

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void showField();

    FieldDataLink m_link;
};
