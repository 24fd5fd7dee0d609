#pragma once
// The resource chain: the host program and each library register their
// resource tables; a lookup by id searches the host first, then the libraries
// in the order they registered, as the extension-library chain does.
#include <map>
#include <string>
#include <vector>

#include "platform/mfc/String.h"

namespace vq {

enum class ResourceOwner { Host, Library };

// A dialog template: geometry in dialog units, converted to pixels with the
// fixed base units of the template's font. Styles are the WS_, DS_ and
// control style bits of the window layer.
struct DialogItem {
    std::string windowClass; // "BUTTON", "EDIT", "STATIC", "COMBOBOX", "LISTBOX", "SysListView32",
                             // "msctls_progress32" or a class registered with the window layer
    std::string text;        // caption; "#<id>" names the icon of an icon static
    UINT id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    std::string fontName;
    int pointSize = 9;
    std::vector<DialogItem> items; // in tab and creation order
};

// A menu item: a pop-up when it has items, a separator when it has neither text nor id.
struct MenuItem {
    std::string text; // "&New\tCtrl+N"
    UINT id = 0;
    UINT flags = 0; // MF_GRAYED, MF_CHECKED of the window layer
    std::vector<MenuItem> items;
};

struct MenuTemplate {
    std::vector<MenuItem> items;
};

struct Accelerator {
    BYTE fVirt = 0; // FVIRTKEY, FCONTROL, FSHIFT, FALT of the window layer
    WORD key = 0;   // virtual-key code
    WORD cmd = 0;
};

// PNG bytes, owned by the table's module.
struct ImageData {
    const unsigned char* data = nullptr;
    size_t size = 0;
};

// A tool bar: button command ids (0 for a separator) over a bitmap of the same
// id that holds the button images side by side.
struct ToolBarTemplate {
    int width = 16;
    int height = 15;
    std::vector<UINT> buttons;
};

struct ResourceTable {
    std::string moduleName;
    std::map<UINT, std::string> strings; // id to UTF-8 text
    std::map<UINT, DialogTemplate> dialogs{};
    std::map<UINT, MenuTemplate> menus{};
    std::map<UINT, std::vector<Accelerator>> accelerators{};
    std::map<UINT, std::vector<ImageData>> icons{}; // a group icon: one PNG per size
    std::map<UINT, ImageData> bitmaps{};
    std::map<UINT, ToolBarTemplate> toolbars{};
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

// The other resources by id, searched in the same order; NULL when no module has one.
const DialogTemplate* findDialogTemplate(UINT id);
const MenuTemplate* findMenuTemplate(UINT id);
const std::vector<Accelerator>* findAccelerators(UINT id);
const std::vector<ImageData>* findIcon(UINT id);
const ImageData* findBitmap(UINT id);
const ToolBarTemplate* findToolBar(UINT id);

enum class ResourceKind { String, Dialog, Menu, Accelerators, Icon, Bitmap, ToolBar };
// The module that holds a resource of that kind and id (the resource-handle search), or NULL.
const ResourceTable* findResourceModule(ResourceKind kind, UINT id);

} // namespace vq

// Replaces %1 (and %2) in the string resource nIDS with the arguments.
void AfxFormatString1(CString& rString, UINT nIDS, LPCSTR lpsz1);
void AfxFormatString2(CString& rString, UINT nIDS, LPCSTR lpsz1, LPCSTR lpsz2);
