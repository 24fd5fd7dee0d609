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
    static Chain c;
    return c;
}

std::string formatStrings(const std::string& format, const char* const* args, int nArgs)
{
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '%' && i + 1 < format.size() && format[i + 1] >= '1' && format[i + 1] <= '9') {
            int n = format[i + 1] - '1';
            ++i;
            if (n < nArgs && args[n])
                out += args[n];
            else
                out += '?';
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
    std::erase(chain().hosts, table);
    std::erase(chain().libraries, table);
}

vq::ScopedResources::ScopedResources(ResourceOwner owner, ResourceTable table) : m_table(std::move(table))
{
    registerResources(owner, &m_table);
}

vq::ScopedResources::~ScopedResources() { unregisterResources(&m_table); }

std::string vq::loadResourceString(UINT id)
{
    for (const auto* list : {&chain().hosts, &chain().libraries})
        for (const ResourceTable* t : *list) {
            auto it = t->strings.find(id);
            if (it != t->strings.end())
                return it->second;
        }
    return {};
}

void AfxFormatString1(CString& rString, UINT nIDS, LPCSTR lpsz1)
{
    const char* args[] = {lpsz1};
    rString = CString(std::string_view(formatStrings(vq::loadResourceString(nIDS), args, 1)));
}

void AfxFormatString2(CString& rString, UINT nIDS, LPCSTR lpsz1, LPCSTR lpsz2)
{
    const char* args[] = {lpsz1, lpsz2};
    rString = CString(std::string_view(formatStrings(vq::loadResourceString(nIDS), args, 2)));
}
