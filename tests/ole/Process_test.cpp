/*
 * Checks a process table kept inside the program, which stands behind Win32 calls such as
 * OpenProcess, TerminateProcess and FindWindowA. Tests create processes and top-level windows
 * through the vq functions and then look at them through the Win32 names. Ending a process removes
 * its windows, while its exit code stays readable as long as a handle is open. The table is shared
 * by the tests, so the fixture resets it after each one.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/Process.h"

namespace {
class ProcessTable : public ::testing::Test {
protected:
    void TearDown() override { vq::resetProcessTable(); }
};
} // namespace

TEST_F(ProcessTable, TerminateEndsProcessWindowsAndKeepsExitCode) {
    DWORD pid = vq::createProcess("solver");
    HWND main = vq::createTopLevelWindow(pid, "Solver - project");
    bool ended = false;
    vq::setProcessTerminateHandler(pid, [&] { ended = true; });
    EXPECT_EQ(FindWindowA(nullptr, "Solver - project"), main);
    DWORD owner = 0;
    EXPECT_NE(GetWindowThreadProcessId(main, &owner), 0u);
    EXPECT_EQ(owner, pid);

    HANDLE h = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
    ASSERT_NE(h, nullptr);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(h, &code));
    // STILL_ACTIVE is 259, and that value is then passed on as the exit code. Afterwards the code
    // reads the same for the ended process as for the running one, so isProcessRunning has to tell
    // them apart.
    EXPECT_EQ(code, STILL_ACTIVE);
    ASSERT_TRUE(TerminateProcess(h, code));
    EXPECT_TRUE(ended);
    EXPECT_FALSE(vq::isProcessRunning(pid));
    // The handle outlives the process: it still gives the exit code until it is closed.
    ASSERT_TRUE(GetExitCodeProcess(h, &code));
    EXPECT_EQ(code, 259u);
    EXPECT_EQ(FindWindowA(nullptr, "Solver - project"), nullptr);
    EXPECT_EQ(GetWindowThreadProcessId(main, &owner), 0u);
    // The owner is overwritten with 0 for a window that is gone, so the earlier pid does not
    // linger in the variable.
    EXPECT_EQ(owner, 0u);
    EXPECT_FALSE(TerminateProcess(h, 0)) << "an ended process cannot be ended again";
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_FALSE(GetExitCodeProcess(h, &code)) << "a closed handle is dead";
}

TEST_F(ProcessTable, HostAndUnknownProcesses) {
    EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, 12345678), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    HANDLE self = OpenProcess(PROCESS_ALL_ACCESS, FALSE, GetCurrentProcessId());
    ASSERT_NE(self, nullptr);
    // Process and test program are the same here, so the request has to be refused.
    EXPECT_FALSE(TerminateProcess(self, 0)) << "the program cannot end itself through the table";
    EXPECT_TRUE(vq::isProcessRunning(GetCurrentProcessId()));
    CloseHandle(self);
}

TEST_F(ProcessTable, ScopesNameTheCurrentProcessAndCaptionsCanChange) {
    DWORD a = vq::createProcess("a");
    DWORD b = vq::createProcess("b");
    EXPECT_NE(a, b);
    DWORD host = GetCurrentProcessId();
    {
        // While a scope lives, its process counts as the current one. Scopes nest, and the end of
        // each brings back the id that was current before it.
        vq::ProcessScope inA(a);
        EXPECT_EQ(GetCurrentProcessId(), a);
        {
            vq::ProcessScope inB(b);
            EXPECT_EQ(vq::currentProcessId(), b);
        }
        EXPECT_EQ(vq::currentProcessId(), a);
    }
    EXPECT_EQ(GetCurrentProcessId(), host);

    HWND w = vq::createTopLevelWindow(a, "Book1", "XLMAIN");
    EXPECT_TRUE(vq::setWindowCaption(w, "{caption}"));
    EXPECT_EQ(FindWindowA(nullptr, "Book1"), nullptr);
    // A window must match both class and caption when both are given; a null class, as in the line
    // above, leaves the class open.
    EXPECT_EQ(FindWindowA("XLMAIN", "{caption}"), w);
    EXPECT_EQ(FindWindowA("OTHER", "{caption}"), nullptr);
    EXPECT_EQ(vq::windowCaption(w), "{caption}");
}

TEST_F(ProcessTable, TheProgramsOwnWindowsComeFromTheWindowLayer) {
    struct Directory : vq::HostWindowDirectory {
        // An invented handle, used only for comparison and never followed as a pointer.
        HWND own = reinterpret_cast<HWND>(0x4242);
        HWND findWindow(LPCSTR, LPCSTR caption) override {
            // FindWindow may be called with a null caption, and building a std::string from null
            // is undefined, so the test for null comes first.
            return caption && std::string(caption) == "VQLT2" ? own : nullptr;
        }
        bool ownsWindow(HWND h) override { return h == own; }
    } directory;
    vq::setHostWindowDirectory(&directory);
    // Gives a table window the same caption as the program's own. Once it is destroyed, the same
    // search falls through to the directory.
    HWND companion = vq::createTopLevelWindow(vq::createProcess("x"), "VQLT2");
    EXPECT_EQ(FindWindowA(nullptr, "VQLT2"), companion) << "the table is searched first";
    vq::destroyTopLevelWindow(companion);
    EXPECT_EQ(FindWindowA(nullptr, "VQLT2"), directory.own);
    DWORD pid = 0;
    EXPECT_NE(GetWindowThreadProcessId(directory.own, &pid), 0u);
    EXPECT_EQ(pid, GetCurrentProcessId());
    // The directory is a local object, so the table must drop its pointer before the test returns.
    vq::setHostWindowDirectory(nullptr);
    EXPECT_EQ(FindWindowA(nullptr, "VQLT2"), nullptr);
}

TEST_F(ProcessTable, AnEndedProcessIsForgottenWhenItsLastHandleIsClosed) {
    vq::ProcessTableSize before = vq::processTableSize();
    DWORD pid = vq::createProcess("solver");
    vq::createTopLevelWindow(pid, "Solver");
    HANDLE first = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
    HANDLE second = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
    // Sizes are compared with those at the start: one process, one window and two handles more.
    EXPECT_EQ(vq::processTableSize(),
              (vq::ProcessTableSize{before.processes + 1, before.windows + 1, before.handles + 2}));
    ASSERT_TRUE(TerminateProcess(first, 3));
    // One handle is still open, so the ended process keeps its entry and its exit code, 3. Closing
    // the second handle removes the entry.
    CloseHandle(first);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(second, &code)) << "still held: its exit code can be read";
    EXPECT_EQ(code, 3u);
    CloseHandle(second);
    EXPECT_EQ(vq::processTableSize(), before);
    EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid), nullptr);
    EXPECT_FALSE(vq::isProcessRunning(pid));
    EXPECT_NE(vq::createProcess("solver"), pid) << "ids are not used again";
}
