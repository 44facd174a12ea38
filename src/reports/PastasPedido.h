#pragma once

#include <QString>

// Where the order report's files go. What the salesperson saves and what the program hands to the mail
// program never share a folder, so a hand-over can never replace a file the salesperson saved.
class PastasPedido
{
public:
    // The folder the "Salvar" chooser opens in: the one the last file was saved in (kept per user
    // across runs), or the user's documents folder the first time or when that folder has gone.
    static QString saveFolder();
    // Keeps the folder of `savedFile` for the next "Salvar".
    static void rememberSaveFolder(const QString &savedFile);

    // The program's own folder for the PDFs handed to the mail program, in this user's data folder
    // (on Linux ~/.local/share/Tarumo/e-mail), readable by its owner only: the mail program reads the
    // attachment after the hand-over returns, possibly long after, so each order keeps its own file
    // there. Raises AppError when it cannot be made.
    static QString mailFolder();
};
