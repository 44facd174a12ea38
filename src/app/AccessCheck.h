#pragma once

#include <QString>

// The access check at start: whether a password is asked for, and whether a typed text is it.
// Holds no pixels so that the rule is tested on its own; the access dialog only asks and answers.
class AccessCheck
{
public:
    // The check against the access password currently stored in the parameters record.
    AccessCheck();
    explicit AccessCheck(const QString &storedPassword)
        : m_stored(storedPassword)
    {
    }

    // An empty stored value means no access password: the dialog is not shown at all.
    bool required() const { return !m_stored.isEmpty(); }

    // Compared exactly, case included: the dialog's edit turns letters to upper case as they are typed,
    // as the parameters screen does when the password is set.
    bool accepts(const QString &typed) const;

private:
    QString m_stored;
};
