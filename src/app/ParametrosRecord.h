#pragma once

#include <QList>
#include <QString>

#include <optional>

class InstallationSettings;

// The parameters record while the parameters screen edits it: opening it for change (a fresh record
// on the first run), the two passwords that the screen never shows, and writing it with the passwords
// in their protected forms. Works on `Dados->Parametros`; holds no pixels.
class ParametrosRecord
{
public:
    // The text a password edit shows in place of a password that is set: eight "*", whatever the
    // password's length.
    static QString passwordPlaceholder();

    // Puts the one record into editing, or appends a fresh one with the installation's FTP account,
    // the default exchange folder, the first client code (1) and ALTERA_PRECO "False". A fresh record
    // is written only by write().
    void open(const InstallationSettings &installation);

    // A field the program cannot work without, with what it is needed for.
    struct NeededField {
        QString field;
        QString caption; // as on the screen
        QString neededFor;
    };
    // The needed fields that are empty in the record (a "Próximo Cliente" of 0 counts as empty):
    // the salesperson code, the next client's number, the exchange folder and the FTP server.
    static QList<NeededField> missingFields();
    // The question that names them before the screen lets them stay empty.
    static QString missingFieldsQuestion(const QList<NeededField> &missing);

    // A value the program cannot work with, named by its caption with what is wrong with it.
    struct Refusal {
        QString field;
        QString text;
    };
    // The first such value in the record: a salesperson code that cannot stand in a file name, or a
    // "Próximo Cliente" that is no client code (negative, with decimals, above 999999).
    static std::optional<Refusal> refusal();

    // What the salesperson is to be told once the record is open (an installation password that could
    // not be stored); empty when nothing.
    const QString &notice() const { return m_aviso; }

    // What each password edit shows: the placeholder when a password is stored, else nothing.
    QString accessPasswordDisplay() const;
    QString ftpPasswordDisplay() const;

    // The user changed a password edit: its text, in the clear, replaces the stored password when the
    // record is written; an empty text removes the password. Until then the stored value is kept.
    void setNewAccessPassword(const QString &typed);
    void setNewFtpPassword(const QString &typed);

    // Protects the passwords (a new one, or one still in the clear from an older record) and posts the
    // record, the text still pending in bound edits included. A value refusal() names is refused. A
    // failure raises AppError with the engine's message and leaves the record in editing.
    void write();

    // "c:\Tarumo\" on Windows; elsewhere the folder "Tarumo" in the user's home, with the separator
    // at the end as the exchange code expects.
    static QString defaultExchangeFolder();

private:
    void protectAccessPassword();
    void protectFtpPassword();
    void storeFtpPassword(const QString &clear);

    std::optional<QString> m_newAccessPassword;
    std::optional<QString> m_newFtpPassword;
    QString m_aviso;
};
