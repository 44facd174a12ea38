#pragma once

// A disk that took every write but cannot put the data on the medium (a failing or removed disk, a
// network share gone away) says so only when the data is synced. No real disk can be made to do that
// on demand, so the platform tests link a stand-in for the system's sync calls in front of the C
// library's: while a FailingSync lives, fsync and fdatasync fail with `error` and sync nothing;
// otherwise they are the system's own.
class FailingSync
{
public:
    explicit FailingSync(int error);
    ~FailingSync();
    FailingSync(const FailingSync &) = delete;
    FailingSync &operator=(const FailingSync &) = delete;
};
