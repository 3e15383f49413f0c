// The main window's ways into the update check: the Help menu's "Check Update" reports its
// result, and the first showing runs the check silently once the schedule says it is due; a build
// without the maker's web site hides the web commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "PromptRecorder.h"
#include "ShellFixtures.h"
#include "TestHttpServer.h"
#include "settings/OptionForm.h"
#include "settings/ProductInfo.h"
#include "settings/Settings.h"
#include "settings/UpdateCheck.h"
#include "settings/UpdateDialog.h"
#include "shell/MainWindow.h"
#include "widgets/ZemButton.h"

namespace {

class UpdateCommandsTest : public ::testing::Test {
protected:
    UpdateCommandsTest() { http.Files["/update/lumetra/up.txt"] = {"3.1\nSame.<download><end>\n"}; }

    static TUpdateServer ServerAt(const TTestHttpServer& http) {
        TUpdateServer server;
        server.Host = http.Host();
        return server;
    }

    void Wire(TForm1& window) {
        TShellWindows windows;
        windows.Options = &options;
        windows.UpdateCheck = &check;
        window.SetWindows(windows);
    }

    QTemporaryDir dir;
    QString folder = dir.path() + "/";
    TPromptRecorder prompts;
    TTestHttpServer http;
    TUpdateServer server = ServerAt(http);
    Toption_form options{nullptr, folder};
    TUpdata_form dialog{server, folder};
    TUpdateCheck check{server, options, dialog, folder};
};

} // namespace

TEST_F(UpdateCommandsTest, CheckUpdateReportsThatNothingIsNew) {
    TForm1 window(LoadedEngine(), folder);
    Wire(window);
    QSignalSpy done(&check, &TUpdateCheck::Finished);
    window.CheckUpdateItem->trigger();
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(prompts.Messages, QStringList{"No updates available now!"});
}

// A build without the maker's web site (the default) shows no command that would open or fetch
// one of its addresses, and its update check asks nothing of anyone.
TEST_F(UpdateCommandsTest, WithoutAWebSiteTheWebCommandsAreHiddenAndNothingIsAsked) {
    TForm1 window(LoadedEngine(), folder);
    for (QAction* item : {window.SupportItem, window.ProductInfoItem, window.CheckUpdateItem}) {
        SCOPED_TRACE(item->text().toStdString());
        EXPECT_EQ(item->isVisible(), ProductInfo::HasWebSite());
    }
    EXPECT_EQ(window.LatestVersion_Button->isHidden(), !ProductInfo::HasWebSite());
    EXPECT_EQ(options.CheckNow_Button->isHidden(), !ProductInfo::HasWebSite());

    const TUpdateServer nowhere;
    TUpdata_form nowhereDialog{nowhere, folder};
    TUpdateCheck nowhereCheck{nowhere, options, nowhereDialog, folder};
    nowhereCheck.Check(TUpdateCheck::ReportingTag);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "a check started";
    EXPECT_TRUE(options.CheckNow_Button->isEnabled());
    EXPECT_TRUE(prompts.Messages.isEmpty());
}

TEST_F(UpdateCommandsTest, FirstShowingChecksSilentlyWhenDue) {
    TSettingsStore settings(folder);
    settings.Write(SettingKeys::Date, QStringLiteral("2010-02-02"));
    settings.Write(SettingKeys::Date_count, 6); // today is the seventh start day of the week
    TForm1 window(LoadedEngine(), folder);
    Wire(window);
    QSignalSpy done(&check, &TUpdateCheck::Finished);
    window.show();
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(http.Requests, QStringList{"/update/lumetra/up.txt"});
    EXPECT_TRUE(prompts.Messages.isEmpty());
    EXPECT_EQ(settings.Read(SettingKeys::Date_count), 0);
}
