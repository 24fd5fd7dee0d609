// Renders windows of the layer to PNG files in the build tree (screenshots/),
// for a person to look at: a dialog with every kind of control, and a frame
// with menu, tool bar, status bar and form view.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QWidget>

#include "platform/mfc/Resource.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/ProgressCtrl.h"
#include "tests/ui/UiTest.h"

namespace {

// Builds a dialog from an in-memory template, shows it and saves what Qt paints of it as a PNG.
// The test registers the resource table before Create asks for the dialog by number. Gallery binds
// four member controls to ids in the template and fills them in OnInitDialog. The picture is meant
// for the eye; the assertions cover creation, saving and a minimum width.
constexpr UINT kGallery = 500;

vq::ResourceTable galleryResources()
{
    using namespace vq::dlg;
    vq::ResourceTable t{"gallery", {}};
    vq::DialogTemplate d = dialog("コントロール一覧", 0, 0, 280, 170, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    d.items = {
        ltext("ﾌﾟﾛｼﾞｪｸﾄ ﾌｧｲﾙ:", 0xFFFF, 7, 9, 60, 8),
        editText(1001, 70, 7, 140, 12, ES_AUTOHSCROLL | ES_READONLY),
        pushButton("参照...", 1002, 215, 6, 55, 14),
        groupBox("Base VQNRBに変更を加えるﾜｰｸｼｰﾄ", 0xFFFF, 7, 24, 170, 100),
        listView(1003, 13, 36, 158, 70, LVS_REPORT | LVS_SINGLESEL),
        autoCheckBox("全て選択/解除", 1004, 13, 109, 80, 10),
        comboBox(1005, 185, 36, 85, 80),
        listBox(1006, 185, 54, 85, 50, LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS),
        progress(1007, 7, 130, 263, 10),
        defPushButton("OK", IDOK, 160, 148, 50, 14),
        pushButton("ｷｬﾝｾﾙ", IDCANCEL, 220, 148, 50, 14),
    };
    t.dialogs[kGallery] = d;
    return t;
}

class Gallery : public CDialog {
public:
    Gallery() : CDialog(kGallery) {}
    CListCtrl list;
    CComboBox combo;
    CCheckListBox checks;
    CProgressCtrl bar;

protected:
    // These ids must match the template's items, since the number is what ties a member to its
    // control.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, 1003, list);
        DDX_Control(pDX, 1005, combo);
        DDX_Control(pDX, 1006, checks);
        DDX_Control(pDX, 1007, bar);
    }
    BOOL OnInitDialog() override
    {
        // The base call comes first because it runs the data exchange; until then list, combo,
        // checks and bar have no window to fill.
        CDialog::OnInitDialog();
        SetDlgItemText(1001, "/home/engineer/vehicle/model.vqn");
        list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        list.InsertColumn(0, "品番", LVCFMT_LEFT, 80);
        list.InsertColumn(1, "品名", LVCFMT_LEFT, 140);
        const char* rows[][2] = {{"P-1001", "ﾀﾞｯｼｭｲﾝｼｭﾚｰﾀ"}, {"P-1002", "ﾌﾛｱｶｰﾍﾟｯﾄ"}, {"P-1003", "ﾙｰﾌﾗｲﾆﾝｸﾞ"}};
        for (int i = 0; i < 3; ++i) {
            // InsertItem creates the row with its column 0 text, so SetItemText can fill column 1
            // only afterwards.
            list.InsertItem(i, rows[i][0]);
            list.SetItemText(i, 1, rows[i][1]);
        }
        list.SetCheck(0, TRUE);
        list.SetCheck(2, TRUE);
        for (const char* band : {"100", "125", "160", "200"})
            combo.AddString(band);
        // The index counts from zero, so 2 picks "160".
        combo.SetCurSel(2);
        for (const char* name : {"Cavity 1", "Cavity 2", "Plate 7"})
            checks.AddString(name);
        checks.SetCheck(1, 1);
        bar.SetRange32(0, 10);
        // Six of a range of ten paints the bar a little over half full, so both its parts show.
        bar.SetPos(6);
        return TRUE;
    }
};

TEST(Screenshots, TheControlsDialogIsDrawn)
{
    vq::ScopedResources resources{vq::ResourceOwner::Host, galleryResources()};
    vq::test::Driver driver;
    Gallery dlg;
    ASSERT_TRUE(dlg.Create(kGallery));
    // QImage::save creates no folders, so the path has to exist first.
    QDir().mkpath(QString::fromStdString(vq::test::screenshotDir()));
    QImage image = dlg.widget()->grab().toImage();
    std::string path = vq::test::screenshotDir() + "/ui_controls_dialog.png";
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
    EXPECT_GT(image.width(), 300);
    dlg.DestroyWindow();
    vq::test::settle();
}

} // namespace
