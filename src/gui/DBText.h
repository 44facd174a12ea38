#pragma once

#include "gui/DataAware.h"

#include <QLabel>

// A label bound to one field: shows the field's display text and follows every change of the record.
class DBText : public QLabel, public DataAware
{
    Q_OBJECT
public:
    explicit DBText(QWidget *parent = nullptr);

    using DataAware::dataField;
    using DataAware::setDataField;

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void showField();
};
