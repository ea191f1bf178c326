#pragma once
#ifndef _WIN32
#include <condition_variable>
#include <mutex>
#endif

namespace rar {

// A lock with one condition, for handing work between two threads. On Windows the
// system's slim lock and condition variable: under Wine they wait on the process's own
// memory, while the POSIX-thread mutex and condition of the toolchain go through
// kernel objects, a round trip to the Wine server for every hand-over.
class Monitor {
public:
    Monitor() = default;
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;

    class Lock {
    public:
        explicit Lock(Monitor& monitor) : monitor_(monitor) { monitor_.lock(); }
        ~Lock() {
            if (held_) monitor_.unlock();
        }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        void unlock() {
            monitor_.unlock();
            held_ = false;
        }
        void relock() {
            monitor_.lock();
            held_ = true;
        }
        // Waits, the lock released meanwhile, until ready() holds.
        template <class Ready>
        void wait(Ready ready) {
            while (!ready()) monitor_.sleep();
        }

    private:
        Monitor& monitor_;
        bool held_ = true;
    };

#ifdef _WIN32
    void notifyAll();

private:
    void lock();
    void unlock();
    void sleep();
    // A slim lock and a condition variable, each one pointer that starts as null
    // (windows.h stays out of this header).
    void* lock_ = nullptr;
    void* changed_ = nullptr;
#else
    void notifyAll() { changed_.notify_all(); }

private:
    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }
    void sleep() {
        std::unique_lock<std::mutex> held(mutex_, std::adopt_lock);
        changed_.wait(held);
        held.release();
    }
    std::mutex mutex_;
    std::condition_variable changed_;
#endif
};

}  // namespace rar
