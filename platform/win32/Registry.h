#pragma once
// The registry store: a tree of keys kept in files under $XDG_CONFIG_HOME
// (default ~/.config)/vq-registry, one folder per key, the values of a key in
// the file ".values" of its folder. Key names compare without regard to the
// case of ASCII letters, as the registry does. Every change rewrites the
// value file whole (temporary file, then rename).
#include <string>
#include <vector>

#include "platform/win32/Process.h"
#include "platform/win32/WinTypes.h"

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

// The predefined roots.
#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000003u)))

// ERROR_SUCCESS and the other common codes come with the process table.
constexpr DWORD ERROR_MORE_DATA = 234;
constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
constexpr DWORD ERROR_CANTWRITE = 1013;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Sub-key paths use backslashes: "Software\\Qorvath\\VQLT2".
LONG RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
LONG RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions, REGSAM samDesired,
                    void* lpSecurityAttributes, PHKEY phkResult, LPDWORD lpdwDisposition);
LONG RegOpenKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);
LONG RegCreateKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);
LONG RegCloseKey(HKEY hKey);
// lpData NULL asks for the size; a buffer too small gives ERROR_MORE_DATA and the size needed.
// Text values count their terminating NUL.
LONG RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                     LPDWORD lpcbData);
LONG RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData, DWORD cbData);
// The default value (unnamed) of a sub-key, as text.
LONG RegSetValue(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD cbData);
LONG RegQueryValue(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, LONG* lpcbData);
LONG RegDeleteValue(HKEY hKey, LPCSTR lpValueName);
// Deletes a key without sub-keys (ERROR_ACCESS_DENIED when it has some).
LONG RegDeleteKey(HKEY hKey, LPCSTR lpSubKey);
LONG RegEnumKey(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName);

namespace vq {

// The folder holding the whole store (created on first write).
std::string registryRoot();

// Convenience readers and writers over the calls above, for code of this
// layer and its tests: a missing key or value reads as the default.
std::string readRegistryString(HKEY root, const std::string& subKey, const std::string& valueName,
                               const std::string& defaultValue = {});
bool writeRegistryString(HKEY root, const std::string& subKey, const std::string& valueName,
                         const std::string& value);
DWORD readRegistryDword(HKEY root, const std::string& subKey, const std::string& valueName, DWORD defaultValue);
bool writeRegistryDword(HKEY root, const std::string& subKey, const std::string& valueName, DWORD value);

} // namespace vq
