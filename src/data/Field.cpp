#include "data/Field.h"

#include "data/Table.h"
#include "platform/AppError.h"
#include "platform/Regional.h"

Field::Field(Table &table, const FieldDef &def, int index)
    : m_table(table)
    , m_def(def)
    , m_index(index)
{
}

QVariant Field::value() const
{
    return m_table.currentValue(m_index);
}

bool Field::isNull() const
{
    const QVariant v = value();
    return !v.isValid() || v.isNull();
}

QString Field::asString() const
{
    return textOf(value());
}

QString Field::textOf(const QVariant &v) const
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (m_def.type) {
    case FieldType::Number:
        return regional::floatToStr(v.toDouble());
    case FieldType::Integer:
        return QString::number(v.toLongLong());
    case FieldType::Date:
        return regional::dateToStr(QDate::fromString(v.toString(), Qt::ISODate));
    default:
        return v.toString();
    }
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return 0;
    if (m_def.type == FieldType::Number || m_def.type == FieldType::Integer)
        return v.toDouble();
    const auto number = regional::parseFloat(v.toString());
    if (!number)
        throw AppError(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(v.toString()));
    return *number;
}

qint32 Field::asInteger() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return 0;
    if (m_def.type == FieldType::Number)
        return qint32(qRound64(v.toDouble()));
    if (m_def.type == FieldType::Integer)
        return qint32(v.toLongLong());
    const auto number = regional::parseInt(v.toString());
    if (!number)
        throw AppError(QStringLiteral("'%1' não é um inteiro válido").arg(v.toString()));
    return *number;
}

QDate Field::asDate() const
{
    const QVariant v = value();
    if (m_def.type != FieldType::Date || !v.isValid() || v.isNull())
        return {};
    return QDate::fromString(v.toString(), Qt::ISODate);
}

QString Field::displayText() const
{
    return displayTextOf(value());
}

QString Field::displayTextOf(const QVariant &v) const
{
    if (m_def.format.isEmpty() || (m_def.type != FieldType::Number && m_def.type != FieldType::Integer))
        return textOf(v);
    if (!v.isValid() || v.isNull())
        return {};
    return regional::formatFloat(m_def.format, v.toDouble());
}

// Edited numbers leave out the thousands separators, so the text reads back through the same
// conversion as anything else typed.
QString Field::editText() const
{
    if (m_def.format.isEmpty() || (m_def.type != FieldType::Number && m_def.type != FieldType::Integer))
        return asString();
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return {};
    return regional::formatFloat(QString(m_def.format).remove(QLatin1Char(',')), v.toDouble());
}

QVariant Field::parse(const QString &text) const
{
    switch (m_def.type) {
    case FieldType::Lookup:
        throw AppError(QStringLiteral("O campo '%1' não pode ser modificado").arg(m_def.name));
    case FieldType::Number: {
        if (text.isEmpty())
            return {};
        const auto number = regional::parseFloat(text);
        if (!number)
            throw AppError(QStringLiteral("'%1' não é um valor de ponto flutuante válido para o campo '%2'")
                               .arg(text, m_def.name));
        return *number;
    }
    case FieldType::Integer: {
        if (text.isEmpty())
            return {};
        const auto number = regional::parseInt(text);
        if (!number)
            throw AppError(QStringLiteral("'%1' não é um inteiro válido para o campo '%2'").arg(text, m_def.name));
        return qint64(*number);
    }
    case FieldType::Date: {
        if (text.trimmed().isEmpty())
            return {};
        const auto date = regional::parseDate(text);
        if (!date)
            throw AppError(QStringLiteral("'%1' não é uma data válida").arg(text));
        return date->toString(Qt::ISODate);
    }
    default:
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
}

void Field::setValue(const QVariant &stored)
{
    QVariant v = stored;
    if ((m_def.type == FieldType::Text || m_def.type == FieldType::Memo) && v.isValid() && !v.isNull()) {
        QString text = v.toString();
        if (m_def.type == FieldType::Text && m_def.size > 0 && text.size() > m_def.size)
            text.truncate(m_def.size);
        v = text.isEmpty() ? QVariant() : QVariant(text);
    }
    m_table.setCurrentValue(m_index, v);
}

void Field::setAsString(const QString &text)
{
    setValue(parse(text));
}

void Field::setAsFloat(double value)
{
    if (m_def.type == FieldType::Integer)
        setValue(qint64(qRound64(value)));
    else if (m_def.type == FieldType::Number)
        setValue(value);
    else
        setValue(regional::floatToStr(value));
}

void Field::setAsInteger(qint32 value)
{
    if (m_def.type == FieldType::Number)
        setValue(double(value));
    else if (m_def.type == FieldType::Integer)
        setValue(qint64(value));
    else
        setValue(QString::number(value));
}

void Field::setAsDate(const QDate &date)
{
    if (m_def.type != FieldType::Date)
        throw AppError(QStringLiteral("O campo '%1' não é uma data").arg(m_def.name));
    setValue(date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant());
}

void Field::clear()
{
    setValue(QVariant());
}
