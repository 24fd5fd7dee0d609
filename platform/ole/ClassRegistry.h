#pragma once
// The class registry behind CLSIDFromProgID and CoCreateInstance. Class
// factories are registered in-process (CoRegisterClassObject) and ProgIDs
// mapped to class ids (vq::registerProgId), usually by a server module when it
// is loaded. Which module serves a ProgID not yet registered is read from the
// registration file installed beside the executable ("servers.reg"): one
// line per server, "ProgID module-file [{class id}]", the module's path
// relative to the file's folder; '#' starts a comment. A ProgID that neither
// knows, or a module that cannot be loaded, makes creation fail with a status
// and nothing else, as an unregistered server does.
#include <string>

#include "platform/ole/Unknown.h"

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr DWORD CLSCTX_ALL = CLSCTX_SERVER | CLSCTX_INPROC_HANDLER;
constexpr DWORD REGCLS_SINGLEUSE = 0;
constexpr DWORD REGCLS_MULTIPLEUSE = 1;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

// Initialisation is counted; creation works without it.
HRESULT CoInitialize(LPVOID pvReserved);
HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
void CoUninitialize();
HRESULT OleInitialize(LPVOID pvReserved);
void OleUninitialize();
BOOL AfxOleInit();

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid);
HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved, REFIID riid, LPVOID* ppv);
HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv);
// Registers a class factory (its IUnknown, with a reference taken) under a class id.
HRESULT CoRegisterClassObject(REFCLSID rclsid, LPUNKNOWN pUnk, DWORD dwClsContext, DWORD flags,
                              LPDWORD lpdwRegister);
HRESULT CoRevokeClassObject(DWORD dwRegister);

// The application lock count of the automation servers in this process.
void AfxOleLockApp();
void AfxOleUnlockApp();
BOOL AfxOleCanExitApp();

namespace vq {
void registerProgId(const std::string& progId, REFCLSID clsid);
void unregisterProgId(const std::string& progId);
// The registration file read for unknown ProgIDs; an empty path restores the
// default (servers.reg in the program folder).
void setRegistrationFile(const std::string& path);
std::string registrationFile();
} // namespace vq
