// The framework's own strings, in Japanese. The table joins the resource
// chain as a library's, so the host's table can replace any of them.
#include "platform/mfc/Resource.h"
#include "platform/ui/FrameworkIds.h"

namespace {

const vq::ScopedResources g_frameworkStrings(
    vq::ResourceOwner::Library,
    vq::ResourceTable{
        "vq_ui",
        {
            {AFX_IDS_IDLEMESSAGE, "レディ"},
            {AFX_IDS_OPENFILE, "開く"},
            {AFX_IDS_SAVEFILE, "名前を付けて保存"},
            {AFX_IDS_ALLFILTER, "すべてのファイル (*.*)"},
            {AFX_IDS_UNTITLED, "無題"},
            {AFX_IDP_ASK_TO_SAVE, "%1 への変更を保存しますか?"},
            {AFX_IDP_FAILED_TO_OPEN_DOC, "ドキュメント %1 を開けませんでした。"},
            {AFX_IDP_FAILED_TO_SAVE_DOC, "ドキュメント %1 を保存できませんでした。"},
            {AFX_IDP_COMMAND_FAILURE, "コマンドを実行できませんでした。"},
            {AFX_IDP_PARSE_INT, "整数を入力してください。"},
            {AFX_IDP_PARSE_REAL, "数値を入力してください。"},
            {AFX_IDP_FAILED_TO_CREATE_DOC, "新しいドキュメントを作成できませんでした。"},
            {ID_INDICATOR_EXT, "EXT"},
            {ID_INDICATOR_CAPS, "CAP"},
            {ID_INDICATOR_NUM, "NUM"},
            {ID_INDICATOR_SCRL, "SCRL"},
            {ID_INDICATOR_OVR, "OVR"},
            {ID_INDICATOR_REC, "REC"},
            {ID_INDICATOR_KANA, "ｶﾅ"},
            {ID_FILE_MRU_FILE1, "最近使ったファイル"},
        },
    });

} // namespace
