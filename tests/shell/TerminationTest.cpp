// Ending the program from outside: SIGTERM and SIGINT stay the program's own once sound has
// played, and reach the main thread's event loop.
#include <gtest/gtest.h>

#include <csignal>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include "ShellFixtures.h"
#include "media/MediaEngine.h"
#include "shell/TerminationSignals.h"

namespace {

using THandler = void (*)(int);

THandler HandlerOf(int signal) {
    struct sigaction action {};
    sigaction(signal, nullptr, &action);
    return action.sa_handler;
}

TEST(Termination, SoundLeavesTheSignalsToTheProgram) {
    const THandler term = HandlerOf(SIGTERM);
    const THandler interrupt = HandlerOf(SIGINT);
    std::unique_ptr<TWaveSound> sound = LoadedEngine().NewWaveSound();
    ASSERT_TRUE(sound->Play(GeneratedClip("beep.wav"))); // the sound library starts its audio
    EXPECT_EQ(HandlerOf(SIGTERM), term);
    EXPECT_EQ(HandlerOf(SIGINT), interrupt);
}

TEST(Termination, SignalReachesTheEventLoopAndTheHandlersArePutBack) {
    const THandler before = HandlerOf(SIGTERM);
    {
        int received = 0;
        TTerminationSignals termination([&received](int signal) { received = signal; });
        ASSERT_EQ(raise(SIGTERM), 0);
        EXPECT_EQ(received, 0); // nothing runs inside the signal handler
        const QDeadlineTimer deadline(10'000);
        while (received == 0 && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
        EXPECT_EQ(received, SIGTERM);
    }
    EXPECT_EQ(HandlerOf(SIGTERM), before);
}

} // namespace
