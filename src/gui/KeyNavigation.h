#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

// Keyboard movement of data-entry screens: in each control of `order`, Enter (either key) or the
// down arrow moves the focus to the next control of the list that can take it (from the last one to
// `after`, such as an OK button, when given), and the up arrow to the previous one. Other keys are
// left to the control.
class EnterNavigation : public QObject
{
    Q_OBJECT
public:
    EnterNavigation(const QList<QWidget *> &order, QWidget *after, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveFrom(int index, int step);

    QList<QPointer<QWidget>> m_order;
    QPointer<QWidget> m_after;
};

// Installs the movement on the controls of `order`; the returned object belongs to the first control.
EnterNavigation *installEnterNavigation(const QList<QWidget *> &order, QWidget *after = nullptr);
