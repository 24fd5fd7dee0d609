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
        },
    };
    return t;
}

const vq::ScopedResources g_reliabilityResources(vq::ResourceOwner::Host, reliabilityResources());

} // namespace
