#pragma once

#include <QString>

#include <optional>

// Everything the program asks the user goes through this interface, so that a test can answer it.
// The screens and the toolkit take the installed one (instance()); a procedure behind a screen is
// handed it by its screen and never looks it up, so a test hands it its own.
// Texts are passed as the program writes them: a line break inside a message is a carriage
// return ("\r"); the real dialogs turn it into a visible line break.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // The button of a question that Enter chooses.
    enum class Default { Yes, No };

    // Plain box captioned "Tarumo" with an "OK" button (information and refusals).
    virtual void message(const QString &text) = 0;
    // Warning box captioned "Aviso" with the buttons "&Sim" and "&Não"; true when "&Sim" is chosen.
    // A question whose "&Sim" loses the user's work makes "&Não" the default.
    virtual bool question(const QString &text, Default defaultButton = Default::Yes) = 0;
    // One-line input with the buttons "OK" and "Cancela"; nullopt when cancelled.
    virtual std::optional<QString> inputBox(const QString &caption, const QString &prompt, const QString &initial) = 0;
    // File chooser; `filter` in Qt's form ("Texto (*.txt);;Todos (*)"). Empty when cancelled.
    virtual QString openFile(const QString &caption, const QString &folder, const QString &filter) = 0;
    // Chooser of a file to write, asking before it replaces one; the same conventions as openFile.
    // `selectedFilter` receives the filter of the file type the user chose.
    virtual QString saveFile(
        const QString &caption, const QString &folder, const QString &filter, QString *selectedFilter)
        = 0;
    // The general error report: caption "Tarumo", the text as errorReportText() gives it.
    virtual void error(const QString &text) = 0;

    // The installed dialogs: a test's own when one is installed, otherwise the program's default
    // (the message boxes of the widget toolkit, registered when the application object is made).
    static Dialogs &instance();
    // Installs `dialogs` (not owned); nullptr restores the default.
    static void setInstance(Dialogs *dialogs);
    // Registers the program's default dialogs (not owned).
    static void setDefaultInstance(Dialogs *dialogs);
};

// The text of the general error report: the error's text with a final "." added when it does not
// end in one (an empty text stays empty).
QString errorReportText(const QString &text);

// A message text as shown on screen: carriage-return line breaks become newlines.
QString displayedMessage(const QString &text);
