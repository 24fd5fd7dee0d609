/*
 * Command routing ends here: OnCmdMsg splits nCode into message and code, searches the target's
 * chain of tables, then either reports the handler or calls it. CCmdTarget's own empty map is the
 * root that stops the walk.
 */
#include "platform/mfc/MessageMap.h"

#include "platform/mfc/CmdTarget.h"

// The derived class's table is searched before its base's, and within a table the earlier entry
// wins, so an override hides the base entry.
const vq::MessageEntry* vq::findMessageEntry(const MessageMap* map, UINT message, int code, UINT id)
{
    for (; map; map = map->baseMap ? map->baseMap() : nullptr) {
        for (const MessageEntry* e = map->entries; e && e->message; ++e) {
            if (e->message == message && e->code == code && id >= e->firstId && id <= e->lastId)
                return e;
        }
    }
    return nullptr;
}

namespace {
const vq::MessageEntry g_cmdTargetEntries[] = {{0, 0, 0, 0, nullptr}};
const vq::MessageMap g_cmdTargetMap = {nullptr, &g_cmdTargetEntries[0]};
} // namespace

const vq::MessageMap* CCmdTarget::GetThisMessageMap() { return &g_cmdTargetMap; }

const vq::MessageMap* CCmdTarget::GetMessageMap() const { return &g_cmdTargetMap; }

// A notification arrives as nCode = MAKELONG(notification code, WM_NOTIFY);
// commands and control notifications carry their code directly.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UINT message = WM_COMMAND;
    int code = nCode;
    if (HIWORD(static_cast<DWORD>(nCode)) == WM_NOTIFY) {
        message = WM_NOTIFY;
        // The cast restores the sign: a code of -2 arrives as 0xFFFE in the low word and must
        // compare equal to -2 in the table.
        code = static_cast<short>(LOWORD(static_cast<DWORD>(nCode)));
    }
    const vq::MessageEntry* entry = vq::findMessageEntry(GetMessageMap(), message, code, nID);
    if (!entry)
        return FALSE;
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->handler = entry->handler;
        return TRUE;
    }
    vq::MessageCall call;
    call.message = message;
    call.wParam = nID;
    call.extra = pExtra;
    entry->handler(this, call);
    return call.handled;
}
