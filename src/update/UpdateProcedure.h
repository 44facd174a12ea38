#pragma once

#include "platform/WorkProgress.h"

#include <QString>

#include <functional>

class Dialogs;
class TDados;

// The settings the procedure reads from the settings record, with the FTP password in the clear.
struct UpdateSettings {
    QString host;
    QString user;
    QString password;
    QString diretorio; // local folder, with or without its separator at the end
    QString diretorioFtp; // server folder; empty for the login folder
    QString vendedor;

    // Reads the settings record; the stored password is unprotected here.
    static UpdateSettings fromParametros(TDados &dados);

    // "Atualizacao" + salesperson code + ".txt", the name of the file locally and on the server; the
    // code's blanks at its end are left out. Throws AppError when the code cannot stand in a file name.
    QString fileName() const;
};

// Obtains the update file and hands it to `apply` (the staging and the ten routines): the salesperson
// chooses, through `dialogs`, between downloading it from the head office's FTP server and picking a
// file on the computer, and is asked and told there what the procedure needs. Errors the procedure does
// not handle itself (a refused server folder, a bad value in the file, a file that is no update or was
// refused) propagate as AppError for the general error report. The download reports to `ui` while it
// waits, so the screen paints and can cancel it (Cancelled); each FTP call ends after `timeLimit`
// seconds without progress. The previous local file stays until the new one arrived whole (its size
// checked against the server's), proved an update file and is applied.
class UpdateProcedure
{
public:
    using Apply = std::function<void(const QString &path)>;

    UpdateProcedure(TDados &dados, WorkProgress &ui, Dialogs &dialogs, Apply apply, int port = 21);

    void setTimeLimit(int seconds) { m_timeLimit = seconds; }

    // True when a file was applied, after which the screen closes; false when the procedure ended
    // without changing anything (cancelled, no file, failed download).
    bool run();

private:
    QString download();
    QString failedDownload(const QString &cause);
    static QString downloadStatus(qint64 done, qint64 total);
    static void placeDownload(const QString &downloaded);
    static QString downloadingSuffix();
    bool confirmReplacingUntransmittedClients();

    TDados &m_dados;
    WorkProgress &m_ui;
    Dialogs &m_dialogs;
    Apply m_apply;
    int m_port;
    int m_timeLimit;
};
