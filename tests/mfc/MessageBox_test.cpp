/*
 * Checks message boxes that are answered by a hook instead of a person, and the string tables
 * their prompts come from. A call to AfxMessageBox becomes a MessageBoxRequest, which is shown to
 * the observers first and then to the hook, whose return value is the answer. With no hook set,
 * the box's default button decides. RecordingHook and ScopedResources tie their registrations to a
 * scope, so the order of construction and destruction matters in these tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/MessageBox.h"
#include "platform/mfc/Resource.h"

namespace {

// Answers every box with a fixed button and records what it was shown.
class RecordingHook {
public:
    // The lambda keeps a pointer to this object, so the object has to stay in place for as long as
    // the hook is set.
    explicit RecordingHook(int answer)
    {
        m_previous = vq::setMessageBoxHook([this, answer](const MessageBoxRequest& r) {
            m_requests.push_back(r);
            return answer;
        });
    }
    // Puts back the hook that was found at construction. Nested instances must therefore end in
    // reverse order, which block scopes ensure.
    ~RecordingHook() { vq::setMessageBoxHook(std::move(m_previous)); }
    const std::vector<MessageBoxRequest>& requests() const { return m_requests; }

private:
    vq::MessageBoxHook m_previous;
    std::vector<MessageBoxRequest> m_requests;
};

} // namespace

TEST(AfxMessageBox, ByTextAndByIdGoThroughTheHook)
{
    vq::ScopedResources host(vq::ResourceOwner::Host, {"host", {{7001, "\xE4\xBF\x9D\xE5\xAD\x98?"}}});
    RecordingHook hook(IDNO);
    EXPECT_EQ(AfxMessageBox("Save changes?", MB_YESNO | MB_ICONQUESTION), IDNO);
    // The hook's answer is returned unchanged, even though an OK/Cancel box has no No button.
    EXPECT_EQ(AfxMessageBox(7001, MB_OKCANCEL | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(AfxMessageBox(7999), IDNO); // a missing id shows the empty text
    EXPECT_EQ(AfxMessageBox(static_cast<LPCSTR>(nullptr)), IDNO);
    ASSERT_EQ(hook.requests().size(), 4u);
    EXPECT_EQ(hook.requests()[0].text, "Save changes?");
    EXPECT_EQ(hook.requests()[0].type, MB_YESNO | MB_ICONQUESTION);
    // Zero marks a box that was given its text directly; a box made from a resource id carries
    // that id.
    EXPECT_EQ(hook.requests()[0].promptId, 0u);
    EXPECT_EQ(hook.requests()[1].text, "\xE4\xBF\x9D\xE5\xAD\x98?");
    EXPECT_EQ(hook.requests()[1].type, MB_OKCANCEL | MB_DEFBUTTON2);
    EXPECT_EQ(hook.requests()[1].promptId, 7001u);
    EXPECT_EQ(hook.requests()[2].text, "");
    // A call without a type is shown as a plain MB_OK box.
    EXPECT_EQ(hook.requests()[2].type, MB_OK);
    EXPECT_EQ(hook.requests()[3].text, "");
}

TEST(AfxMessageBox, HooksNestAndRestore)
{
    RecordingHook outer(IDYES);
    {
        RecordingHook inner(IDCANCEL);
        EXPECT_EQ(AfxMessageBox("inner"), IDCANCEL);
        EXPECT_EQ(inner.requests().size(), 1u);
    }
    EXPECT_EQ(AfxMessageBox("outer"), IDYES);
    // The outer hook saw one request, its own: while the inner hook was set, it replaced the outer
    // one rather than passing boxes on.
    EXPECT_EQ(outer.requests().size(), 1u);
}

TEST(AfxMessageBox, ObserversAreToldBeforeTheHookAnswersUntilTheyAreRemoved)
{
    RecordingHook hook(IDOK);
    std::vector<std::string> told;
    // Declared before the first observer because that lambda captures it by reference. It gets its
    // real value once the second observer is registered, before a box is shown.
    int second = 0;
    int first = vq::addMessageBoxObserver([&](const MessageBoxRequest& r) {
        // The hook records a request when it answers, so a count of 0 for the first box shows that
        // the observer ran earlier.
        told.push_back("first " + r.text + ", answered before: " + std::to_string(hook.requests().size()));
        // Removes the other observer while the notification is still under way. The list must
        // stand being changed at this moment, and must skip the removed entry.
        vq::removeMessageBoxObserver(second);
    });
    second =
        vq::addMessageBoxObserver([&](const MessageBoxRequest& r) { told.push_back("second " + r.text); });
    EXPECT_EQ(AfxMessageBox("one"), IDOK);
    // Both observers are gone now, so the second box reaches the hook alone: one line told, two
    // requests recorded.
    vq::removeMessageBoxObserver(first);
    AfxMessageBox("two");
    EXPECT_EQ(told, std::vector<std::string>{"first one, answered before: 0"})
        << "an observer removed while another is told hears nothing more";
    EXPECT_EQ(hook.requests().size(), 2u);
}

TEST(AfxMessageBox, WithoutAHookTheDefaultButtonAnswers)
{
    // Passing nullptr takes the hook away and returns the one that was set, which is put back
    // right after the call.
    vq::MessageBoxHook previous = vq::setMessageBoxHook(nullptr);
    EXPECT_EQ(AfxMessageBox("nobody there", MB_YESNO | MB_DEFBUTTON2), IDNO);
    vq::setMessageBoxHook(std::move(previous));

    struct Case {
        UINT type;
        int answer;
    };
    // The answer follows from the button set and the MB_DEFBUTTON flag: with Yes/No/Cancel, no
    // flag gives Yes, the second button No and the third Cancel. Icon flags make no difference.
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_ICONERROR, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_ABORTRETRYIGNORE, IDABORT},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {MB_YESNOCANCEL, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vq::defaultMessageBoxAnswer(c.type), c.answer) << std::hex << c.type;
}

TEST(Resources, HostTablesAreSearchedBeforeLibraries)
{
    // Registered in the opposite order to the search.
    vq::ScopedResources lib1(vq::ResourceOwner::Library, {"lib1", {{8001, "lib1"}, {8002, "lib1 only"}, {8003, "first"}}});
    vq::ScopedResources lib2(vq::ResourceOwner::Library, {"lib2", {{8001, "lib2"}, {8003, "second"}}});
    vq::ScopedResources host(vq::ResourceOwner::Host, {"host", {{8001, "host"}}});
    // 8001 is in all three tables. The host's entry wins although that table was registered last.
    EXPECT_EQ(vq::loadResourceString(8001), "host");
    EXPECT_EQ(vq::loadResourceString(8002), "lib1 only");
    EXPECT_EQ(vq::loadResourceString(8003), "first"); // libraries in the order they registered
    EXPECT_EQ(vq::loadResourceString(8004), "");
}

// An id that resolves inside the block must give the empty string after it, or a table would
// outlive its owner.
TEST(Resources, ATableLeavesTheChainWithItsScope)
{
    {
        vq::ScopedResources host(vq::ResourceOwner::Host, {"host", {{8101, "here"}}});
        EXPECT_EQ(vq::loadResourceString(8101), "here");
    }
    EXPECT_EQ(vq::loadResourceString(8101), "");
}

TEST(Resources, FormatStringReplacesNumberedArguments)
{
    vq::ScopedResources host(vq::ResourceOwner::Host,
                             {"host", {{8201, "Cannot read %1."}, {8202, "%2 before %1, %1 again; %3 missing; 100%"}}});
    CString s;
    AfxFormatString1(s, 8201, "model.vqlt");
    EXPECT_EQ(s, "Cannot read model.vqlt.");
    AfxFormatString2(s, 8202, "one", "two");
    // An argument number without a value becomes "?", and a percent sign with no digit after it
    // stays as it is.
    EXPECT_EQ(s, "two before one, one again; ? missing; 100%");
    AfxFormatString2(s, 8202, nullptr, "two");
    // A null argument is inserted as empty text, which leaves the two spaces around the second %1
    // side by side.
    EXPECT_EQ(s, "two before ,  again; ? missing; 100%");
    // An unknown id must clear the string, which still holds the previous result.
    AfxFormatString1(s, 8299, "x");
    EXPECT_EQ(s, "");
}
