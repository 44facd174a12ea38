#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

// Dialogs for tests: installs itself while it lives, records every call in order, and answers from
// queues the test fills beforehand. A question, input box or file chooser with no answer queued fails
// the test and is answered "&Não" / cancelled; answers still queued when it goes away fail the test
// too (a dialog the test expected was never shown).
class ScriptedDialogs : public Dialogs
{
public:
    enum class Kind { Message, Question, InputBox, OpenFile, SaveFile, Error };

    struct Call {
        Kind kind;
        QString text; // message, question, error (as the program wrote it), prompt, file caption
        QString caption; // input box caption; empty for the others
        // input box initial text; file chooser folder and filter joined by "|"; the default button of a
        // question ("&Sim" or "&Não")
        QString detail;
    };

    ScriptedDialogs() { Dialogs::setInstance(this); }
    ~ScriptedDialogs() override
    {
        Dialogs::setInstance(nullptr);
        if (!m_answers.isEmpty() || !m_inputs.isEmpty() || !m_files.isEmpty() || !m_fileTypes.isEmpty())
            ADD_FAILURE() << "ScriptedDialogs: answers left unused: " << m_answers.size() << " question(s), "
                          << m_inputs.size() << " input box(es), " << m_files.size() << " file choice(s), "
                          << m_fileTypes.size() << " file type(s)";
    }
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    // Answers, used in order.
    void answerQuestion(bool yes) { m_answers.enqueue(yes); }
    void answerInput(std::optional<QString> text) { m_inputs.enqueue(std::move(text)); }
    // Answers both file choosers, in the order they are shown.
    void answerOpenFile(const QString &path) { m_files.enqueue(path); }
    // The file type chosen in the next chooser of a file to write; without one it keeps the first type
    // of its list, as the real chooser shows it.
    void answerFileType(const QString &filter) { m_fileTypes.enqueue(filter); }

    // Runs at every call, after it is recorded and before it is answered (to look at the screen as
    // the user would see it while the dialog is up).
    std::function<void(const Call &)> onCall;

    const QList<Call> &calls() const { return m_calls; }
    QStringList texts(Kind kind) const
    {
        QStringList result;
        for (const Call &call : m_calls)
            if (call.kind == kind)
                result << call.text;
        return result;
    }
    QStringList messages() const { return texts(Kind::Message); }
    QStringList questions() const { return texts(Kind::Question); }
    QStringList errors() const { return texts(Kind::Error); }
    void clear() { m_calls.clear(); }

    void message(const QString &text) override { record({ Kind::Message, text, {}, {} }); }

    bool question(const QString &text, Default defaultButton = Default::Yes) override
    {
        record({ Kind::Question, text, {},
            defaultButton == Default::Yes ? QStringLiteral("&Sim") : QStringLiteral("&Não") });
        if (m_answers.isEmpty()) {
            ADD_FAILURE() << "ScriptedDialogs: unexpected question: " << text.toStdString();
            return false;
        }
        return m_answers.dequeue();
    }

    std::optional<QString> inputBox(const QString &caption, const QString &prompt, const QString &initial) override
    {
        record({ Kind::InputBox, prompt, caption, initial });
        if (m_inputs.isEmpty()) {
            ADD_FAILURE() << "ScriptedDialogs: unexpected input box: " << caption.toStdString() << " / "
                          << prompt.toStdString();
            return std::nullopt;
        }
        return m_inputs.dequeue();
    }

    QString openFile(const QString &caption, const QString &folder, const QString &filter) override
    {
        return chooseFile(Kind::OpenFile, caption, folder, filter);
    }

    QString saveFile(
        const QString &caption, const QString &folder, const QString &filter, QString *selectedFilter) override
    {
        const QString chosen
            = m_fileTypes.isEmpty() ? filter.section(QStringLiteral(";;"), 0, 0) : m_fileTypes.dequeue();
        if (selectedFilter)
            *selectedFilter = chosen;
        return chooseFile(Kind::SaveFile, caption, folder, filter);
    }

    void error(const QString &text) override { record({ Kind::Error, text, {}, {} }); }

private:
    QString chooseFile(Kind kind, const QString &caption, const QString &folder, const QString &filter)
    {
        record({ kind, caption, {}, folder + QLatin1Char('|') + filter });
        if (m_files.isEmpty()) {
            ADD_FAILURE() << "ScriptedDialogs: unexpected file chooser: " << caption.toStdString();
            return {};
        }
        return m_files.dequeue();
    }

    void record(const Call &call)
    {
        m_calls << call;
        if (onCall)
            onCall(call);
    }

    QList<Call> m_calls;
    QQueue<bool> m_answers;
    QQueue<std::optional<QString>> m_inputs;
    QQueue<QString> m_files;
    QQueue<QString> m_fileTypes;
};
