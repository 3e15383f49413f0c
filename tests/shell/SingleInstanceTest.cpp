// One running copy: a second start of the same program brings the first window back; a copy from
// another path changes nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "platform/ForceForeground.h"
#include "platform/SingleInstance.h"

namespace {

TEST(SingleInstanceTest, ASecondStartHandsOverToTheFirst) {
    QTemporaryDir folder;
    const QString program = folder.filePath("Lumetra");
    TSingleInstance first("Lumetra_Test", folder.path(), program);
    ASSERT_TRUE(first.Claim());
    QWidget window;
    QObject::connect(&first, &TSingleInstance::ActivationRequested, &window,
                     [&window] { ForceForeground(&window); });
    window.showMinimized();
    QSignalSpy activations(&first, &TSingleInstance::ActivationRequested);

    TSingleInstance elsewhere("Lumetra_Test", folder.path(), folder.filePath("copy/Lumetra"));
    EXPECT_FALSE(elsewhere.Claim());
    EXPECT_TRUE(elsewhere.HandOver());

    TSingleInstance again("Lumetra_Test", folder.path(), program);
    EXPECT_FALSE(again.Claim());
    EXPECT_TRUE(again.HandOver());

    QTRY_COMPARE(activations.count(), 1); // only the same program's start counts
    EXPECT_FALSE(window.isMinimized());
    QTest::qWait(0);
    EXPECT_EQ(activations.count(), 1);
}

TEST(SingleInstanceTest, TheLockIsFreedWithTheFirstCopy) {
    QTemporaryDir folder;
    {
        TSingleInstance first("Lumetra_Test", folder.path(), "a");
        ASSERT_TRUE(first.Claim());
    }
    TSingleInstance next("Lumetra_Test", folder.path(), "a");
    EXPECT_TRUE(next.Claim());
}

// Bounds for waits on the event loop: generous, since each normally ends within milliseconds.
constexpr int kWaitMs = 20000;

// A quick copy: connections time out and the listening socket is checked every few milliseconds.
constexpr TSingleInstanceTimings kQuick{50, 10};

std::unique_ptr<QLocalSocket> Connect(const TSingleInstance& first) {
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(first.SocketPath());
    EXPECT_TRUE(socket->waitForConnected(kWaitMs));
    return socket;
}

TEST(SingleInstanceTest, ConnectionsThatSendNoWholeLineAreDropped) {
    const struct {
        const char* name;
        QByteArray sent;
    } cases[] = {
        {"nothing", ""},
        {"a path without its line break", "/opt/Lumetra/Lumetra"},
        {"almost 4 KiB without a line break", QByteArray(4000, 'x')},
    };
    QTemporaryDir folder;
    const QString program = folder.filePath("Lumetra");
    TSingleInstance first("Lumetra_Test", folder.path(), program, kQuick);
    ASSERT_TRUE(first.Claim());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QLocalSocket> idle = Connect(first);
        if (!c.sent.isEmpty()) {
            idle->write(c.sent);
            ASSERT_TRUE(idle->waitForBytesWritten(kWaitMs));
        }
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return idle->state() == QLocalSocket::UnconnectedState; }, kWaitMs));
    }
    // The program started again still gets through.
    QSignalSpy activations(&first, &TSingleInstance::ActivationRequested);
    TSingleInstance again("Lumetra_Test", folder.path(), program);
    EXPECT_TRUE(again.HandOver());
    EXPECT_TRUE(QTest::qWaitFor([&] { return activations.count() == 1; }, kWaitMs));
}

TEST(SingleInstanceTest, OnlyTheNewestConnectionsStayOpen) {
    QTemporaryDir folder;
    const QString program = folder.filePath("Lumetra");
    // Connections never time out here, so only the limit closes them.
    TSingleInstance first("Lumetra_Test", folder.path(), program, {600000, 10});
    ASSERT_TRUE(first.Claim());
    constexpr int kExtra = 3;
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    // The server accepts connections in the order they were made.
    for (int i = 0; i < TSingleInstance::kMaxOpenConnections + kExtra; ++i) {
        idle.push_back(Connect(first));
    }
    const auto closed = [&](const std::unique_ptr<QLocalSocket>& socket) {
        return socket->state() == QLocalSocket::UnconnectedState;
    };
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return std::count_if(idle.begin(), idle.end(), closed) == kExtra; }, kWaitMs));
    for (int i = 0; i < kExtra; ++i) {
        EXPECT_TRUE(closed(idle[i])) << "connection " << i << " of the oldest should be closed";
    }

    QSignalSpy activations(&first, &TSingleInstance::ActivationRequested);
    TSingleInstance again("Lumetra_Test", folder.path(), program);
    EXPECT_TRUE(again.HandOver());
    EXPECT_TRUE(QTest::qWaitFor([&] { return activations.count() == 1; }, kWaitMs));
}

// Lowers the limit on open descriptors for its lifetime and takes all that are left, so that
// the next descriptor anyone asks for is refused.
class TDescriptorsExhausted {
public:
    TDescriptorsExhausted() {
        getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = static_cast<rlim_t>(HighestOpenDescriptor() + 64);
        setrlimit(RLIMIT_NOFILE, &lowered);
        for (int fd = open("/dev/null", O_RDONLY); fd >= 0; fd = open("/dev/null", O_RDONLY)) {
            taken_.push_back(fd);
        }
    }
    ~TDescriptorsExhausted() { Release(); }
    void Release() {
        for (const int fd : taken_) {
            close(fd);
        }
        taken_.clear();
        setrlimit(RLIMIT_NOFILE, &saved_);
    }

private:
    static int HighestOpenDescriptor() {
        int highest = 2;
        for (int fd = 3; fd < 65536; ++fd) {
            if (fcntl(fd, F_GETFD) != -1) {
                highest = fd;
            }
        }
        return highest;
    }

    rlimit saved_{};
    std::vector<int> taken_;
};

TEST(SingleInstanceTest, ListensAgainAfterTheServerStopped) {
    QTemporaryDir folder;
    const QString program = folder.filePath("Lumetra");
    // Connections never time out here, so the server alone can drop the one below.
    TSingleInstance first("Lumetra_Test", folder.path(), program, {600000, 10});
    ASSERT_TRUE(first.Claim());
    {
        // A connection waits to be accepted while no descriptor is left: accepting it fails, the
        // server stops and removes its socket, and the connections in its queue go with it.
        std::unique_ptr<QLocalSocket> waiting = Connect(first);
        TDescriptorsExhausted exhausted;
        const bool dropped =
            QTest::qWaitFor([&] { return waiting->state() == QLocalSocket::UnconnectedState; }, kWaitMs);
        exhausted.Release();
        ASSERT_TRUE(dropped);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.Listening(); }, kWaitMs));
    QSignalSpy activations(&first, &TSingleInstance::ActivationRequested);
    TSingleInstance again("Lumetra_Test", folder.path(), program);
    EXPECT_TRUE(again.HandOver());
    EXPECT_TRUE(QTest::qWaitFor([&] { return activations.count() == 1; }, kWaitMs));
}

} // namespace
