/*
 * Compiles a filter typed as text, such as "Valor >= 10 AND Nome <> ''", into an SQL condition
 * with '?' placeholders and the list of values to bind to them. A recursive-descent parser reads
 * the text once from left to right, with one method for each level of precedence, and appends SQL
 * as it goes. Only checked field names, fixed operators and parentheses enter the SQL; the user's
 * values travel separately. Any text that does not fit the grammar raises AppError, so no partial
 * condition is returned.
 */
#include "data/Filter.h"

#include "data/SqlNames.h"
#include "platform/AppError.h"
#include "platform/Regional.h"

#include <QDate>

#include <cmath>

namespace
{

// Made for a single parse: the position and the result build up and are not reset. It keeps
// references to the text and the table, which must outlive it.
class FilterParser
{
public:
    FilterParser(const QString &text, const TableDef &table)
        : m_text(text)
        , m_table(table)
    {
    }

    CompiledFilter parse()
    {
        parseOr();
        skipBlanks();
        // Text left after a complete expression is an error: "A = 1 B = 2" stops before B and
        // fails here instead of dropping the second condition.
        if (m_pos < m_text.size())
            fail();
        return m_result;
    }

private:
    [[noreturn]] void fail() const { throw AppError(QStringLiteral("Expressão de filtro inválida: %1").arg(m_text)); }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    bool takeWord(const QString &word)
    {
        skipBlanks();
        const int end = m_pos + int(word.size());
        if (m_text.mid(m_pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        // The word must end here, so a name that begins with the same letters, such as "ORDEM", is
        // not taken for OR.
        if (end < m_text.size() && (m_text[end].isLetterOrNumber() || m_text[end] == u'_'))
            return false;
        m_pos = end;
        return true;
    }

    bool takeChar(QChar c)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // OR binds loosest. In "A = 1 OR B = 2 AND C = 3" the second parseAnd() takes both B and C.
    // The SQL needs no added parentheses, because SQLite ranks the two operators the same way.
    void parseOr()
    {
        parseAnd();
        while (takeWord(QStringLiteral("OR"))) {
            m_result.sql += QStringLiteral(" OR ");
            parseAnd();
        }
    }

    void parseAnd()
    {
        parseTerm();
        while (takeWord(QStringLiteral("AND"))) {
            m_result.sql += QStringLiteral(" AND ");
            parseTerm();
        }
    }

    void parseTerm()
    {
        if (takeChar(u'(')) {
            // Parentheses are copied into the SQL, so the grouping the user wrote also holds
            // there.
            m_result.sql += u'(';
            parseOr();
            if (!takeChar(u')'))
                fail();
            m_result.sql += u')';
            return;
        }
        const FieldDef &field = parseField();
        const QString op = parseOperator();
        const QVariant value = parseValue(field);
        appendComparison(field, op, value);
    }

    const FieldDef &parseField()
    {
        skipBlanks();
        const int start = m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == u'_'))
            ++m_pos;
        const QString name = m_text.mid(start, m_pos - start);
        if (name.isEmpty())
            fail();
        const FieldDef *field = m_table.field(name);
        // A field that exists but is not stored has no column to compare, so it is reported as not
        // found.
        if (!field || !field->isStored())
            throw AppError(QStringLiteral("Campo '%1' não encontrado").arg(name));
        return *field;
    }

    QString parseOperator()
    {
        skipBlanks();
        // The two-character operators come first: otherwise "<=" would match as "<" and leave "="
        // at the start of the value.
        static const QString operators[] = { QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
            QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">") };
        for (const QString &op : operators) {
            if (m_text.mid(m_pos, op.size()) == op) {
                m_pos += int(op.size());
                return op;
            }
        }
        fail();
    }

    QVariant parseValue(const FieldDef &field)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == u'\'')
            return convertQuoted(field, parseQuoted());
        // A bare value runs to the next blank or closing parenthesis, so "(A = 1)" yields "1".
        const int start = m_pos;
        while (m_pos < m_text.size() && !m_text[m_pos].isSpace() && m_text[m_pos] != u')')
            ++m_pos;
        // A bare number only compares with a numeric field: against text it would match nothing.
        if (field.type != FieldType::Number && field.type != FieldType::Integer)
            fail();
        const QString literal = m_text.mid(start, m_pos - start);
        bool ok = false;
        // A comma counts as the decimal mark here: "1,5" becomes 1.5, but "1.234,5" turns into
        // "1.234.5" and is refused.
        const double number = QString(literal).replace(u',', u'.').toDouble(&ok);
        if (!ok)
            fail();
        return numericValue(field, number);
    }

    // An integer field compares only with a whole number: a fraction would be cut silently.
    QVariant numericValue(const FieldDef &field, double number) const
    {
        if (field.type != FieldType::Integer)
            return number;
        // For an integer field, 3,0 passes as 3 while 2,5 is refused.
        if (number != std::trunc(number) || number < double(field.minInteger()) || number > double(field.maxInteger()))
            fail();
        return qint64(number);
    }

    // Starts on the opening quote. Two quotes in a row stand for one inside the text, so 'd''água'
    // reads as d'água. A text that never closes is refused.
    QString parseQuoted()
    {
        QString value;
        ++m_pos;
        while (true) {
            if (m_pos >= m_text.size())
                fail();
            const QChar c = m_text[m_pos++];
            if (c != u'\'') {
                value += c;
            } else if (m_pos < m_text.size() && m_text[m_pos] == u'\'') {
                value += c;
                ++m_pos;
            } else {
                return value;
            }
        }
    }

    QVariant convertQuoted(const FieldDef &field, const QString &text) const
    {
        switch (field.type) {
        case FieldType::Date: {
            const auto date = regional::parseDate(text);
            if (!date)
                throw AppError(QStringLiteral("'%1' não é uma data válida").arg(text));
            // Dates are stored as ISO text, in which alphabetical order is date order, so < and >
            // work on the column as it stands.
            return date->toString(Qt::ISODate);
        }
        case FieldType::Number:
        case FieldType::Integer: {
            const auto number = regional::parseFloat(text);
            if (!number)
                throw AppError(QStringLiteral("'%1' não é um valor de ponto flutuante válido para o campo '%2'")
                                   .arg(text, field.name));
            return numericValue(field, *number);
        }
        default:
            return text;
        }
    }

    // Empty values are stored as NULL, so comparing with '' means "is empty".
    void appendComparison(const FieldDef &field, const QString &op, const QVariant &value)
    {
        // In SQL a NULL compared with <> gives neither true nor false and the row drops out, which
        // is why the general case below uses IS NOT. The two empty-text forms are wrapped in
        // parentheses so that their inner OR cannot merge with a neighbouring AND.
        const QString column = quotedName(field.name);
        const bool emptyText = value.typeId() == QMetaType::QString && value.toString().isEmpty();
        if (emptyText && op == u"=") {
            m_result.sql += QStringLiteral("(%1 IS NULL OR %1 = '')").arg(column);
            return;
        }
        if (emptyText && op == u"<>") {
            m_result.sql += QStringLiteral("(%1 IS NOT NULL AND %1 <> '')").arg(column);
            return;
        }
        // A different value includes the empty ones, as the user reads "not equal".
        if (op == u"<>")
            m_result.sql += QStringLiteral("%1 IS NOT ?").arg(column);
        else
            m_result.sql += QStringLiteral("%1 %2 ?").arg(column, op);
        // Added in the same order as the '?' marks, which are bound by position. The empty-text
        // forms returned earlier because they have no mark to fill.
        m_result.values << value;
    }

    const QString &m_text;
    const TableDef &m_table;
    int m_pos = 0;
    CompiledFilter m_result;
};

} // namespace

CompiledFilter compileFilter(const QString &text, const TableDef &table)
{
    // A blank filter is no filter; the parser would reject it for lacking a field name.
    if (text.trimmed().isEmpty())
        return {};
    CompiledFilter filter = FilterParser(text, table).parse();
    // The outer parentheses let a caller join the condition to others with AND without splitting
    // an OR inside it.
    filter.sql = u'(' + filter.sql + u')';
    return filter;
}

// The counterpart of parseQuoted(): doubling each quote lets any text be placed in a filter as one
// value, so d'água becomes 'd''água'.
QString quotedFilterText(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}
