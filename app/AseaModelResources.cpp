// Resources of step 3 and the trim removal: the ASEA-model correction hub (template 134), the
// flowchart window (template 142 with bitmap 141), the trim-removal dialog (template 144) and their
// messages and those of the junction correction. A host table of its own, joined to the chain beside
// the application's.
#include "app/ResourceIds.h"
#include "platform/mfc/Resource.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/WinUser.h"

extern const unsigned char kFlowchart141[];
extern const size_t kFlowchart141_size;

namespace {

using namespace vq::dlg;

// Six group boxes, each with its explanation and for three of them a button; the input-sheet and
// flowchart buttons at the bottom left, the close button at the bottom right.
vq::DialogTemplate editAseaModelTemplate() {
    vq::DialogTemplate t = dialog("ASEA Model修正", 0, 0, 264, 292);
    struct Group {
        const char* caption;
        const char* text;
        UINT button;
        const char* buttonText;
    };
    const Group groups[] = {
        {"1. 材料情報の設定[VQNRB II]", "不明な材料の分類およびﾊﾟﾗﾒｰﾀ値を一般的な値に修正する。", 0, nullptr},
        {"2. 隙間の設定[VQNRB II]", "ﾄﾘﾑの隙間設定を全てﾃﾞﾌｫﾙﾄ(描画通り)に修正する。", IDC_BUTTON_1000,
         "隙間設定ｸﾘｱ"},
        {"3. 空気層の設定[VQNRB II]", "空気層を実車通りに設定する。(厚み分布を持たせるなど)", 0, nullptr},
        {"4. ﾄﾘﾑの描画[VQNRB II]", "防音材・制振材の適用面積および積層構造を実車通りに設定する。", 0,
         nullptr},
        {"5. Leakの設定[VQNRB II/VQN III]", "Dashなど貫通部におけるLeak幅を実車通りに調整する。",
         IDC_BUTTON_1001, "Leak Parameter Study"},
        {"6. Junction補正[VQNRB II/VQN III]",
         "車室外空間の吸音効果を正しく見積もるために音響ｻﾌﾞｼｽﾃﾑ間のASEA CLFを補正する。", IDC_BUTTON_1002,
         "Junction補正"},
    };
    short y = 7;
    for (const Group& g : groups) {
        const short height = g.button ? 46 : 30;
        t.items.push_back(groupBox(g.caption, 0xFFFF, 7, y, 250, height));
        t.items.push_back(ltext(g.text, 0xFFFF, 15, static_cast<short>(y + 11), 234, 16));
        if (g.button)
            t.items.push_back(pushButton(g.buttonText, g.button, 159, static_cast<short>(y + 28), 90, 14));
        y = static_cast<short>(y + height + 3);
    }
    t.items.push_back(pushButton("INPUTｼｰﾄ", IDC_BUTTON_1003, 7, 271, 60, 14));
    t.items.push_back(pushButton("VQ化ﾌﾛｰﾁｬｰﾄ", IDC_BUTTON_1004, 73, 271, 60, 14));
    t.items.push_back(defPushButton("閉じる", IDOK, 207, 271, 50, 14));
    return t;
}

// The flowchart: caption bar with system menu, one picture filling the window.
vq::DialogTemplate flowchartTemplate() {
    vq::DialogTemplate t = dialog("VQ化ﾌﾛｰﾁｬｰﾄ", 0, 0, 222, 374, WS_POPUP | WS_CAPTION | WS_SYSMENU);
    t.items = {picture(IDB_VQ_FLOWCHART, IDC_FLOWCHART_PICTURE, 2, 2, 217, 369)};
    return t;
}

// The trim-removal choice: worksheets in the combo box at the left, their layers in the list at the right.
vq::DialogTemplate selectRemoveTrimTemplate() {
    vq::DialogTemplate t = dialog("ﾄﾘﾑ撤去 VQNRB作成", 0, 0, 361, 285);
    t.items = {
        ltext("以下のﾄﾘﾑを削除して、VQﾓﾃﾞﾙのVQNRBを作成します。", 0xFFFF, 7, 7, 260, 10),
        ltext("削除する積層構造を選択してください。", 0xFFFF, 7, 19, 260, 10),
        ltext("VQNRB ﾜｰｸｼｰﾄ名", 0xFFFF, 7, 40, 100, 10),
        comboBox(IDC_COMBO_1016, 7, 52, 100, 120, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP),
        ltext("VQNRB 積層構造", 0xFFFF, 115, 40, 100, 10),
        pushButton("VQNRB表示", IDC_BUTTON_1000, 294, 36, 60, 14),
        listView(IDC_LIST_1010, 115, 52, 239, 204, LVS_REPORT | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP),
        defPushButton("OK", IDOK, 248, 264, 50, 14),
        pushButton("ｷｬﾝｾﾙ", IDCANCEL, 304, 264, 50, 14),
    };
    return t;
}

vq::ResourceTable aseaModelResources() {
    vq::ResourceTable t{
        "vqlt2",
        {
            {IDS_COLUMN_NUMBER, "番号"},
            {IDS_COLUMN_MATERIAL, "材料名"},
            {IDS_COLUMN_THICKNESS, "板厚"},
            {IDS_TITLE_CLEAR_GAP, "VQNRB ﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙを開く"},
            {IDS_CLEAR_GAP_DONE, "隙間設定ｸﾘｱ 終了"},
            {IDS_CLEAR_GAP_FAILED, "隙間設定ｸﾘｱに失敗しました。\n[%s]"},
            {IDS_JCT_DONE, "\"Junction補正\" 終了"},
            {IDS_JCT_FAILED, "\"Junction補正\"に失敗しました。"},
            {IDS_JCT_MODEL_INFO, "ﾓﾃﾞﾙ情報の取得を行いますか？"},
            {IDS_JCT_VQNRB_FILE, "VQNRBﾌｧｲﾙ名を取得しますか？"},
            {IDS_JCT_FILL_SHEET,
             "Excelﾌｧｲﾙ [Jct_INPUT ]ﾜｰｸｼｰﾄの以下の項目を設定してから[OK]ﾎﾞﾀﾝをｸﾘｯｸしください。\n\n5) "
             "諸元変更"},
            {IDS_JCT_RUN, "\"Junction補正\"を実行しますか？"},
            {IDS_JCT_NO_KIND, "諸元変更の種類が設定されていません。"},
            {IDS_JCT_BAD_BETA, "補正値導出係数(β)に、不正な値が設定されています。"},
            {IDS_JCT_NO_EXCITATION, "加振ｻﾌﾞｼｽﾃﾑが１つも設定されていません。"},
            {IDS_JCT_NO_CHANGE_NAME, "諸元変更名(説明)が設定されていません。"},
            {IDS_JCT_RECALCULATE, "Final Modelで全ての諸元変更を再計算しますか？"},
            {IDS_JCT_BAD_LOWER, "補正下限値に不正な値が設定されています(0.1 ≦ 下限値 ＜ 1.0）。"},
            {IDS_JCT_BAD_UPPER, "補正上限値に不正な値が設定されています( 1.0 ≦ 上限値）。"},
            {IDS_JCT_NO_TARGET, "加振ｻﾌﾞｼｽﾃﾑ\"%s\"のﾀｰｹﾞｯﾄｻﾌﾞｼｽﾃﾑ名が設定されていません。"},
            {IDS_JCT_NO_MEASURED, "加振ｻﾌﾞｼｽﾃﾑ\"%s\"の実験ΔSPL[dB] (Mod-Base)が設定されていません。"},
            {IDS_JCT_UNKNOWN_SUBSYSTEM, "ｻﾌﾞｼｽﾃﾑ\"%s\"はﾓﾃﾞﾙにありません。"
                                        "加振ｻﾌﾞｼｽﾃﾑとﾀｰｹﾞｯﾄｻﾌﾞｼｽﾃﾑにはﾓﾃﾞﾙのｻﾌﾞｼｽﾃﾑ名を設定してください。"},
            {IDS_TRIM_RECORD_STALE,
             "VQNRBﾌﾟﾛｼﾞｪｸﾄの積層構造がﾄﾘﾑ撤去の記録と一致しません。積層構造は削除されませんでした。\n"
             "もう一度実行して、削除する積層構造を選択し直してください。\n[%s]"},
        },
    };
    t.dialogs[IDD_DLG_EDIT_ASEA_MODEL] = editAseaModelTemplate();
    t.dialogs[IDD_DLG_VQ_FLOWCHART] = flowchartTemplate();
    t.dialogs[IDD_DLG_SELECT_REMOVE_TRIM] = selectRemoveTrimTemplate();
    t.bitmaps[IDB_VQ_FLOWCHART] = {kFlowchart141, kFlowchart141_size};
    return t;
}

const vq::ScopedResources g_aseaModelResources(vq::ResourceOwner::Host, aseaModelResources());

} // namespace
