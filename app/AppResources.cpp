// The application's resource table: it joins the resource chain as the host's.
#include "app/ResourceIds.h"
#include "platform/mfc/Resource.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/FrameworkIds.h"
#include "platform/ui/WinUser.h"

// Declared ahead of the unnamed namespace because a name declared inside it would get internal
// linkage and could not refer to an array defined in another source file.
extern const unsigned char kIcon139_16[], kIcon139_24[], kIcon139_32[];
extern const unsigned char kIcon140_16[], kIcon140_24[], kIcon140_32[];
// The arrays are declared without a bound, so sizeof cannot be applied to them here and each needs
// its length as a separate constant. The lengths are read while g_appResources is being
// initialised, so they must be compile-time constants; one computed at start-up in another source
// file could still read as zero.
extern const size_t kIcon139_16_size, kIcon139_24_size, kIcon139_32_size;
extern const size_t kIcon140_16_size, kIcon140_24_size, kIcon140_32_size;
extern const unsigned char kIcon128_16[], kIcon128_32[], kIcon128_48[], kToolBar128[];
extern const size_t kIcon128_16_size, kIcon128_32_size, kIcon128_48_size, kToolBar128_size;

namespace {

using namespace vq::dlg;

// The loading window: a borderless pop-up without caption, the file name above "読み込み中...".
vq::DialogTemplate msgImportTemplate()
{
    // The explicit style leaves out WS_CAPTION, so the empty title is not shown anywhere.
    vq::DialogTemplate t = dialog("", 0, 0, 180, 44, WS_POPUP | WS_BORDER);
    // SS_NOPREFIX matters for the first text: an ampersand is legal in a file name and would
    // otherwise vanish and underline the next character. The second text is fixed and has no
    // ampersand, so it goes without.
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
    // The three texts start empty and carry ids of their own, so each can be set separately, and
    // SS_NOPREFIX shows any ampersand in them as it is. Text and bar leave a margin of 7 on both
    // sides (7 + 206 + 7 = 220), and the button is centred: 85 + 50 / 2 = 110, half the width.
    t.items = {
        ltext("", IDC_TEXT_1020, 7, 7, 206, 10, SS_NOPREFIX),
        progress(IDC_PROGRESS, 7, 21, 206, 12),
        ltext("", IDC_TEXT_1021, 7, 38, 206, 10, SS_NOPREFIX),
        ltext("", IDC_TEXT_1022, 7, 51, 206, 10, SS_NOPREFIX),
        pushButton("キャンセル", IDCANCEL, 85, 70, 50, 14),
    };
    return t;
}

// The about box: the program icon, description and version (two lines), the copyright, OK.
vq::DialogTemplate aboutTemplate()
{
    vq::DialogTemplate t = dialog("VQLT2 のバージョン情報", 0, 0, 235, 62);
    t.items = {
        icon(IDR_MAINFRAME, IDC_ABOUT_ICON, 11, 12),
        ltext("VQLT2\r\nVersion. 1.0", IDC_TEXT_1020, 40, 10, 188, 20, SS_NOPREFIX),
        ltext("Copyright (C)", IDC_TEXT_1021, 40, 32, 188, 10, SS_NOPREFIX),
        defPushButton("OK", IDOK, 178, 44, 50, 14, WS_GROUP),
    };
    return t;
}

// The main form: the nine step buttons top to bottom (the sub-steps 1001 and 1004 indented), and
// beside them the worksheet list with its select-all box.
vq::DialogTemplate formTemplate()
{
    // WS_CHILD makes this a form to be embedded in a parent window, not a dialog that stands by
    // itself; hence no title.
    vq::DialogTemplate t = dialog("", 0, 0, 340, 232, WS_CHILD);
    struct Step {
        const char* caption;
        UINT id;
        bool sub;
    };
    // The order of the rows is the order on the screen, as the loop below derives each position
    // from the row's place alone. A row can be moved without touching coordinates, while its id
    // must stay with its caption.
    const Step steps[] = {
        {"1. Input file 作成", IDC_BUTTON_1000, false},   {"INPUTﾜｰｸｼｰﾄ作成", IDC_BUTTON_1001, true},
        {"2. 初期VQﾓﾃﾞﾙ作成", IDC_BUTTON_1002, false},    {"3. ASEA Model 修正", IDC_BUTTON_1003, false},
        {"ﾄﾘﾑ撤去VQNRB作成", IDC_BUTTON_1004, true},       {"4. VQﾓﾃﾞﾙ作成", IDC_BUTTON_1005, false},
        {"5. VQ精度評価", IDC_BUTTON_1006, false},         {"VQ精度向上の検討を続ける", IDC_BUTTON_1007, false},
        {"終了", IDC_BUTTON_1008, false},
    };
    // Button k, counted from 0, stands at 8 + 24 * k. The ninth is at 200 and ends at 220, inside
    // the form's height of 232; a tenth would end at 244, so one more step needs a taller form or
    // a smaller pitch.
    short y = 8;
    for (const Step& step : steps) {
        // Indenting moves only the left edge. The width is 128 - x, so a step is 120 wide and a
        // sub-step 108, and both end at 128, clear of the group box at 140.
        short x = step.sub ? 20 : 8;
        t.items.push_back(ownerDrawButton(step.caption, step.id, x, y, static_cast<short>(128 - x), 20));
        // Arithmetic on short yields int, so the sum is cast back explicitly; the values stay far
        // below the limit of short.
        y = static_cast<short>(y + 24);
    }
    // The id 0xFFFF is given to several controls across these templates, even within one dialog,
    // so it cannot single one out. A control whose text or state must change at run time needs an
    // id of its own.
    t.items.push_back(groupBox("Base VQNRBに変更を加えるﾜｰｸｼｰﾄ", 0xFFFF, 140, 4, 192, 220));
    // Without LVS_SINGLESEL several rows can be selected at once, and LVS_SHOWSELALWAYS keeps the
    // selection visible while the focus is on a step button.
    t.items.push_back(listView(IDC_LIST_1010, 148, 18, 176, 184, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER));
    t.items.push_back(autoCheckBox("全て選択/解除", IDC_CHECK_1040, 148, 208, 100, 10));
    return t;
}

// The start-up dialog: new and open at the left, the recent list on the right, no OK or Cancel.
vq::DialogTemplate projectFileTemplate()
{
    vq::DialogTemplate t = dialog("VQLT2 ﾌﾟﾛｼﾞｪｸﾄ ﾌｧｲﾙ", 0, 0, 352, 142);
    // The new and open buttons reuse the command ids of the main menu, and the button below the
    // list that of the first recent file. The other ids, such as IDC_BUTTON_1000 and
    // IDC_LIST_1010, also occur in other templates with other roles; they need to be unique only
    // within one dialog. LVS_SINGLESEL limits the history to one chosen file.
    t.items = {
        ownerDrawButton("新規作成", ID_FILE_NEW, 8, 10, 96, 26),
        ownerDrawButton("既存のﾌｧｲﾙを開く", ID_FILE_OPEN, 8, 42, 96, 26),
        pushButton("ﾊﾞｰｼﾞｮﾝ情報", IDC_BUTTON_1000, 8, 116, 96, 16),
        groupBox("履歴から開く", 0xFFFF, 112, 4, 232, 132),
        listView(IDC_LIST_1010, 120, 18, 216, 90, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER),
        ownerDrawButton("履歴からﾌｧｲﾙを開く", ID_FILE_MRU_FILE1, 236, 114, 100, 16),
    };
    return t;
}

// The project-path dialog: three rows of label, path and browse button; the leak toggle at the top
// right, so that OK and Cancel alone move when the third row goes.
vq::DialogTemplate projectTemplate()
{
    vq::DialogTemplate t = dialog("VQﾓﾃﾞﾙ作成", 0, 0, 296, 150);
    // The rows repeat at a pitch of 32: labels at 30, 62 and 94, paths at 42, 74 and 106. Within a
    // row the ids run in step, IDC_EDIT_1030 with IDC_BUTTON_1000 and so on. Only the third label
    // has its own id, so that it can be addressed along with its path and button; the other two
    // share 0xFFFF. ES_READONLY lets a path be selected and copied but not typed.
    t.items = {
        ltext("以下のﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙを使用して基準VQ Modelを作成します", 0xFFFF, 8, 10, 214, 10),
        pushButton("Leak VQ化", IDC_BUTTON_1004, 228, 7, 60, 14),
        ltext("VQN ﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙ", 0xFFFF, 8, 30, 200, 10),
        editText(IDC_EDIT_1030, 8, 42, 258, 14, ES_AUTOHSCROLL | ES_READONLY),
        ownerDrawButton("", IDC_BUTTON_1000, 270, 42, 18, 14),
        ltext("Base VQNRB ﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙ", 0xFFFF, 8, 62, 200, 10),
        editText(IDC_EDIT_1031, 8, 74, 258, 14, ES_AUTOHSCROLL | ES_READONLY),
        ownerDrawButton("", IDC_BUTTON_1001, 270, 74, 18, 14),
        ltext("VQ VQNRB ﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙ", IDC_TEXT_1022, 8, 94, 200, 10),
        editText(IDC_EDIT_1032, 8, 106, 258, 14, ES_AUTOHSCROLL | ES_READONLY),
        ownerDrawButton("", IDC_BUTTON_1002, 270, 106, 18, 14),
        defPushButton("OK", IDOK, 182, 130, 50, 14),
        pushButton("キャンセル", IDCANCEL, 238, 130, 50, 14),
    };
    return t;
}

// The worksheet selection: one list of the last step model's worksheets.
vq::DialogTemplate selectWorksheetTemplate()
{
    vq::DialogTemplate t = dialog("VQNRB2ﾜｰｸｼｰﾄ選択", 0, 0, 188, 162);
    // The heading has its own id, unlike the fixed headings with 0xFFFF elsewhere, so its text can
    // be replaced at run time.
    t.items = {
        ltext("以下のﾜｰｸｼｰﾄをVQ Modelに読込みます", IDC_TEXT_1020, 7, 7, 174, 10),
        listView(IDC_LIST_1010, 7, 20, 174, 100, LVS_REPORT | LVS_SHOWSELALWAYS),
        autoCheckBox("全て選択/解除", IDC_CHECK_1040, 7, 124, 80, 10),
        defPushButton("OK", IDOK, 75, 141, 50, 14),
        pushButton("ｷｬﾝｾﾙ", IDCANCEL, 131, 141, 50, 14),
    };
    return t;
}

// The base and the VQ-model worksheets side by side.
vq::DialogTemplate selectWorksheet2Template()
{
    vq::DialogTemplate t = dialog("VQNRB読込み", 0, 0, 358, 187);
    // The right column is the left one moved by 176: 7 becomes 183, and 183 + 168 + 7 gives the
    // dialog's width of 358. List and check box pair up by their last digit, IDC_LIST_1010 with
    // IDC_CHECK_1040 and IDC_LIST_1011 with IDC_CHECK_1041.
    t.items = {
        ltext("以下のﾜｰｸｼｰﾄをVQNに読み込みます", 0xFFFF, 7, 7, 200, 10),
        ltext("Base Model", 0xFFFF, 7, 22, 100, 10),
        listView(IDC_LIST_1010, 7, 34, 168, 110, LVS_REPORT | LVS_SHOWSELALWAYS),
        autoCheckBox("全て選択/解除", IDC_CHECK_1040, 7, 148, 80, 10),
        ltext("VQ Model", 0xFFFF, 183, 22, 100, 10),
        listView(IDC_LIST_1011, 183, 34, 168, 110, LVS_REPORT | LVS_SHOWSELALWAYS),
        autoCheckBox("全て選択/解除", IDC_CHECK_1041, 183, 148, 80, 10),
        defPushButton("OK", IDOK, 245, 166, 50, 14),
        pushButton("ｷｬﾝｾﾙ", IDCANCEL, 301, 166, 50, 14),
    };
    return t;
}

// The step a correction pass is copied from.
vq::DialogTemplate selectStepNoTemplate()
{
    vq::DialogTemplate t = dialog("Step# 選択", 0, 0, 144, 82);
    // A combo box's height includes its dropped list, so 80 is not the height of the closed field,
    // and 24 + 80 may exceed the dialog's 82. CBS_DROPDOWN leaves the field editable: the text
    // read back need not be one of the list's entries.
    t.items = {
        ltext("ｺﾋﾟｰ元の Step#を選択してください。", 0xFFFF, 7, 7, 130, 10),
        ltext("Step#", 0xFFFF, 7, 26, 30, 10),
        comboBox(IDC_COMBO_1016, 40, 24, 60, 80, CBS_DROPDOWN),
        defPushButton("OK", IDOK, 31, 61, 50, 14),
        pushButton("ｷｬﾝｾﾙ", IDCANCEL, 87, 61, 50, 14),
    };
    return t;
}

// Where the input-power names come from: a captionless strip of four buttons under the step button.
vq::DialogTemplate getIPFileTemplate()
{
    vq::DialogTemplate t = dialog("", 0, 0, 307, 33, WS_POPUP);
    // The extended style is set on the finished template, since the dialog call above carries only
    // the ordinary window style.
    t.exStyle = WS_EX_CLIENTEDGE;
    // The line feed in the first caption needs BS_MULTILINE to break the line; splitButtonText,
    // for one, keeps the caption whole without that style. The close button has IDCANCEL, so it
    // ends the strip through the same command as a cancel. It stands 9 from its neighbour, the
    // others 3 apart.
    t.items = {
        ownerDrawButton("VQNﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙ\nから取得", IDC_BUTTON_1000, 7, 7, 91, 19, BS_MULTILINE),
        ownerDrawButton("ﾃｷｽﾄﾌｧｲﾙから取得", IDC_BUTTON_1001, 101, 7, 91, 19, BS_MULTILINE),
        ownerDrawButton("手動で入力", IDC_BUTTON_1002, 195, 7, 57, 19, BS_MULTILINE),
        ownerDrawButton("閉じる", IDCANCEL, 261, 7, 39, 19, BS_MULTILINE),
    };
    return t;
}

// The check list of a solver project's input powers.
vq::DialogTemplate selectInputPowerTemplate()
{
    vq::DialogTemplate t = dialog("入力ﾊﾟﾜｰ選択", 0, 0, 188, 161);
    // LBS_HASSTRINGS makes the list box keep the item texts although its owner paints the items.
    // Without it an owner-drawn list stores only the item data, and asking for an item's text
    // would not give a string. LBS_NOTIFY reports selection changes and double clicks to the
    // dialog.
    t.items = {
        ltext("使用する入力ﾊﾟﾜｰを選択してください", 0xFFFF, 7, 7, 174, 10),
        listBox(IDC_LIST_1010, 7, 20, 174, 100, LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS),
        autoCheckBox("全て選択/解除", IDC_CHECK_1040, 7, 124, 80, 10),
        defPushButton("OK", IDOK, 75, 140, 50, 14),
        pushButton("ｷｬﾝｾﾙ", IDCANCEL, 131, 140, 50, 14),
    };
    return t;
}

// Builds an entry that sends a command. An ampersand in the text marks the access key, and what
// follows the tab is only displayed: the key itself works through the accelerator table in
// appResources, so both must be kept in agreement.
vq::MenuItem command(const char* text, UINT id, UINT flags = 0)
{
    vq::MenuItem m;
    m.text = text;
    m.id = id;
    m.flags = flags;
    return m;
}

// Builds an entry that opens a submenu and leaves id and flags at their defaults. The items come
// by value and are moved into the entry, which spares a second copy of the nested lists.
vq::MenuItem popup(const char* text, std::vector<vq::MenuItem> items)
{
    vq::MenuItem m;
    m.text = text;
    m.items = std::move(items);
    return m;
}

vq::MenuTemplate mainMenu()
{
    // A separator is an entry left at its defaults, without text, id or items, so it must not be
    // given any of them.
    const vq::MenuItem separator;
    vq::MenuTemplate menu;
    // The recent-file entry is a grayed placeholder that cannot be chosen until it is replaced or
    // enabled.
    menu.items = {
        popup("ファイル(&F)", {command("新規作成(&N)\tCtrl+N", ID_FILE_NEW), command("開く(&O)...\tCtrl+O", ID_FILE_OPEN),
                               command("上書き保存(&S)\tCtrl+S", ID_FILE_SAVE),
                               command("名前を付けて保存(&A)...", ID_FILE_SAVE_AS), separator,
                               command("最近使ったファイル", ID_FILE_MRU_FILE1, MF_GRAYED), separator,
                               command("アプリケーションの終了(&X)", ID_APP_EXIT)}),
        popup("表示(&V)", {command("ツール バー(&T)", ID_VIEW_TOOLBAR), command("ステータス バー(&S)", ID_VIEW_STATUS_BAR)}),
        popup("ヘルプ(&H)", {command("バージョン情報 VQLT2(&A)...", ID_APP_ABOUT)}),
    };
    return menu;
}

// Puts the table together: the strings go in with the initialiser, the other kinds are then added
// by id. Each kind has its own container, which is why IDR_MAINFRAME can name a menu, an
// accelerator table, a tool bar, a bitmap and an icon at once. Within one kind, assigning an id
// twice would leave only the later entry.
vq::ResourceTable appResources()
{
    // Some strings have a structure their users depend on. Placeholders must match the arguments
    // in number, type and order: IDS_TIME_ESTIMATE with 1, 5, 0, 40 reads "残り約 1時間5分，経過 0時間40分". A
    // file filter is a description and a pattern parted by a bar, closed by two bars. The
    // IDR_MAINFRAME string has seven fields parted by line feeds, in MFC's document-template
    // order; its empty second field must stay, or the extension .vqlt would slip from fifth to
    // fourth place.
    vq::ResourceTable t{
        "vqlt2",
        {
            {IDS_APP_TITLE, "VQLT2"},
            {IDS_CANCELLING, "中断中..."},
            {IDS_CANCELLED, "処理が中断されました。"},
            {IDS_TIME_ESTIMATE, "残り約 %d時間%d分，経過 %d時間%d分"},
            {IDR_MAINFRAME, "VQLT2\n\nVQLT2\nVQLT ﾌｧｲﾙ (*.vqlt)\n.vqlt\nVQLT2.Document\nVQLT2 Document"},
            // The tool bar's commands: the status bar's prompt, then the tool tip after the line feed.
            {ID_FILE_NEW, "新しいプロジェクトを作成します\n新規作成"},
            {ID_FILE_OPEN, "既存のプロジェクト ファイルを開きます\n開く"},
            {ID_FILE_SAVE, "開いているプロジェクトを上書き保存します\n上書き保存"},
            {ID_APP_ABOUT, "プログラムのバージョン情報を表示します\nバージョン情報"},
            {IDS_FILTER_VQN, "VQN ﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙ (*.vqn)|*.vqn||"},
            {IDS_FILTER_VQNRB, "VQNRB ﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙ (*.vqnrb)|*.vqnrb||"},
            {IDS_VQN_START_FAILED, "VQNの起動に失敗しました。"},
            {IDS_VQNRB_START_FAILED, "VQNRBの起動に失敗しました。"},
            {IDS_EXCEL_START_FAILED, "EXCELの起動に失敗しました。"},
            {IDS_COLUMN_FILE, "ﾌｧｲﾙ"},
            {IDS_COLUMN_FOLDER, "ﾌｫﾙﾀﾞｰ"},
            {IDS_PROJECT_CAPTION, "VQﾓﾃﾞﾙ作成"},
            {IDS_LEAK_CAPTION, "Leak VQ化"},
            {IDS_NORMAL_TOGGLE, "通常VQ化"},
            {IDS_TITLE_VQN, "VQN ﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙを開く"},
            {IDS_TITLE_BASE_VQNRB, "Base VQNRB ﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙを開く"},
            {IDS_TITLE_MODEL_VQNRB, "VQ VQNRB ﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙを開く"},
            {IDS_COLUMN_PART_NO, "品番"},
            {IDS_COLUMN_PART_NAME, "品名"},
            {IDS_STEP1_REDO, "\"1.Input File作成\"からやり直しますか?"},
            {IDS_STEP1_FAILED, "\"1.Input File作成\"に失敗しました。"},
            {IDS_STEP1_DONE, "\"1.Input File作成\" 終了"},
            {IDS_INPUT_SHEET_DONE, "\"INPUTﾜｰｸｼｰﾄ作成\" 終了"},
            {IDS_STEP2_FAILED, "\"2.初期化VQﾓﾃﾞﾙ作成\"に失敗しました。"},
            {IDS_STEP2_DONE, "\"2.初期化VQﾓﾃﾞﾙ作成\" 終了"},
            {IDS_STEP3_FAILED, "\"3.ASEA Model 修正\"に失敗しました。"},
            {IDS_STEP3_DONE, "\"3.ASEA Model 修正\" 終了"},
            {IDS_STEP3_NEXT, "次のStepに進みますか?"},
            {IDS_STEP3_NOTE, "Base VQNRBを修正した場合、修正したVQNRBから諸元変更後のVQNRBを再作成して下さい。"},
            {IDS_TRIM_FAILED, "\"ﾄﾘﾑ撤去VQNRB作成\"に失敗しました。"},
            {IDS_TRIM_DONE, "\"ﾄﾘﾑ撤去VQNRB作成\" 終了"},
            {IDS_STEP2_REDO, "\"2.初期化VQﾓﾃﾞﾙ作成\"からやり直しますか？"},
            {IDS_STEP4_FAILED, "\"4.VQﾓﾃﾞﾙ作成\"に失敗しました。"},
            {IDS_STEP4_DONE, "\"4.VQﾓﾃﾞﾙ作成\" 終了"},
            {IDS_STEP5_FAILED, "\"5.VQ精度評価\"に失敗しました。"},
            {IDS_STEP5_DONE, "\"5.VQ精度評価\" 終了"},
            {IDS_CONTINUE, "\"3.ASEA Model 修正\"から再度、実施してください"},
            {IDS_NEED_BASE_MODEL, "基準VQモデルを作成してください"},
            {IDS_VQN_OPEN_FAILED, "VQNﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙが開けませんでした。\n[%s]"},
            {IDS_VQNRB_OPEN_FAILED, "VQNRBﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙが開けませんでした。\n[%s]"},
            {IDS_EXCEL_OPEN_FAILED, "EXCELﾌｧｲﾙが開けませんでした。\n[%s]"},
            {IDS_OLD_VERSION, "古い%sのﾊﾞｰｼﾞｮﾝです：[%s]\n\nこのVQLT IIを実行するためには、以下より新しいﾊﾞｰｼﾞｮﾝが必要です。\n[%s]"},
            {IDS_WORK_FOLDER_NAME, "%sVQ精度向上_Step%d"},
            {IDS_WORK_FOLDER_FAILED, "作業用ﾃﾞｨﾚｸﾄﾘの作成に失敗しました。\n[%s]"},
            {IDS_SAVE_OUTSIDE_WORK_FOLDER, "作業用ﾌｧｲﾙのあるﾌｫﾙﾀﾞ以外には保存できません。\n[%s]"},
            {IDS_FILTER_INPUT_POWER, "入力ﾊﾟﾜｰﾌｧｲﾙ (*.txt)|*.txt||"},
            {IDS_TITLE_INPUT_POWER, "入力ｴﾈﾙｷﾞｰﾌｧｲﾙを開く"},
            {IDS_INPUT_SHEET_PROMPT, "Excelﾌｧｲﾙ [ VQLT_INPUT ]ﾜｰｸｼｰﾄの以下の項目を設定してから[OK]ﾎﾞﾀﾝをｸﾘｯｸしください。\n\n1)走行ｵﾌﾟｼｮﾝ\n3)実験ΔSPL"},
            {IDS_NO_THRESHOLD, "\"1) 走行ｵﾌﾟｼｮﾝ\" の閾値が設定されていません。"},
            {IDS_NO_BAND_RANGE, "\"1) 走行ｵﾌﾟｼｮﾝ\" の評価対象 周波数範囲が設定されていません。"},
            {IDS_INPUT_POWER_CAPTION, "入力パワー名"},
            {IDS_NO_INPUT_POWER, "\"3) 実験ΔSPL\" の入力ﾊﾟﾜｰ名が設定されていません。"},
            {IDS_BAD_BAND_RANGE, "\"1) 走行ｵﾌﾟｼｮﾝ\" の評価対象 周波数範囲が間違っています( 範囲: Start < End )。"},
            {IDS_MANUAL_INPUT_POWER, "手動で入力ﾊﾟﾜｰ名を設定しますか?"},
            {IDS_NO_BASE_WORKSHEET, "Base Modelに読み込むﾜｰｸｼｰﾄが選択されていません、Base Modelにﾜｰｸｼｰﾄを読み込まずに処理を続けますか？"},
            {IDS_LOAD_TO_BASE_MODEL, "以下のﾜｰｸｼｰﾄをBase Modelに読込みます"},
            {IDS_VQ_ACCURACY, "VQ精度"},
            {IDS_VQ_IMPROVEMENT, "VQ精度改善指標"},
            {IDS_IP_FROM_SOLVER_FAILED, "VQNﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙから入力ﾊﾟﾜｰ名の取得に失敗しました。\n[%s]"},
            {IDS_NO_TARGET, "\"3) 実験ΔSPL\" の %s のﾀｰｹﾞｯﾄｻﾌﾞｼｽﾃﾑ名が設定されていません。"},
            {IDS_NO_DELTA_SPL, "\"3) 実験ΔSPL\" の %s の実験ΔSPLが設定されていません。"},
            {IDS_NO_LEAK_DESCRIPTION, "\"3) 実験ΔSPL\" の %s の説明欄にﾘｰｸ名が設定されていません。"},
        },
    };
    // A template function has no effect until it is entered here under the id its dialog is opened
    // with.
    t.dialogs[IDD_DLG_MSG_IMPORT] = msgImportTemplate();
    t.dialogs[IDD_DLG_PROGRESS] = progressTemplate();
    t.dialogs[IDD_ABOUTBOX] = aboutTemplate();
    t.dialogs[IDD_VQLT2_FORM] = formTemplate();
    t.dialogs[IDD_DLG_PROJECT_FILE] = projectFileTemplate();
    t.dialogs[IDD_DLG_PROJECT] = projectTemplate();
    t.dialogs[IDD_DLG_SELECT_WORKSHEET] = selectWorksheetTemplate();
    t.dialogs[IDD_DLG_SELECT_INPUT_POWER] = selectInputPowerTemplate();
    t.dialogs[IDD_DLG_SELECT_WORKSHEET2] = selectWorksheet2Template();
    t.dialogs[IDD_DLG_GET_IP_FILE] = getIPFileTemplate();
    t.dialogs[IDD_DLG_SELECT_STEP_NO] = selectStepNoTemplate();
    t.menus[IDR_MAINFRAME] = mainMenu();
    // With FVIRTKEY the character is a virtual-key code, and for letters that is the capital's
    // code. A lower-case 'n' would be 0x6E, the decimal key of the number pad.
    t.accelerators[IDR_MAINFRAME] = {
        {FVIRTKEY | FCONTROL, 'N', static_cast<WORD>(ID_FILE_NEW)},
        {FVIRTKEY | FCONTROL, 'O', static_cast<WORD>(ID_FILE_OPEN)},
        {FVIRTKEY | FCONTROL, 'S', static_cast<WORD>(ID_FILE_SAVE)},
    };
    // Each picture is 16 by 15 pixels, and the 0 stands for a separator, not a command. The
    // commands must keep the order of the pictures in the bitmap stored under the same id.
    t.toolbars[IDR_MAINFRAME] = {16, 15, {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_APP_ABOUT}};
    t.bitmaps[IDR_MAINFRAME] = {kToolBar128, kToolBar128_size};
    // One id holds the same icon in several sizes, so that a fitting one can be chosen instead of
    // scaling a single picture.
    t.icons[IDR_MAINFRAME] = {{kIcon128_16, kIcon128_16_size}, {kIcon128_32, kIcon128_32_size},
                              {kIcon128_48, kIcon128_48_size}};
    t.icons[IDI_NEW_PROJECT] = {{kIcon139_16, kIcon139_16_size}, {kIcon139_24, kIcon139_24_size},
                                {kIcon139_32, kIcon139_32_size}};
    t.icons[IDI_OPEN_FILE] = {{kIcon140_16, kIcon140_16_size}, {kIcon140_24, kIcon140_24_size},
                              {kIcon140_32, kIcon140_32_size}};
    return t;
}

// Constructing this object at start-up is what registers the table; no other code refers to it by
// name. In a static library the linker could therefore leave this object file out. The order
// relative to g_aseaModelResources, in another source file, is not fixed, so neither table may
// count on the other being present first.
const vq::ScopedResources g_appResources(vq::ResourceOwner::Host, appResources());

} // namespace
