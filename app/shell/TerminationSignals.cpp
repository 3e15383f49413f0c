#include "shell/TerminationSignals.h"

#include <cerrno>
#include <csignal>
#include <iterator>

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};

// The handler's end of the pair, and the handlers it replaced. Only one object installs them.
int signalWriteEnd = -1;
int signalReadEnd = -1;
struct sigaction previous[std::size(kSignals)];

// Only what is safe inside a signal handler: one write of the signal's number.
void NoteSignal(int signal) {
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = write(signalWriteEnd, &number, 1);
    errno = savedErrno;
}

} // namespace

TTerminationSignals::TTerminationSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    int ends[2];
    if (signalWriteEnd >= 0 ||
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) {
        return; // the signals keep their default: they end the program at once
    }
    signalReadEnd = ends[0];
    signalWriteEnd = ends[1];
    notifier_ = std::make_unique<QSocketNotifier>(signalReadEnd, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TTerminationSignals::Arrived);
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], &action, &previous[i]);
    }
}

TTerminationSignals::~TTerminationSignals() {
    if (notifier_ == nullptr) {
        return;
    }
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], &previous[i], nullptr);
    }
    notifier_.reset();
    close(signalReadEnd);
    close(signalWriteEnd);
    signalReadEnd = signalWriteEnd = -1;
}

void TTerminationSignals::Arrived() {
    unsigned char number = 0;
    while (read(signalReadEnd, &number, 1) == 1) {
        if (onSignal_) {
            onSignal_(number);
        }
    }
}
