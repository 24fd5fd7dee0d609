/*
 * Resolves ProgIDs to class ids and class ids to factories, loading server modules on demand.
 * CLSIDFromProgID tries the registered names first and then the registration file. A line that
 * gives a class id is only noted in pendingModules, and its module is loaded when CoGetClassObject
 * finds no factory; a line without one makes the module load at once, since only the module can
 * supply the id. All of this state lives in one Registry object.
 */
#include "platform/ole/ClassRegistry.h"

#include <dlfcn.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/mfc/String.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Module.h"

namespace {

// Makes ProgIDs that differ only in ASCII case share one map entry.
struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return vq::compareNoCaseAscii(a.c_str(), b.c_str()) < 0;
    }
};

// Orders by raw memory, which serves as a map key but need not match the order of the printed ids.
struct GuidLess {
    bool operator()(const GUID& a, const GUID& b) const { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }
};

// Holds one reference to the factory, taken in CoRegisterClassObject and given back in
// CoRevokeClassObject.
struct Registration {
    CLSID clsid;
    IUnknown* factory;
};

struct ServerLine {
    std::string module; // full path
    bool hasClsid = false;
    CLSID clsid{};
};

struct Registry {
    std::map<std::string, CLSID, NoCaseLess> progIds;
    std::map<DWORD, Registration> factories;
    std::map<CLSID, std::string, GuidLess> pendingModules; // class id to the module that serves it
    std::set<std::string> loadedModules;
    std::string registrationFile;
    DWORD nextCookie = 1;
    int initCount = 0;
    long appLocks = 0;
};

// Never destroyed: factories of server modules revoke themselves from their
// static destructors, which may run after this library's.
Registry& registry() {
    static auto* r = new Registry;
    return *r;
}

// Scans in cookie order, so of several registrations for a class the one with the lowest cookie
// wins. The pointer is borrowed: no reference is added.
IUnknown* findFactory(REFCLSID clsid) {
    for (auto& [cookie, reg] : registry().factories)
        if (reg.clsid == clsid)
            return reg.factory;
    return nullptr;
}

bool lookupProgId(const std::string& progId, CLSID* out) {
    auto& ids = registry().progIds;
    auto it = ids.find(progId);
    if (it == ids.end())
        return false;
    *out = it->second;
    return true;
}

// The registration file's line for a ProgID.
bool findServerLine(const std::string& progId, ServerLine* out) {
    std::string path = vq::registrationFile();
    std::ifstream in(path);
    if (!in)
        return false;
    // Relative module names are resolved against the folder of the registration file:
    // "/opt/app/servers.reg" gives "/opt/app".
    std::string folder =
        path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A '#' starts a comment anywhere in the line, and fields are split at blanks, so a module
        // path can contain neither.
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream fields(line);
        std::string name, module, clsid;
        if (!(fields >> name >> module))
            continue;
        fields >> clsid;
        if (vq::compareNoCaseAscii(name.c_str(), progId.c_str()) != 0)
            continue;
        out->module = module[0] == '/' || folder.empty() ? module : folder + "/" + module;
        // A class id that does not parse counts as absent, which leads the caller to load the
        // module right away.
        out->hasClsid = !clsid.empty() && vq::parseGuid(clsid.c_str(), &out->clsid);
        return true;
    }
    return false;
}

// Loads a server module once; its static objects register its classes.
bool loadModule(const std::string& path) {
    Registry& r = registry();
    if (r.loadedModules.count(path))
        return true;
    // dlopen runs the module's static constructors before it returns, so classes registered there
    // can be looked up straight afterwards. RTLD_NOW makes an unresolved symbol fail here instead
    // of in a later call.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return false;
    r.loadedModules.insert(path); // never unloaded: its objects may outlive any caller
    return true;
}

} // namespace

void vq::registerProgId(const std::string& progId, REFCLSID clsid) {
    registry().progIds[progId] = clsid;
}
void vq::unregisterProgId(const std::string& progId) {
    registry().progIds.erase(progId);
}
void vq::setRegistrationFile(const std::string& path) {
    registry().registrationFile = path;
}

std::string vq::registrationFile() {
    const std::string& path = registry().registrationFile;
    return path.empty() ? programFolder() + "/servers.reg" : path;
}

HRESULT CoInitialize(LPVOID) {
    // S_FALSE is also a success code, so repeated calls pass SUCCEEDED; each one raises the count
    // that CoUninitialize lowers.
    return ++registry().initCount == 1 ? S_OK : S_FALSE;
}
HRESULT CoInitializeEx(LPVOID p, DWORD) {
    return CoInitialize(p);
}
void CoUninitialize() {
    if (registry().initCount > 0)
        --registry().initCount;
}
HRESULT OleInitialize(LPVOID p) {
    return CoInitialize(p);
}
void OleUninitialize() {
    CoUninitialize();
}
BOOL AfxOleInit() {
    return SUCCEEDED(OleInitialize(nullptr));
}

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid) {
    if (!lpszProgID || !lpclsid)
        return E_INVALIDARG;
    std::u16string_view wide(lpszProgID);
    std::string progId = vq::utf16ToUtf8(wide);
    if (lookupProgId(progId, lpclsid))
        return S_OK;
    ServerLine line;
    if (!findServerLine(progId, &line))
        return CO_E_CLASSSTRING;
    if (line.hasClsid) {
        registry().pendingModules[line.clsid] = line.module;
        *lpclsid = line.clsid;
        return S_OK;
    }
    // The second lookup succeeds only if the module registered this very ProgID while loading.
    if (loadModule(line.module) && lookupProgId(progId, lpclsid))
        return S_OK;
    return CO_E_CLASSSTRING;
}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD, LPVOID, REFIID riid, LPVOID* ppv) {
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    IUnknown* factory = findFactory(rclsid);
    if (!factory) {
        auto& pending = registry().pendingModules;
        auto it = pending.find(rclsid);
        // Loading alone proves nothing, so the factory is looked up again; a module that did not
        // register this class still ends in REGDB_E_CLASSNOTREG.
        if (it != pending.end() && loadModule(it->second))
            factory = findFactory(rclsid);
    }
    if (!factory)
        return REGDB_E_CLASSNOTREG;
    // QueryInterface gives the caller a reference of its own, so the borrowed pointer needs no
    // Release.
    return factory->QueryInterface(riid, ppv);
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory,
                                  reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    hr = factory->CreateInstance(pUnkOuter, riid, ppv);
    // The factory reference is dropped whether or not creation succeeded; hr still carries the
    // result of CreateInstance.
    factory->Release();
    return hr;
}

HRESULT CoRegisterClassObject(REFCLSID rclsid, LPUNKNOWN pUnk, DWORD, DWORD, LPDWORD lpdwRegister) {
    if (!pUnk || !lpdwRegister)
        return E_INVALIDARG;
    Registry& r = registry();
    DWORD cookie = r.nextCookie++;
    pUnk->AddRef();
    r.factories[cookie] = Registration{rclsid, pUnk};
    *lpdwRegister = cookie;
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD dwRegister) {
    auto& factories = registry().factories;
    auto it = factories.find(dwRegister);
    if (it == factories.end())
        return E_INVALIDARG;
    IUnknown* factory = it->second.factory;
    // The entry goes before Release, which may run the factory's own code; by then the registry no
    // longer lists the factory.
    factories.erase(it);
    factory->Release();
    return S_OK;
}

void AfxOleLockApp() {
    ++registry().appLocks;
}
void AfxOleUnlockApp() {
    // Stops at zero, so a surplus unlock cannot make the count negative and keep AfxOleCanExitApp
    // false.
    if (registry().appLocks > 0)
        --registry().appLocks;
}
BOOL AfxOleCanExitApp() {
    return registry().appLocks == 0;
}
