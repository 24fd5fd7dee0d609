/*
 * Sends command ids through a base and a derived message map and checks which handler ran. The
 * handlers append to one vector held by the base class, so the recorded text shows which map
 * supplied the entry. The second test asks for a handler without running it, and there the vector
 * has to stay empty.
 */
#include "platform/mfc/MessageMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/CmdTarget.h"

namespace {

// A base and a derived target: the derived map shadows one base entry and
// falls back to the base for the rest.
class BaseTarget : public CCmdTarget {
public:
    std::vector<std::string> calls;

protected:
    void OnOpen() { calls.push_back("base open"); }
    void OnSave() { calls.push_back("base save"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseTarget, CCmdTarget)
    ON_COMMAND(100, OnOpen)
    ON_COMMAND(101, OnSave)
END_MESSAGE_MAP()

class DerivedTarget : public BaseTarget {
protected:
    void OnOpen() { calls.push_back("derived open"); }
    void OnRecent(UINT id) { calls.push_back("recent " + std::to_string(id)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DerivedTarget, BaseTarget)
    ON_COMMAND(100, OnOpen)
    ON_COMMAND_RANGE(200, 204, OnRecent)
END_MESSAGE_MAP()

TEST(MessageMapTest, CommandsRouteThroughTheChainOfMaps)
{
    DerivedTarget t;
    struct Case {
        UINT id;
        BOOL handled;
        const char* call;
    };
    // Id 100 is in both maps and the derived entry wins. 204 is the last id of the range 200 to
    // 204 and still matches, while 205 is one past it and is found in neither map.
    const Case cases[] = {
        {100, TRUE, "derived open"}, {101, TRUE, "base save"}, {202, TRUE, "recent 202"},
        {204, TRUE, "recent 204"},   {205, FALSE, nullptr},    {99, FALSE, nullptr},
    };
    for (const Case& c : cases) {
        // One target serves all rows, so calls left from the row before would break the size
        // check.
        t.calls.clear();
        EXPECT_EQ(t.OnCmdMsg(c.id, CN_COMMAND, nullptr, nullptr), c.handled) << c.id;
        if (c.call) {
            ASSERT_EQ(t.calls.size(), 1u) << c.id;
            EXPECT_EQ(t.calls[0], c.call);
        } else {
            EXPECT_TRUE(t.calls.empty()) << c.id;
        }
    }
}

TEST(MessageMapTest, HandlerQueryDoesNotCallAndOtherCodesDoNotMatch)
{
    DerivedTarget t;
    AFX_CMDHANDLERINFO info{};
    EXPECT_TRUE(t.OnCmdMsg(101, CN_COMMAND, nullptr, &info));
    // The entry for 101 stands in the base map, yet the target reported is the derived object
    // itself.
    EXPECT_EQ(info.pTarget, &t);
    EXPECT_NE(info.handler, nullptr);
    EXPECT_TRUE(t.calls.empty());
    // An update request or a notification of the same id is not the command.
    EXPECT_FALSE(t.OnCmdMsg(101, CN_UPDATE_COMMAND_UI, nullptr, nullptr));
    EXPECT_FALSE(t.OnCmdMsg(101, static_cast<int>(MAKELONG(static_cast<WORD>(-3), WM_NOTIFY)), nullptr, nullptr));
    EXPECT_TRUE(t.calls.empty());
}

} // namespace
