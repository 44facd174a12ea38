#pragma once

#include "platform/Dialogs.h"

// The dialogs of a start that no one watches (TARUMO_EXIT_AT_MENU, for checking an installed
// program): every box is written on standard output as one line, "caption<TAB>text", instead of
// being shown. A question is answered "&Sim" when `answerYes` is set, else with its default button;
// input boxes and file choosers are cancelled.
class UnattendedDialogs : public Dialogs
{
public:
    explicit UnattendedDialogs(bool answerYes)
        : m_answerYes(answerYes)
    {
    }

    void message(const QString &text) override;
    bool question(const QString &text, Default defaultButton) override;
    std::optional<QString> inputBox(const QString &caption, const QString &prompt, const QString &initial) override;
    QString openFile(const QString &caption, const QString &folder, const QString &filter) override;
    QString saveFile(
        const QString &caption, const QString &folder, const QString &filter, QString *selectedFilter) override;
    void error(const QString &text) override;

private:
    bool m_answerYes;
};
