// Checks that code promised to one thread runs there, so that a broken promise aborts at once
// with the place and the threads named instead of corrupting state now and then. Built in when
// LUMETRA_THREAD_CHECKS is defined (the top-level CMake option, on in test and debug builds);
// otherwise every check is empty (hold a drawing owner [[no_unique_address]] so it takes no space).
//
// Header-only and Qt Core only, so the media plugin (hidden visibility) uses it as the rest does.
// A check of the main thread needs the QCoreApplication: before it exists, or after it is gone,
// there is no main thread to compare with and the check passes.
#pragma once

#ifdef LUMETRA_THREAD_CHECKS
#include <atomic>

#include <QCoreApplication>
#include <QThread>
#include <QtGlobal>
#endif

class QObject;

#ifdef LUMETRA_THREAD_CHECKS

namespace threadcheck_detail {

inline void RequireThread(const QThread* owner, const char* ownerName, const char* what) {
    if (owner != nullptr && QThread::currentThread() != owner) {
        qFatal("Thread check: %s entered on thread %p, not on %s", what,
               static_cast<const void*>(QThread::currentThreadId()), ownerName);
    }
}

} // namespace threadcheck_detail

// Aborts unless the caller is on the application's main thread. `what` names the entry point.
inline void RequireMainThread(const char* what) {
    const QCoreApplication* application = QCoreApplication::instance();
    if (application != nullptr) {
        threadcheck_detail::RequireThread(application->thread(), "the main thread", what);
    }
}

// Aborts unless the caller is on the thread `owner` lives on (for objects whose calls must all
// come from the thread that created them).
inline void RequireThreadOf(const QObject& owner, const char* what) {
    threadcheck_detail::RequireThread(owner.thread(), "the thread that owns it", what);
}

// "One drawing thread at a time": whoever draws takes the owner for the length of the draw. A
// second thread entering while the first still draws aborts; the drawing thread may enter again
// (nested draws), and another thread may take the owner once the first has let it go.
class TDrawingOwner {
public:
    TDrawingOwner() = default;
    TDrawingOwner(const TDrawingOwner&) = delete;
    TDrawingOwner& operator=(const TDrawingOwner&) = delete;

    void Enter(const char* what) {
        const Qt::HANDLE self = QThread::currentThreadId();
        Qt::HANDLE holder = nullptr;
        if (owner_.compare_exchange_strong(holder, self, std::memory_order_acquire)) {
            depth_ = 1;
        } else if (holder == self) {
            ++depth_; // only the holder touches depth_
        } else {
            qFatal("Thread check: %s entered on thread %p while thread %p is drawing it (one drawing "
                   "thread at a time)",
                   what, static_cast<const void*>(self), static_cast<const void*>(holder));
        }
    }
    void Leave() {
        if (--depth_ == 0) {
            owner_.store(nullptr, std::memory_order_release);
        }
    }

private:
    std::atomic<Qt::HANDLE> owner_{nullptr};
    int depth_ = 0;
};

#else

inline void RequireMainThread(const char*) {}
inline void RequireThreadOf(const QObject&, const char*) {}

class TDrawingOwner {
public:
    TDrawingOwner() = default;
    TDrawingOwner(const TDrawingOwner&) = delete;
    TDrawingOwner& operator=(const TDrawingOwner&) = delete;

    void Enter(const char*) {}
    void Leave() {}
};

#endif

// Holds a drawing owner until the end of the scope.
class TDrawingHold {
public:
    TDrawingHold(TDrawingOwner& owner, const char* what) : owner_(owner) { owner_.Enter(what); }
    ~TDrawingHold() { owner_.Leave(); }
    TDrawingHold(const TDrawingHold&) = delete;
    TDrawingHold& operator=(const TDrawingHold&) = delete;

private:
    TDrawingOwner& owner_;
};
