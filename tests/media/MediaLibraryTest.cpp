// Loading the media plugin from a Data folder.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "MediaTestSupport.h"
#include "media/MediaLibrary.h"

namespace {

// Checks that LoadMediaEngine finds the media plugin in the test Data folder and that the engine
// reports an FFmpeg version and an mpeg4 encoder, and that an empty or nonexistent folder gives
// null, the empty one with an error message.
TEST(MediaLibrary, LoadsThePluginFromTheDataFolder) {
    Engine(); // a QCoreApplication for QLibrary
    QString error;
    TMediaEngine* engine = LoadMediaEngine(QStringLiteral(LUMETRA_TEST_DATA_DIR), &error);
    ASSERT_NE(engine, nullptr) << error.toStdString();
    EXPECT_TRUE(engine->VersionText().contains("FFmpeg"));
    EXPECT_TRUE(engine->HasEncoder("mpeg4"));
}

TEST(MediaLibrary, AFolderWithoutThePluginFails) {
    QTemporaryDir folder;
    QString error;
    EXPECT_EQ(LoadMediaEngine(folder.path(), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(LoadMediaEngine(folder.filePath("missing"), &error), nullptr);
}

} // namespace
