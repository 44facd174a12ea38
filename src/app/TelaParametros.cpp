/*
 * Edits the one parameters record in a modal dialog and writes it on closing. exec() puts the
 * record into editing and fills the password edits before the dialog appears; the other edits work
 * on the record through Dados->DSParametros, so the data module must exist first. Closing by any
 * route reaches done(), where FormClose() collects pending texts, checks them and writes. The
 * dialog ends only when that succeeds; otherwise it stays open with the record still in editing.
 */
#include "app/TelaParametros.h"

#include "app/PasswordEdit.h"
#include "data/DadosTabelas.h"
#include "gui/Buttons.h"
#include "gui/DBEdit.h"
#include "gui/KeyNavigation.h"
#include "gui/ScreenLayout.h"
#include "gui/TarumoApplication.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// The clear widths of the two passwords; the stored, protected forms are longer.
constexpr int accessPasswordLength = 20;
constexpr int ftpPasswordLength = 30;

DBEdit *boundEdit(const char *name, const char *field, DBEdit::CharCase charCase, QWidget *parent)
{
    auto *edit = new DBEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDataSource(Dados->DSParametros);
    edit->setDataField(QString::fromLatin1(field));
    edit->setCharCase(charCase);
    return edit;
}

PasswordEdit *passwordEdit(const char *name, int maxLength, bool upperCase, QWidget *parent)
{
    auto *edit = new PasswordEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    edit->setUpperCase(upperCase);
    return edit;
}

} // namespace

TFParametros::TFParametros(const InstallationSettings &installation, QWidget *owner)
    : QDialog(owner, dialogWindowFlags)
    , m_installation(installation)
{
    setObjectName(QStringLiteral("FParametros"));
    setWindowTitle(QStringLiteral("Tarumo"));

    auto *panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    buildEdits(panel);

    BitBtn2 = makeButton(IconKind::Ok, QStringLiteral("&OK"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false); // Enter in an edit moves to the next edit, not to this button
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(makeTitlePanel(QStringLiteral("Parâmetros do Sistema"), this));
    layout->addWidget(panel);
    layout->addLayout(buttons);

    // The list gives the order in which Enter walks the edits, the same as the rows on screen and
    // not the numeric order of the names; BitBtn2 is passed separately, after the last edit.
    installEnterNavigation(
        { DBEdit7, DBEdit2, DBEdit1, DBEdit8, DBEdit3, DBEdit10, DBEdit5, DBEdit6, DBEdit9, DBEdit4 }, BitBtn2);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn2Click(); }); });
    // Fires only for typing: showStandIn() uses setText(), which does not emit textEdited. A
    // password edit left alone therefore never reaches m_record, and the stored password is kept.
    connect(DBEdit8, &PasswordEdit::changed, this,
        [this](const QString &typed) { guarded([&] { m_record.setNewAccessPassword(typed); }); });
    connect(DBEdit9, &PasswordEdit::changed, this,
        [this](const QString &typed) { guarded([&] { m_record.setNewFtpPassword(typed); }); });
    centerOnScreen(*this);
}

void TFParametros::buildEdits(QWidget *panel)
{
    using CharCase = DBEdit::CharCase;
    DBEdit7 = boundEdit("DBEdit7", "NOME_EMPRESA", CharCase::Upper, panel);
    DBEdit2 = boundEdit("DBEdit2", "NOME_VENDEDOR", CharCase::Upper, panel);
    DBEdit1 = boundEdit("DBEdit1", "VENDEDOR", CharCase::Upper, panel);
    DBEdit8 = passwordEdit("DBEdit8", accessPasswordLength, true, panel);
    DBEdit3 = boundEdit("DBEdit3", "PROXIMA_NF", CharCase::Normal, panel);
    DBEdit10 = boundEdit("DBEdit10", "DIRETORIO", CharCase::Normal, panel);
    DBEdit5 = boundEdit("DBEdit5", "FTP", CharCase::Normal, panel);
    DBEdit6 = boundEdit("DBEdit6", "USUARIO", CharCase::Normal, panel);
    DBEdit9 = passwordEdit("DBEdit9", ftpPasswordLength, false, panel);
    DBEdit4 = boundEdit("DBEdit4", "DIRETORIO_FTP", CharCase::Normal, panel);

    const QList<QPair<QString, QWidget *>> rows = {
        { QStringLiteral("Nome Empresa"), DBEdit7 },
        { QStringLiteral("Nome Vendedor"), DBEdit2 },
        { QStringLiteral("Código Vendedor"), DBEdit1 },
        { QStringLiteral("Senha Acesso"), DBEdit8 },
        { QStringLiteral("Próximo Cliente"), DBEdit3 },
        { QStringLiteral("Diretório Arquivos"), DBEdit10 },
        { QStringLiteral("Servidor FTP"), DBEdit5 },
        { QStringLiteral("Usuário"), DBEdit6 },
        { QStringLiteral("Senha"), DBEdit9 },
        { QStringLiteral("Diretório FTP"), DBEdit4 },
    };
    auto *grid = new QGridLayout(panel);
    constexpr int gapRow = 5; // a small gap between the first five edits and the last five
    grid->setRowMinimumHeight(gapRow, 8);
    for (int i = 0; i < rows.size(); ++i) {
        // Rows from the gap on move down by one: index 4 goes to grid row 4, index 5 to row 6 and
        // index 9 to row 10, so row 5 stays empty at its height of 8.
        addCaptionedControl(*grid, i < gapRow ? i : i + 1, 0, rows[i].first, rows[i].second);
    }
    grid->setColumnMinimumWidth(1, 320);
}

int TFParametros::exec()
{
    // Must come before QDialog::exec(), which returns only after the dialog has closed. An
    // exception from here leaves before the dialog is shown and goes to whoever called exec().
    FormShow();
    return QDialog::exec();
}

void TFParametros::FormShow()
{
    m_record.open(m_installation);
    // Read after open(), since the display depends on whether the opened record has a password
    // stored.
    DBEdit8->showStandIn(m_record.accessPasswordDisplay());
    DBEdit9->showStandIn(m_record.ftpPasswordDisplay());
    DBEdit7->setFocus();
    if (!m_record.notice().isEmpty())
        Dialogs::instance().message(m_record.notice());
}

void TFParametros::done(int result)
{
    // When FormClose() returns false, QDialog::done() is skipped, so the dialog stays visible and
    // the exec() loop goes on. This holds for a rejecting close as well: there is no way here to
    // leave without writing.
    if (FormClose())
        QDialog::done(result);
}

// The typed texts are read first, so a value the field refuses is reported as on writing.
bool TFParametros::FormClose()
{
    try {
        for (DBEdit *edit : findChildren<DBEdit *>())
            edit->writePending();
        // refusal() looks at the record and not at the edits, hence the loop above it. It also
        // comes before the question about empty fields, so nobody is asked to confirm a record
        // that would be refused anyway.
        if (const auto refused = ParametrosRecord::refusal()) {
            Dialogs::instance().message(refused->text);
            focusField(refused->field);
            return false;
        }
        if (!neededFieldsConfirmed())
            return false;
        // Passwords typed on the screen are already held by m_record and are put into the record
        // here. An AppError from this call or from writePending() is shown below and keeps the
        // screen open.
        m_record.write();
        return true;
    } catch (const AppError &error) {
        Dialogs::instance().error(error.message());
        return false;
    }
}

// Before the program's needed fields stay empty the salesperson is told which and what for; on
// "&Não" the screen stays open on the first of them.
bool TFParametros::neededFieldsConfirmed()
{
    const QList<ParametrosRecord::NeededField> missing = ParametrosRecord::missingFields();
    if (missing.isEmpty()
        || Dialogs::instance().question(ParametrosRecord::missingFieldsQuestion(missing), Dialogs::Default::No))
        return true;
    focusField(missing.first().field);
    return false;
}

// Finds the edit by the field it is bound to. The password edits are not of type DBEdit and are
// not searched; a field without a bound edit leaves the focus where it was.
void TFParametros::focusField(const QString &field)
{
    for (DBEdit *edit : findChildren<DBEdit *>())
        if (edit->dataField() == field)
            edit->setFocus();
}

void TFParametros::BitBtn2Click()
{
    // accept() calls done(), so the checks and the write happen there and must not be repeated
    // here.
    accept();
}
