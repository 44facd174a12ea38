#pragma once

#include "data/Table.h"
#include "gui/DataAware.h"

#include <QLineEdit>
#include <QPointer>
#include <QVariant>

class Field;

// An edit bound to one field. Unfocused it shows the field's display text, focused its edit text.
// Typing opens the record for change when the data source's autoEdit allows it, and is refused
// (with a beep) when autoEdit is off and the record is not being edited. The typed text is written
// into the field when the focus leaves the edit and whenever the table asks (before any post or
// implicit save). A text the field cannot take is refused on leaving: the engine's message goes to
// the general error report and the focus stays in the edit; when the table asks, the AppError goes
// to the caller instead. Escape drops the typed text and shows the field again.
//
// QLineEdit::setReadOnly() keeps its meaning: a read-only edit only shows the field.
class DBEdit : public QLineEdit, public PendingEditor, public DataAware
{
    Q_OBJECT
public:
    enum class CharCase { Normal, Upper, Lower };

    explicit DBEdit(QWidget *parent = nullptr);
    ~DBEdit() override;

    using DataAware::dataField;
    using DataAware::setDataField;
    Field *field() const { return m_link.field(); }

    // Letters are turned to this case while typed (and when pasted).
    void setCharCase(CharCase charCase);
    CharCase charCase() const { return m_charCase; }

    // Entry mask in the program's notation: "9" is a digit place, "0" a required digit place, any
    // other character a literal that is stored with the text ("99999-999" stores "01310-100").
    // An empty mask falls back to the field's declared mask. Text without any typed digit is stored
    // as empty.
    void setEditMask(const QString &mask);
    QString editMask() const;

    // Each character shown as "*".
    void setPasswordMode(bool on);

    // The name a refusal of the typed text gives the field: the one set here, else the caption whose
    // accelerator leads to the edit (addCaptionedControl), else the field's name.
    void setCaption(const QString &caption);
    QString caption() const;

    // True while the edit holds typed text not yet written into the field.
    bool isModified() const { return m_modified; }

    // PendingEditor: writes the typed text into the field; AppError when the field refuses it.
    void writePending() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void bindingChanged() override;
    void bindTable(Table *table);
    void showField();
    void onDataChanged();
    void onTextEdited(const QString &text);
    QString convertCase(const QString &text) const;
    QString storedText() const;
    void applyFieldSettings();

    QPointer<Table> m_registeredWith;
    CharCase m_charCase = CharCase::Normal;
    QString m_editMask;
    QString m_caption;
    bool m_modified = false;
    QVariant m_valueWhenTyped; // the field's value when typing began, to notice changes made by code
};
