#include "streams/Monitor.h"

#include <windows.h>

namespace rar {

static_assert(sizeof(SRWLOCK) == sizeof(void*) && sizeof(CONDITION_VARIABLE) == sizeof(void*),
              "the slim lock and condition variable are one pointer each");

void Monitor::notifyAll() { WakeAllConditionVariable(reinterpret_cast<PCONDITION_VARIABLE>(&changed_)); }
void Monitor::lock() { AcquireSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&lock_)); }
void Monitor::unlock() { ReleaseSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&lock_)); }
void Monitor::sleep() {
    SleepConditionVariableSRW(reinterpret_cast<PCONDITION_VARIABLE>(&changed_), reinterpret_cast<PSRWLOCK>(&lock_),
                              INFINITE, 0);
}

}  // namespace rar
