/*
 * Gives the controls their binding setters and the error barrier around their table access. Each
 * setter changes the link first and calls bindingChanged() afterwards, inside safely(), so a
 * failing link change skips that call.
 */
#include "gui/DataAware.h"

#include "data/Field.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"

#include <QCoreApplication>

void DataAware::setDataSource(DataSource *source)
{
    safely([&] {
        m_link.setDataSource(source);
        bindingChanged();
    });
}

void DataAware::setDataField(const QString &fieldName)
{
    safely([&] {
        m_link.setFieldName(fieldName);
        bindingChanged();
    });
}

void DataAware::setDataField(const Field &field)
{
    setDataField(field.name());
}

bool DataAware::safely(const std::function<void()> &work) const noexcept
{
    QString message;
    try {
        work();
        m_lastError.clear();
        return true;
    } catch (const AppError &error) {
        message = error.message();
    } catch (const std::exception &error) {
        message = QString::fromLocal8Bit(error.what());
    }
    // The message is forgotten only when some work succeeds, so the same failure in a row is
    // reported once, while a different one is shown at once.
    if (message == m_lastError)
        return false;
    m_lastError = message;
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [message] { Dialogs::instance().error(message); }, Qt::QueuedConnection);
    return false;
}
