#include "app/PasswordEdit.h"

#include <QKeyEvent>
#include <QValidator>

namespace
{

// Turns letters to upper case as they enter the edit, typed or pasted.
class UpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

PasswordEdit::PasswordEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
    setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    // The context menu would offer paste into the middle of a stand-in; dropping text would too.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    connect(this, &QLineEdit::textEdited, this, &PasswordEdit::onTextEdited);
}

void PasswordEdit::setUpperCase(bool on)
{
    setValidator(on ? new UpperCaseValidator(this) : nullptr);
}

void PasswordEdit::showStandIn(const QString &text)
{
    setText(text);
    m_changed = false;
}

void PasswordEdit::keyPressEvent(QKeyEvent *event)
{
    // While the stand-in is shown, every key acts on all of it: a character replaces it, a deletion
    // empties the edit.
    if (!m_changed)
        selectAll();
    QLineEdit::keyPressEvent(event);
}

void PasswordEdit::onTextEdited(const QString &text)
{
    m_changed = true;
    emit changed(text);
}
