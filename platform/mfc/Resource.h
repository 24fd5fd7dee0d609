#pragma once
// The resource chain: the host program and each library register their
// resource tables; a lookup by id searches the host first, then the libraries
// in the order they registered, as the extension-library chain does.
#include <map>
#include <string>

#include "platform/mfc/String.h"

namespace vq {

enum class ResourceOwner { Host, Library };

struct ResourceTable {
    std::string moduleName;
    std::map<UINT, std::string> strings; // id to UTF-8 text
};

// Registers a table; the table must outlive its registration.
void registerResources(ResourceOwner owner, const ResourceTable* table);
void unregisterResources(const ResourceTable* table);

// Registers a table for the lifetime of this object.
class ScopedResources {
public:
    ScopedResources(ResourceOwner owner, ResourceTable table);
    ~ScopedResources();
    ScopedResources(const ScopedResources&) = delete;
    ScopedResources& operator=(const ScopedResources&) = delete;

private:
    ResourceTable m_table;
};

// The text of a string resource, or "" when no module has the id.
std::string loadResourceString(UINT id);

} // namespace vq

// Replaces %1 (and %2) in the string resource nIDS with the arguments.
void AfxFormatString1(CString& rString, UINT nIDS, LPCSTR lpsz1);
void AfxFormatString2(CString& rString, UINT nIDS, LPCSTR lpsz1, LPCSTR lpsz2);
