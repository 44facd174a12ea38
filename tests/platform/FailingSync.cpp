#include "FailingSync.h"

#include <atomic>
#include <cerrno>
#include <dlfcn.h>

namespace
{

std::atomic<int> failure { 0 };

// The call the program made, failed while a FailingSync lives, else handed to the C library.
int standIn(const char *name, int descriptor)
{
    if (const int error = failure.load()) {
        errno = error;
        return -1;
    }
    using SyncCall = int (*)(int);
    const auto system = reinterpret_cast<SyncCall>(::dlsym(RTLD_NEXT, name));
    return system(descriptor);
}

} // namespace

FailingSync::FailingSync(int error)
{
    failure = error;
}

FailingSync::~FailingSync()
{
    failure = 0;
}

// Defined in the test program, these come before the C library's for every call the program's
// static libraries make.
extern "C" int fsync(int descriptor)
{
    return standIn("fsync", descriptor);
}

extern "C" int fdatasync(int descriptor)
{
    return standIn("fdatasync", descriptor);
}
