/*
 * Asks for the access password and leaves the answer in `Liberado`. The constructor builds the
 * dialog; a click on BitBtn1 passes the typed text to m_check, and a match sets `Liberado` before
 * accept() ends the dialog. A mismatch keeps the dialog open for another try, with no limit on
 * their number. The caller reads `Liberado` once exec() has returned.
 */
#include "app/TelaAcesso.h"

#include "app/PasswordEdit.h"
#include "gui/Buttons.h"
#include "gui/ScreenLayout.h"
#include "gui/TarumoApplication.h"
#include "platform/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFAcesso::TFAcesso(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FAcesso"));
    setWindowTitle(QStringLiteral("Acesso ao Sistema"));

    auto *frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *layout = new QVBoxLayout(frame);
    layout->addWidget(makeTitlePanel(QStringLiteral("Acesso ao Sistema"), frame));

    auto *prompt = new QLabel(QStringLiteral("Informe a Senha de Acesso"), frame);
    layout->addWidget(prompt);
    Senha = new PasswordEdit(frame);
    Senha->setObjectName(QStringLiteral("Senha"));
    // The parameters screen also takes this password in upper case, so the case in which it is
    // typed makes no difference at either place.
    Senha->setUpperCase(true);
    prompt->setBuddy(Senha);
    layout->addWidget(Senha);

    BitBtn1 = makeButton(IconKind::Ok, QStringLiteral("&Acessar"), frame);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Enter in the password edit clicks this button, as it is the dialog's default.
    BitBtn1->setDefault(true);
    BitBtn4 = makeButton(IconKind::Cancel, QStringLiteral("&Cancelar"), frame);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn4);
    layout->addLayout(buttons);

    frame->setMinimumWidth(320);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn1Click(); }); });
    connect(BitBtn4, &QPushButton::clicked, this, &TFAcesso::BitBtn4Click);
    Senha->setFocus();
    centerOnScreen(*this);
}

void TFAcesso::BitBtn1Click()
{
    if (m_check.accepts(Senha->text())) {
        Liberado = true;
        accept();
        return;
    }
    Dialogs::instance().message(QStringLiteral("Senha Inválida!"));
    Senha->setFocus();
    // With the rejected text selected, the next key replaces it.
    Senha->selectAll();
}

void TFAcesso::BitBtn4Click()
{
    Liberado = false;
    reject();
}
