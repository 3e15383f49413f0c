// The completion sound reaches the sound device: SDL's disk driver writes what it plays to a file.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "MediaTestSupport.h"

namespace {

// Restores the sound driver the other tests use.
struct TSoundDriver {
    // The variables have to be set before the wave sound is created and played below, which is why
    // `driver` is made first.
    TSoundDriver(const char* driver, const QString& file) {
        qputenv("SDL_AUDIODRIVER", driver);
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(file));
    }
    // Restoring happens at the end of the scope even when an ASSERT returns early.
    ~TSoundDriver() {
        qputenv("SDL_AUDIODRIVER", "dummy");
        qunsetenv("SDL_DISKAUDIOFILE");
    }
};

bool HasSound(const QString& rawFile) {
    QFile raw(rawFile);
    if (!raw.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray samples = raw.readAll();
    // A file that is more than half zero bytes counts as silence. An unreadable file also gives
    // false, so WaitFor simply polls again.
    return samples.count('\0') < samples.size() / 2;
}

TEST(WaveSoundTest, PlaysAWaveFileAndRefusesOthers) {
    QTemporaryDir folder;
    const QString wave = folder.filePath("done.wav");
    // ffmpeg writes a 0.3 s, 440 Hz, 16-bit PCM wave file. execute returns the exit code, and that
    // code is 0 on success.
    ASSERT_EQ(QProcess::execute("ffmpeg", {"-v", "error", "-f", "lavfi", "-i",
                                           "sine=frequency=440:duration=0.3", "-c:a", "pcm_s16le", wave}),
              0);
    const QString played = folder.filePath("played.raw");
    TSoundDriver driver("disk", played);
    std::unique_ptr<TWaveSound> sound = Engine().NewWaveSound();

    // A missing file and an MP4 are both refused before the real wave file is tried.
    EXPECT_FALSE(sound->Play(folder.filePath("missing.wav")));
    EXPECT_FALSE(sound->Play(Fixture("h264_aac.mp4")));
    ASSERT_TRUE(sound->Play(wave));
    EXPECT_TRUE(WaitFor([&] { return HasSound(played); }, 10000));
}

} // namespace
