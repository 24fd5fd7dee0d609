/*
 * Resource tables are kept as pointers in two lists, and lookups return pointers into those tables
 * without copying. Found resources therefore stay valid only while their table exists. String
 * loading is the exception: it returns a copy, which the AfxFormatString functions then fill with
 * arguments.
 */
#include "platform/mfc/Resource.h"

#include <algorithm>
#include <vector>

namespace {

struct Chain {
    std::vector<const vq::ResourceTable*> hosts;
    std::vector<const vq::ResourceTable*> libraries;
};

Chain& chain()
{
    // Built on first use, so tables can be registered from static constructors. A static
    // ScopedResources finishes constructing after this object and is therefore destroyed before
    // it.
    static Chain c;
    return c;
}

// One pass over the format, so a %1 inside an argument is not expanded again. Only one digit is
// read: "%10" gives the first argument followed by "0". A '%' not followed by 1 to 9 is copied as
// is.
std::string formatStrings(const std::string& format, const char* const* args, int nArgs)
{
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '%' && i + 1 < format.size() && format[i + 1] >= '1' && format[i + 1] <= '9') {
            int n = format[i + 1] - '1';
            ++i;
            // A missing argument shows as '?'; a NULL one as the empty text.
            if (n >= nArgs)
                out += '?';
            else if (args[n])
                out += args[n];
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

void vq::registerResources(ResourceOwner owner, const ResourceTable* table)
{
    auto& list = owner == ResourceOwner::Host ? chain().hosts : chain().libraries;
    list.push_back(table);
}

void vq::unregisterResources(const ResourceTable* table)
{
    // The caller does not say which list holds the table, so both are cleared of it; an
    // unregistered table changes nothing.
    std::erase(chain().hosts, table);
    std::erase(chain().libraries, table);
}

vq::ScopedResources::ScopedResources(ResourceOwner owner, ResourceTable table) : m_table(std::move(table))
{
    // The chain stores the address of the member, not of the constructor argument, which is why
    // this object cannot be copied.
    registerResources(owner, &m_table);
}

vq::ScopedResources::~ScopedResources() { unregisterResources(&m_table); }

namespace {

// Searches one kind of resource through the chain: hosts first, then libraries.
template <class Value>
const Value* findInChain(std::map<UINT, Value> vq::ResourceTable::*member, UINT id,
                         const vq::ResourceTable** owner = nullptr)
{
    // The first table with the id wins, so a host entry hides a library entry with the same id.
    for (const auto* list : {&chain().hosts, &chain().libraries})
        for (const vq::ResourceTable* t : *list) {
            auto it = (t->*member).find(id);
            if (it != (t->*member).end()) {
                if (owner)
                    *owner = t;
                return &it->second;
            }
        }
    return nullptr;
}

} // namespace

std::string vq::loadResourceString(UINT id)
{
    const std::string* s = findInChain(&ResourceTable::strings, id);
    return s ? *s : std::string();
}

const vq::DialogTemplate* vq::findDialogTemplate(UINT id) { return findInChain(&ResourceTable::dialogs, id); }
const vq::MenuTemplate* vq::findMenuTemplate(UINT id) { return findInChain(&ResourceTable::menus, id); }
const std::vector<vq::Accelerator>* vq::findAccelerators(UINT id)
{
    return findInChain(&ResourceTable::accelerators, id);
}
const std::vector<vq::ImageData>* vq::findIcon(UINT id) { return findInChain(&ResourceTable::icons, id); }
const vq::ImageData* vq::findBitmap(UINT id) { return findInChain(&ResourceTable::bitmaps, id); }
const vq::ToolBarTemplate* vq::findToolBar(UINT id) { return findInChain(&ResourceTable::toolbars, id); }

const vq::ResourceTable* vq::findResourceModule(ResourceKind kind, UINT id)
{
    // Stays null when no table has the id; the search result itself is not needed, only the owner
    // it reports.
    const ResourceTable* owner = nullptr;
    switch (kind) {
    case ResourceKind::String: findInChain(&ResourceTable::strings, id, &owner); break;
    case ResourceKind::Dialog: findInChain(&ResourceTable::dialogs, id, &owner); break;
    case ResourceKind::Menu: findInChain(&ResourceTable::menus, id, &owner); break;
    case ResourceKind::Accelerators: findInChain(&ResourceTable::accelerators, id, &owner); break;
    case ResourceKind::Icon: findInChain(&ResourceTable::icons, id, &owner); break;
    case ResourceKind::Bitmap: findInChain(&ResourceTable::bitmaps, id, &owner); break;
    case ResourceKind::ToolBar: findInChain(&ResourceTable::toolbars, id, &owner); break;
    }
    return owner;
}

void AfxFormatString1(CString& rString, UINT nIDS, LPCSTR lpsz1)
{
    const char* args[] = {lpsz1};
    // The new text is complete before rString is assigned, so lpsz1 may point into rString's old
    // text.
    rString = CString(std::string_view(formatStrings(vq::loadResourceString(nIDS), args, 1)));
}

void AfxFormatString2(CString& rString, UINT nIDS, LPCSTR lpsz1, LPCSTR lpsz2)
{
    const char* args[] = {lpsz1, lpsz2};
    rString = CString(std::string_view(formatStrings(vq::loadResourceString(nIDS), args, 2)));
}
