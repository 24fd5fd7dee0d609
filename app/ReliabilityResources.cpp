// Strings of the messages that tell the engineer of a failure nothing else reports: a table of
// its own in the host's chain.
#include "app/ResourceIds.h"
#include "platform/mfc/Resource.h"

namespace {

vq::ResourceTable reliabilityResources() {
    vq::ResourceTable t{
        "vqlt2",
        {
            {IDS_RECENT_LIST_NOT_SAVED, "最近使ったﾌｧｲﾙの一覧を保存できませんでした(%s)。\n[%s]"},
            {IDS_LEAK_FILE_NAME_TOO_LONG,
             "ﾘｰｸ名\"%s\"が長すぎるため、ﾌｧｲﾙ名にできません。\nﾘｰｸ名を短くしてください。"},
            {IDS_LEAK_FILE_NAME_SHARED,
             "ﾘｰｸ名\"%s\"と\"%s\"は同じﾌｧｲﾙ名になります。\nどちらかのﾘｰｸ名を変えてください。\n[%s]"},
        },
    };
    return t;
}

const vq::ScopedResources g_reliabilityResources(vq::ResourceOwner::Host, reliabilityResources());

} // namespace
