#include "gui/DBEdit.h"

#include "data/DataSource.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>

namespace
{

const QString maskMetaCharacters = QStringLiteral("AaNnXx90DdHhBb#><![]{}\\;");

bool isDigitPlace(QChar c)
{
    return c == QLatin1Char('9') || c == QLatin1Char('0') || c == QLatin1Char('#');
}

// The program's masks count "9" as an optional digit place and "0" as a required one; Qt's input
// masks the other way round. Everything else is a literal, escaped where Qt would read it as a rule.
QString toInputMask(const QString &mask)
{
    if (mask.isEmpty())
        return {};
    QString result;
    for (QChar c : mask) {
        if (c == QLatin1Char('9'))
            result += QLatin1Char('0');
        else if (c == QLatin1Char('0'))
            result += QLatin1Char('9');
        else if (c == QLatin1Char('#'))
            result += c;
        else
            result += maskMetaCharacters.contains(c) ? QStringLiteral("\\") + c : QString(c);
    }
    return result + QStringLiteral(";_");
}

// Eats the mouse press being delivered now (the click that tried to take the focus away from an edit
// whose text was refused), so that the clicked button does not act on it.
class PressSwallower : public QObject
{
public:
    static void swallowCurrentPress()
    {
        auto *swallower = new PressSwallower;
        qApp->installEventFilter(swallower);
        QTimer::singleShot(0, swallower, [swallower] {
            qApp->removeEventFilter(swallower);
            swallower->deleteLater();
        });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    }
};

// A typed amount without its thousands separators when they group the integer digits by three, as
// amounts are shown ("1.234,56", "-1.234.567"); any other text ("1.5", "12.34,5") is left for the
// field to judge.
QString withoutThousands(const QString &typed)
{
    static const QRegularExpression grouped(QStringLiteral("^ *[+-]?[0-9]{1,3}(\\.[0-9]{3})+(,[0-9]*)? *$"));
    return grouped.match(typed).hasMatch() ? QString(typed).remove(QLatin1Char('.')) : typed;
}

} // namespace

DBEdit::DBEdit(QWidget *parent)
    : QLineEdit(parent)
{
    connect(&m_link, &FieldDataLink::dataChanged, this, &DBEdit::onDataChanged);
    connect(this, &QLineEdit::textEdited, this, &DBEdit::onTextEdited);
}

DBEdit::~DBEdit()
{
    if (m_registeredWith)
        m_registeredWith->removePendingEditor(this);
}

void DBEdit::bindingChanged()
{
    m_modified = false;
    bindTable(m_link.table());
    applyFieldSettings();
}

void DBEdit::bindTable(Table *table)
{
    if (m_registeredWith == table)
        return;
    if (m_registeredWith)
        m_registeredWith->removePendingEditor(this);
    m_registeredWith = table;
    if (table)
        table->addPendingEditor(this);
}

void DBEdit::setCharCase(CharCase charCase)
{
    m_charCase = charCase;
}

void DBEdit::setEditMask(const QString &mask)
{
    m_editMask = mask;
    applyFieldSettings();
}

QString DBEdit::editMask() const
{
    if (!m_editMask.isEmpty())
        return m_editMask;
    const Field *bound = m_link.field();
    return bound ? bound->mask() : QString();
}

void DBEdit::setCaption(const QString &caption)
{
    m_caption = caption;
}

QString DBEdit::caption() const
{
    if (!m_caption.isEmpty())
        return m_caption;
    if (parentWidget())
        for (const QLabel *label : parentWidget()->findChildren<QLabel *>())
            if (label->buddy() == this) {
                QString text = label->text().remove(QLatin1Char('&')).trimmed();
                if (text.endsWith(QLatin1Char(':')))
                    text.chop(1);
                return text;
            }
    return dataField();
}

void DBEdit::setPasswordMode(bool on)
{
    setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
    setStyleSheet(on ? QStringLiteral("lineedit-password-character: 42;") : QString());
}

// Mask, length and alignment follow the field; they are set again whenever the binding changes.
void DBEdit::applyFieldSettings()
{
    const Field *bound = m_link.field();
    const QString mask = toInputMask(editMask());
    if (mask != inputMask()) {
        setInputMask(mask);
        showField();
    }
    if (mask.isEmpty())
        setMaxLength(bound && bound->type() == FieldType::Text && bound->size() > 0 ? bound->size() : 32767);
    const bool numeric = bound && (bound->type() == FieldType::Number || bound->type() == FieldType::Integer);
    setAlignment((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

void DBEdit::showField()
{
    if (!m_link.dataSource())
        return;
    QString shown;
    safely([&] {
        if (const Field *bound = m_link.field())
            shown = hasFocus() ? bound->editText() : bound->displayText();
    });
    setText(shown);
    m_modified = false;
}

// A change of the record rereads the field, except while the user's typed text is pending and the
// field itself has not been changed by code (another edit writing its own text, for one).
void DBEdit::onDataChanged()
{
    bool keepTyped = false;
    safely([&] {
        const Field *bound = m_modified && m_link.isEditing() ? m_link.field() : nullptr;
        keepTyped = bound && bound->value() == m_valueWhenTyped;
    });
    if (!keepTyped)
        showField();
}

void DBEdit::onTextEdited(const QString &text)
{
    if (!m_link.dataSource())
        return;
    if (!m_modified) {
        bool allowed = false;
        try {
            const Field *bound = m_link.field();
            m_valueWhenTyped = bound ? bound->value() : QVariant();
            m_modified = true;
            allowed = m_link.startEdit();
        } catch (const AppError &error) {
            showField();
            Dialogs::instance().error(error.message());
            return;
        }
        if (!allowed) {
            showField();
            QApplication::beep();
            return;
        }
    }
    // Typed keys arrive converted already (keyPressEvent); this catches pasted text.
    const QString converted = convertCase(text);
    if (converted != text) {
        const int position = cursorPosition();
        setText(converted);
        setCursorPosition(position);
    }
}

QString DBEdit::convertCase(const QString &text) const
{
    switch (m_charCase) {
    case CharCase::Upper:
        return text.toUpper();
    case CharCase::Lower:
        return text.toLower();
    default:
        return text;
    }
}

// The text as the field takes it: with the mask's literals, or empty when no place was filled.
QString DBEdit::storedText() const
{
    const QString typed = text();
    const QString mask = editMask();
    if (mask.isEmpty())
        return typed;
    for (QChar c : typed)
        if (!c.isSpace() && (isDigitPlace(c) || !mask.contains(c)))
            return typed;
    return {};
}

void DBEdit::writePending()
{
    if (!m_modified)
        return;
    Field *bound = m_link.field();
    if (!bound)
        return;
    // Amounts are shown grouped by thousands; typed the same way, they are taken as well.
    const QString typed = storedText();
    bound->setAsString(bound->type() == FieldType::Number ? withoutThousands(typed) : typed, caption());
    m_modified = false;
    showField();
}

void DBEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_modified) {
        showField();
        selectAll();
        event->accept();
        return;
    }
    const QString converted = convertCase(event->text());
    if (converted == event->text()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent convertedEvent(
        event->type(), event->key(), event->modifiers(), converted, event->isAutoRepeat(), ushort(event->count()));
    QLineEdit::keyPressEvent(&convertedEvent);
    event->setAccepted(convertedEvent.isAccepted());
}

void DBEdit::focusInEvent(QFocusEvent *event)
{
    if (!m_modified)
        showField();
    QLineEdit::focusInEvent(event);
}

void DBEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // The window losing the activation (a dialog, another program) is not leaving the edit.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    try {
        writePending();
    } catch (const AppError &error) {
        Dialogs::instance().error(error.message());
        if (event->reason() == Qt::MouseFocusReason)
            PressSwallower::swallowCurrentPress();
        setFocus(Qt::OtherFocusReason);
        selectAll();
        return;
    }
    if (!m_modified)
        showField();
}
