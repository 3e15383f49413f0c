// One running copy: a second start of the same program brings the first window back; a copy from
// another path changes nothing.
#include <gtest/gtest.h>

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

} // namespace
