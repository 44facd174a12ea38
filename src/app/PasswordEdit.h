#pragma once

#include <QLineEdit>

// An edit for a password: each character shown as "*", nothing can be copied, cut or dragged out of
// it, and, when asked, letters turn to upper case as they are typed or pasted.
//
// It may start with a stand-in text (ParametrosRecord::passwordPlaceholder) that tells a password is
// set without holding it. The first key that edits the text replaces the whole stand-in, so the
// password is always typed anew, never built on the stand-in; changed() then tells the screen.
class PasswordEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit PasswordEdit(QWidget *parent = nullptr);

    void setUpperCase(bool on);

    // Shows `text` as the edit's content without counting it as typed by the user.
    void showStandIn(const QString &text);

signals:
    void changed(const QString &typed);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onTextEdited(const QString &text);

    bool m_changed = false;
};
