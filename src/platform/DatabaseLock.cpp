/*
 * Turns the outcome of one attempt to lock the database file into a lock object, a null pointer or
 * an AppError, and closes the file again when that object is destroyed.
 */
#include "platform/DatabaseLock.h"

#include "platform/AppError.h"
#include "platform/DatabaseLockCalls.h"

using namespace Qt::StringLiterals;

namespace
{

QString lockFailure(const QString &path, const os::LockAttempt &attempt)
{
    const QString cause
        = attempt.denied ? u"este usuário não tem permissão para usá-lo"_s : u"o sistema recusou o acesso ao arquivo"_s;
    return u"Não foi possível abrir o banco de dados '%1': %2 (%3)"_s.arg(path, cause, attempt.detail);
}

} // namespace

DatabaseLock::DatabaseLock(os::FileHandle file)
    : m_file(file)
{
}

DatabaseLock::~DatabaseLock()
{
    // An object is built only for Taken and cannot be copied, so the handle is open here and
    // closed once.
    os::unlockFile(m_file);
}

std::unique_ptr<DatabaseLock> DatabaseLock::acquire(const QString &databasePath)
{
    const os::LockAttempt attempt = os::lockFile(databasePath);
    switch (attempt.outcome) {
    case os::LockAttempt::Taken:
        return std::unique_ptr<DatabaseLock>(new DatabaseLock(attempt.file));
    case os::LockAttempt::HeldElsewhere:
        return nullptr;
    case os::LockAttempt::Failed:
        break;
    }
    throw AppError(lockFailure(databasePath, attempt));
}
