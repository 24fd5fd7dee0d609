// The application's own writes that fail: the recent-file list refused by the
// registry store at exit (a full disk) is told to the engineer with the reason
// and the store's folder, the old list stays, and the next exit writes it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/mfc/Resource.h"
#include "platform/win32/FileWrite.h"
#include "platform/win32/Registry.h"
#include "tests/app/AppFixture.h"

namespace {

class AppReliability : public vq::test::AppFixture {
protected:
    CString recent(int n) {
        CString entry;
        entry.Format("File%d", n);
        return app.GetProfileString("Recent File List", entry, "");
    }
};

TEST_F(AppReliability, ARecentListTheRegistryRefusesAtExitIsToldAndTheNextExitWritesIt) {
    app.SetRegistryKey("Qorvath");
    app.WriteProfileString("Recent File List", "File1", "/old/a.vqlt");
    app.LoadStdProfileSettings(5);
    app.AddToRecentFileList("/new/b.vqlt");

    CString text;
    text.Format(vq::loadResourceString(IDS_RECENT_LIST_NOT_SAVED).c_str(), std::strerror(ENOSPC),
                vq::registryRoot().c_str());
    driver.expectBoxText(text.str(), IDOK);
    vq::failWritesAfter(0);
    app.ExitInstance();
    vq::failWritesAfter(std::nullopt);
    driver.verifyAllMet();
    EXPECT_EQ(recent(1), "/old/a.vqlt") << "the old list stays whole";

    app.LoadStdProfileSettings(5);
    app.AddToRecentFileList("/new/b.vqlt");
    app.ExitInstance();
    EXPECT_EQ(recent(1), "/new/b.vqlt");
    EXPECT_EQ(recent(2), "/old/a.vqlt");
}

} // namespace
