// Renders the windows of the application's parts to PNG files in the build
// tree (screenshots/): the loading window, the progress window in the middle
// of a run, and image buttons with the application's icons.
#include <gtest/gtest.h>

#include "app/DlgMsgImport.h"
#include "app/DlgProgress.h"
#include "app/ResourceIds.h"
#include "app/SXButton.h"
#include "platform/mfc/Resource.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/win32/Clock.h"
#include "tests/app/Screenshot.h"
#include "tests/ui/UiTest.h"

namespace {

// ButtonDialog's constructor, its Create call and the key in the resource table all use this id,
// and it has to be the same in all three for the dialog to find its template.
constexpr UINT kButtons = 9200;

vq::ResourceTable buttonResources()
{
    using namespace vq::dlg;
    vq::ResourceTable t{"screenshot buttons", {}};
    vq::DialogTemplate d = dialog("VQLT2 ﾌﾟﾛｼﾞｪｸﾄ ﾌｧｲﾙ", 0, 0, 200, 70, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    // Items are laid out as x, y, width, height. Each caption is centred under its icon button:
    // the first button has its middle at 10 + 40/2 = 30 and its caption at 5 + 50/2 = 30. A moved
    // button needs its caption moved by the same amount. Both captions can share one id because
    // nothing looks them up.
    d.items = {ownerDrawButton("", 57600, 10, 10, 40, 30), ctext("新規作成", 0xFFFF, 5, 44, 50, 8),
               ownerDrawButton("", 57601, 60, 10, 40, 30), ctext("既存のﾌｧｲﾙ", 0xFFFF, 55, 44, 50, 8),
               ownerDrawButton("履歴からﾌｧｲﾙを開く", 57616, 110, 14, 85, 16),
               ownerDrawButton("無効", 1000, 110, 34, 85, 16)};
    t.dialogs[kButtons] = d;
    return t;
}

class ButtonDialog : public CDialog {
public:
    ButtonDialog() : CDialog(kButtons) {}
    CSXButton newProject, openFile, recent, disabled;

protected:
    // Ties the template's control ids to the members. CDialog::OnInitDialog runs this exchange, so
    // the base call has to stay first in OnInitDialog: before it, the members have no window to
    // act on.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, 57600, newProject);
        DDX_Control(pDX, 57601, openFile);
        DDX_Control(pDX, 57616, recent);
        DDX_Control(pDX, 1000, disabled);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        newProject.SetIcon(IDI_NEW_PROJECT, 24, 24);
        openFile.SetIcon(IDI_OPEN_FILE, 24, 24);
        recent.SetIcon(IDI_OPEN_FILE, 16, 16);
        recent.SetImageTextGap(-5);
        disabled.SetIcon(IDI_NEW_PROJECT, 16, 16);
        disabled.EnableWindow(FALSE);
        return TRUE;
    }
};

TEST(Screenshots, LoadingAndProgressWindows)
{
    vq::test::Driver driver;
    CDlgMsgImport* loading = CDlgMsgImport::Show(nullptr);
    ASSERT_NE(loading, nullptr);
    loading->SetMessage("[VQLT]vehicle_model.vqn");
    EXPECT_TRUE(vq::test::saveScreenshot(*loading, "app_loading_window.png"));
    CDlgMsgImport::Close();

    // Put in place before Show, so that the progress window lives on virtual time from its start.
    // The loop below moves the clock by 8 * 45 s = 6 minutes without waiting, which leaves the
    // picture at step 8 in a range that ends at 21.
    vq::ScopedVirtualClock clock;
    CDlgProgress* progress = CDlgProgress::Show(nullptr);
    ASSERT_NE(progress, nullptr);
    progress->SetRange(0, 21, 1);
    progress->SetMessage("Leak幅の最適化: Leak_Door_FR [FRドア]", FALSE);
    progress->SetStatus("帯域 630 Hz", TRUE);
    for (int i = 0; i < 8; ++i) {
        clock.advanceMs(45000);
        progress->StepIt();
    }
    EXPECT_TRUE(vq::test::saveScreenshot(*progress, "app_progress_window.png"));
    CDlgProgress::Close();
    vq::test::settle();
}

TEST(Screenshots, ImageButtons)
{
    // Declared before the dialog because Create needs the template. Locals are destroyed in
    // reverse order, so the table also outlasts the dialog.
    vq::ScopedResources resources{vq::ResourceOwner::Host, buttonResources()};
    vq::test::Driver driver;
    ButtonDialog dlg;
    ASSERT_TRUE(dlg.Create(kButtons));
    dlg.recent.SetFocus();
    EXPECT_TRUE(vq::test::saveScreenshot(dlg, "app_image_buttons.png"));
    // Sets the pushed look directly, with no click and so no command. The picture after it is of
    // this one button, not of the dialog.
    dlg.newProject.SetState(TRUE);
    EXPECT_TRUE(vq::test::saveScreenshot(dlg.newProject, "app_image_button_pushed.png"));
    dlg.DestroyWindow();
    vq::test::settle();
}

} // namespace
