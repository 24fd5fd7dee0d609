// The application's resource table: it joins the resource chain as the host's.
#include "app/ResourceIds.h"
#include "platform/mfc/Resource.h"
#include "platform/ui/DialogTemplate.h"

// These are declared outside the unnamed namespace and marked extern because both would otherwise
// give them internal linkage, and the arrays and lengths defined in another source file would not
// be found by the linker.
extern const unsigned char kIcon139_16[], kIcon139_24[], kIcon139_32[];
extern const unsigned char kIcon140_16[], kIcon140_24[], kIcon140_32[];
extern const size_t kIcon139_16_size, kIcon139_24_size, kIcon139_32_size;
extern const size_t kIcon140_16_size, kIcon140_24_size, kIcon140_32_size;

namespace {

using namespace vq::dlg;

// The loading window: a borderless pop-up without caption, the file name above "読み込み中...".
vq::DialogTemplate msgImportTemplate()
{
    vq::DialogTemplate t = dialog("", 0, 0, 180, 44, WS_POPUP | WS_BORDER);
    // The first line starts empty and is filled by CDlgMsgImport through IDC_TEXT_1020.
    // SS_NOPREFIX keeps an ampersand in a file name visible instead of turning it into an
    // underline.
    t.items = {
        ctext("", IDC_TEXT_1020, 7, 8, 166, 10, SS_NOPREFIX),
        ctext("読み込み中...", IDC_TEXT_1021, 7, 24, 166, 10),
    };
    return t;
}

// The progress window: message, bar, second line, status, and Cancel at the bottom.
vq::DialogTemplate progressTemplate()
{
    vq::DialogTemplate t = dialog("", 0, 0, 220, 92, DS_MODALFRAME | WS_POPUP | WS_CAPTION);
    // Cancel has the id IDCANCEL, so the button and Esc both end in OnCancel. It is centred: 85 +
    // 50 / 2 = 110, half of the width 220.
    t.items = {
        ltext("", IDC_TEXT_1020, 7, 7, 206, 10, SS_NOPREFIX),
        progress(IDC_PROGRESS, 7, 21, 206, 12),
        ltext("", IDC_TEXT_1021, 7, 38, 206, 10, SS_NOPREFIX),
        ltext("", IDC_TEXT_1022, 7, 51, 206, 10, SS_NOPREFIX),
        pushButton("キャンセル", IDCANCEL, 85, 70, 50, 14),
    };
    return t;
}

vq::ResourceTable appResources()
{
    // The four %d of IDS_TIME_ESTIMATE must keep the order of the arguments in
    // CDlgProgress::UpdateTimeEstimate: remaining hours and minutes, then elapsed hours and
    // minutes.
    vq::ResourceTable t{
        "vqlt2",
        {
            {IDS_APP_TITLE, "VQLT2"},
            {IDS_CANCELLING, "中断中..."},
            {IDS_CANCELLED, "処理が中断されました。"},
            {IDS_TIME_ESTIMATE, "残り約 %d時間%d分，経過 %d時間%d分"},
        },
    };
    t.dialogs[IDD_DLG_MSG_IMPORT] = msgImportTemplate();
    t.dialogs[IDD_DLG_PROGRESS] = progressTemplate();
    t.icons[IDI_NEW_PROJECT] = {{kIcon139_16, kIcon139_16_size}, {kIcon139_24, kIcon139_24_size},
                                {kIcon139_32, kIcon139_32_size}};
    t.icons[IDI_OPEN_FILE] = {{kIcon140_16, kIcon140_16_size}, {kIcon140_24, kIcon140_24_size},
                              {kIcon140_32, kIcon140_32_size}};
    return t;
}

const vq::ScopedResources g_appResources(vq::ResourceOwner::Host, appResources());

} // namespace
