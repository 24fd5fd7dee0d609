// Resources of the leak parameter study: the user leak-width editor (150), the leak SPL window
// (2012), the undo icon (440) and the study's strings. A table of its own in the host's chain.
#include "app/ResourceIds.h"
#include "platform/controls/PesgoChart.h"
#include "platform/mfc/Resource.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/WinUser.h"

// Declared extern because a const at namespace scope is otherwise private to its file. sizeof
// cannot measure an array of unknown bound, hence the separate size constants.
extern const unsigned char kIcon440_16[], kIcon440_32[];
extern const size_t kIcon440_16_size, kIcon440_32_size;

namespace {

using namespace vq::dlg;

constexpr DWORD kResizable = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;

vq::DialogItem grid(UINT id, short x, short y, short cx, short cy) {
    return control("", id, "GXWND", WS_BORDER | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL, x, y, cx, cy);
}

// Uses the class id that CPesgo::Create also passes, so a chart from a template and one made in
// code share one window class.
vq::DialogItem chart(UINT id, short x, short y, short cx, short cy) {
    return control("", id, vq::kPesgoClassId, WS_TABSTOP, x, y, cx, cy);
}

// The editor: the leak and the tools along the top, the width table on the left, the chart beside it.
vq::DialogTemplate udLeakWidthTemplate() {
    // The side margins match: the grid ends at 7 + 155 = 162, the chart starts 6 further on at 168
    // and ends at 473, 7 short of 480.
    vq::DialogTemplate t = dialog("リーク幅の手動設定", 0, 0, 480, 300, kResizable | DS_MODALFRAME);
    // The order of the items is also the tab order. The combo box's height of 120 includes its
    // dropped list, and the undo button has no text because its owner has to draw it.
    t.items = {
        ltext("リーク：", 0xFFFF, 7, 9, 26, 10),
        comboBox(IDC_LEAK_COMBO, 35, 7, 110, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
        pushButton("Moving Ave.", IDC_MOVING_AVERAGE, 150, 6, 50, 14),
        ownerDrawButton("", IDC_UNDO, 203, 6, 18, 14),
        pushButton("SPL表示", IDC_SHOW_SPL, 224, 6, 42, 14),
        pushButton("ﾃﾞｰﾀｺﾋﾟｰ", IDC_COPY_DATA, 269, 6, 42, 14),
        pushButton("補正をﾓﾃﾞﾙに適用", IDC_APPLY_TO_MODEL, 316, 6, 78, 14),
        defPushButton("補正を採用して終了", IDOK, 397, 6, 76, 14),
        grid(IDC_LEAK_GRID, 7, 26, 155, 254),
        chart(IDC_LEAK_CHART, 168, 26, 305, 254),
    };
    return t;
}

// The leak SPL window: the leak and its cavities along the top, the level table and the chart below.
vq::DialogTemplate leakSplTemplate() {
    vq::DialogTemplate t = dialog("リークSPL表示", 0, 0, 480, 300, kResizable);
    // The leak list, grid, chart and copy button reuse the editor's ids, which works because an id
    // only has to be unique within one dialog. The two empty labels carry ids of their own so that
    // code can set their text, and SS_NOPREFIX shows an ampersand there as a plain character.
    t.items = {
        ltext("リーク：", 0xFFFF, 7, 9, 26, 10),
        comboBox(IDC_LEAK_COMBO, 35, 7, 110, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
        ltext("1W加振ｷｬﾋﾞﾃｨｰ：", 0xFFFF, 152, 9, 62, 10),
        ltext("", IDC_SOURCE_CAVITY, 215, 9, 80, 10, SS_NOPREFIX),
        ltext("応答ｷｬﾋﾞﾃｨｰ：", 0xFFFF, 298, 9, 52, 10),
        ltext("", IDC_TARGET_CAVITY, 351, 9, 70, 10, SS_NOPREFIX),
        pushButton("ﾃﾞｰﾀｺﾋﾟｰ", IDC_COPY_DATA, 425, 6, 48, 14),
        grid(IDC_LEAK_GRID, 7, 26, 190, 254),
        chart(IDC_LEAK_CHART, 203, 26, 270, 254),
    };
    return t;
}

vq::ResourceTable leakResources() {
    // Texts with %s or %d are format strings: the number, type and order of the arguments must
    // match the code that formats them. IDS_LEAK_TOO_MANY_BANDS takes two integers,
    // IDS_LEAK_NO_MEASURED three strings.
    vq::ResourceTable t{
        "vqlt2-leak",
        {
            {IDS_CLIPBOARD_OPEN_FAILED, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞが開けませんでした｡"},
            {IDS_CLIPBOARD_WRITTEN, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞへ出力しました。"},
            {IDS_GRID_CHARSET, "128"},
            {IDS_GRID_FACE, "MS UI Gothic"},
            {IDS_LEAK_CLEAR_LEAKS, "ﾘｰｸ情報をｸﾘｱしますか?"},
            {IDS_LEAK_LEAKS_READ, "ﾘｰｸ情報取得終了"},
            {IDS_LEAK_CLEAR_MODEL, "ﾓﾃﾞﾙ情報をｸﾘｱしますか？"},
            {IDS_LEAK_MODEL_READ, "ﾓﾃﾞﾙ情報取得終了"},
            {IDS_LEAK_RUN_STUDY, "\"Leak Parameter Study\"を実行しますか？"},
            {IDS_LEAK_STUDY_FAILED, "\"Leak Parameter Study\"に失敗しました。"},
            {IDS_LEAK_STUDY_DONE, "\"Leak Paramter Study\" 終了"},
            {IDS_LEAK_CANCEL_EDIT, "リーク幅の手動設定をキャンセルしますか？"},
            {IDS_LEAK_INPUT_CAPTION, "■■ 入力情報 ■■"},
            {IDS_LEAK_OUTPUT_CAPTION, "■■ 出力情報 ■■"},
            {IDS_LEAK_CALC_CAPTION, "計算ΔSPL [dB]"},
            {IDS_LEAK_NO_MEASURED, "\"Leak_INPUT\" の %s[%s] の %sHz の実験ΔSPLが設定されていません。"},
            {IDS_LEAK_BAD_PARAMETERS, "\"Leak_INPUT\" の幅の縮小率・拡大率・許容差が正しくありません。\n"
                                      "0 < 縮小率 < 1 < 拡大率、許容差 > 0 の数値を入力してください。"},
            {IDS_LEAK_BAND_RANGE_MISSING, "評価対象 周波数範囲 [%s - %s] が周波数ﾊﾞﾝﾄﾞにありません。"},
            {IDS_LEAK_NOT_IN_MODEL, "ﾘｰｸ %s がVQNﾓﾃﾞﾙにありません。"},
            {IDS_LEAK_BANDS_FAILED, "以下の周波数でﾘｰｸ幅の計算に失敗しました。\n%s"},
            {IDS_LEAK_ROWS_MISMATCH, "VQNRBのﾘｰｸ %s [%s] の周波数行がﾌﾟﾛｼﾞｪｸﾄの周波数ﾊﾞﾝﾄﾞと一致しません。"},
            {IDS_LEAK_TOO_MANY_BANDS, "周波数ﾊﾞﾝﾄﾞ数 %d は \"Leak_INPUT\" の %d ﾊﾞﾝﾄﾞを超えています。"},
            {IDS_LEAK_REOPEN_FAILED, "VQNﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙを開き直せませんでした。\n[%s]"},
        },
    };
    t.dialogs[IDD_DLG_UD_LEAK_WIDTH] = udLeakWidthTemplate();
    t.dialogs[IDD_DLG_LEAK_SPL] = leakSplTemplate();
    t.icons[IDI_UNDO] = {{kIcon440_16, kIcon440_16_size}, {kIcon440_32, kIcon440_32_size}};
    return t;
}

// Constructed during static initialisation, before main, so leakResources() must not depend on
// globals that another source file initialises at run time. Nothing defined here is visible to
// other files; if this object sits in a static library, a linker has no symbol to pull it in by
// and the table would be left out.
const vq::ScopedResources g_leakResources(vq::ResourceOwner::Host, leakResources());

} // namespace
