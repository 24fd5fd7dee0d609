#include "platform/win32/Registry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/win32/FileWrite.h"

namespace fs = std::filesystem;

// An opened key. It is allocated in openOrCreate and owned by the caller until RegCloseKey. The
// predefined roots are bare numbers cast to this pointer type, so there is no object behind them.
struct HKEY__ {
    fs::path folder;
};

namespace {

const char* const kValueFile = ".values";

// Must be asked before a handle is dereferenced or deleted, because the four root values do not
// point at memory.
bool isPredefined(HKEY h)
{
    auto v = reinterpret_cast<uintptr_t>(h);
    return v >= 0x80000000u && v <= 0x80000003u;
}

const char* rootName(HKEY h)
{
    switch (reinterpret_cast<uintptr_t>(h)) {
    case 0x80000000u: return "HKEY_CLASSES_ROOT";
    case 0x80000001u: return "HKEY_CURRENT_USER";
    case 0x80000002u: return "HKEY_LOCAL_MACHINE";
    // Callers check isPredefined first, so 0x80000003 is the one value that reaches this branch.
    default: return "HKEY_USERS";
    }
}

// Gives no folder for a null handle only. The folder returned need not exist on disk yet, for
// instance a root that nothing has been written to.
std::optional<fs::path> folderOf(HKEY h)
{
    if (!h)
        return std::nullopt;
    if (isPredefined(h))
        return fs::path(vq::registryRoot()) / rootName(h);
    return h->folder;
}

// Leaves bytes outside A to Z alone, so the result does not depend on the locale and multi-byte
// characters stay intact.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

// Percent-escapes the bytes in `special` (and every control byte).
std::string escape(const std::string& s, const char* special)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: with a signed char, bytes from 0x80 up would count as control
    // bytes and give a negative index into the hex table.
    for (unsigned char c : s) {
        // '%' is itself escaped so that unescape can tell an escape from literal text: "5%"
        // becomes "5%25", and a tab becomes "%09".
        if (c < 0x20 || c == '%' || std::strchr(special, static_cast<char>(c))) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Value of a hex digit in either case, or -1 for another character, which callers use to detect
// malformed input.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = lowerAscii(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string unescape(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A '%' without two hex digits after it is kept as it stands. For "%2E" the test at i = 0
        // is 2 < 3, so an escape at the very end is still decoded.
        if (s[i] == '%' && i + 2 < s.size() && hexDigit(s[i + 1]) >= 0 && hexDigit(s[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// A key name as a folder name: '/' cannot stand in a file name, and a leading
// '.' would hide the folder or clash with the value file.
std::string folderName(const std::string& keyName)
{
    // "a/b" becomes "a%2Fb" and ".values" becomes "%2Evalues". A key called ".." turns into
    // "%2E.", an ordinary folder name instead of the parent folder.
    std::string out = escape(keyName, "/");
    if (!out.empty() && out[0] == '.')
        out = "%2E" + out.substr(1);
    return out;
}

// Empty parts are dropped, so leading, trailing and doubled backslashes do not matter: "\A\\B\"
// gives A and B. A null or empty path gives an empty list, which resolve takes as the key itself.
std::vector<std::string> splitKeyPath(LPCSTR subKey)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char* p = subKey ? subKey : ""; *p; ++p) {
        if (*p == '\\') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += *p;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

// Scans the folder instead of testing for one path, because the name on disk may differ in case
// and is escaped. The path returned keeps the spelling on disk. A folder that is missing or
// unreadable counts as having no such child.
std::optional<fs::path> findChild(const fs::path& folder, const std::string& name)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return std::nullopt;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_directory(ec) && equalNoCase(unescape(entry.path().filename().string()), name))
            return entry.path();
    }
    return std::nullopt;
}

// Walks the sub-key path below a folder; with create set, missing keys are made.
LONG resolve(HKEY hKey, LPCSTR subKey, bool create, fs::path& result, bool* created = nullptr)
{
    auto base = folderOf(hKey);
    if (!base)
        return ERROR_INVALID_HANDLE;
    fs::path folder = *base;
    // Set before the walk, so it stays false when the path is empty or each part already exists.
    if (created)
        *created = false;
    // With an empty path the loop does not run and the base folder is returned without a check
    // that it exists.
    for (const std::string& part : splitKeyPath(subKey)) {
        if (auto child = findChild(folder, part)) {
            folder = *child;
            continue;
        }
        if (!create)
            return ERROR_FILE_NOT_FOUND;
        std::error_code ec;
        // A new key keeps the case the caller gave. create_directories also makes the root folders
        // above it on first use. If a later part fails, the folders made so far remain.
        folder /= folderName(part);
        fs::create_directories(folder, ec);
        if (ec)
            return ERROR_ACCESS_DENIED;
        if (created)
            *created = true;
    }
    result = folder;
    return ERROR_SUCCESS;
}

// One value in memory. A REG_DWORD holds the four bytes of the number in the machine's own order,
// just as callers pass them in.
struct Value {
    std::string name;
    DWORD type = REG_NONE;
    std::string bytes; // text values without their terminating NUL
};

std::string toHex(const std::string& bytes)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

// Stops at the first pair that is not hex and ignores an odd last digit, so damaged data gives a
// shorter value and not an error: "0aFF7" gives the two bytes 0x0A and 0xFF.
std::string fromHex(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0)
            break;
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

// REG_MULTI_SZ is left out on purpose of its format: it contains NULs between its strings, so it
// goes through the hex form with its bytes unchanged.
bool isText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

// One value per line: escaped name, type number, data (text escaped, a DWORD
// in decimal, anything else in hex), separated by tabs.
std::vector<Value> readValues(const fs::path& folder)
{
    std::vector<Value> values;
    // If the file is missing, the first getline fails and the key simply has no values.
    std::ifstream in(folder / kValueFile, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // A carriage return inside a name or a text is stored as "%0D", so a raw one at the end
        // can only belong to the line ending.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t t1 = line.find('\t');
        size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
        // A line without two tabs is skipped, and therefore disappears at the next write of this
        // key.
        if (t2 == std::string::npos)
            continue;
        Value v;
        v.name = unescape(line.substr(0, t1));
        v.type = static_cast<DWORD>(std::strtoul(line.substr(t1 + 1, t2 - t1 - 1).c_str(), nullptr, 10));
        std::string data = line.substr(t2 + 1);
        if (isText(v.type)) {
            v.bytes = unescape(data);
        } else if (v.type == REG_DWORD) {
            // The line "Width", 4, "640" gives the four bytes of the number 640, so a query can
            // copy them straight into the caller's DWORD.
            DWORD d = static_cast<DWORD>(std::strtoul(data.c_str(), nullptr, 10));
            v.bytes.assign(reinterpret_cast<const char*>(&d), sizeof d);
        } else {
            v.bytes = fromHex(data);
        }
        values.push_back(std::move(v));
    }
    return values;
}

LONG writeValues(const fs::path& folder, const std::vector<Value>& values)
{
    std::ostringstream out;
    for (const Value& v : values) {
        out << escape(v.name, "\t") << '\t' << v.type << '\t';
        if (isText(v.type)) {
            out << escape(v.bytes, "\t");
        } else if (v.type == REG_DWORD && v.bytes.size() == sizeof(DWORD)) {
            DWORD d;
            std::memcpy(&d, v.bytes.data(), sizeof d);
            out << d;
        } else {
            out << toHex(v.bytes);
        }
        out << '\n';
    }
    return vq::writeFileAtomically((folder / kValueFile).string(), out.str()) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

// A null name means the same as an empty one, the default value of the key. The iterator points
// into the caller's list and is invalid once that list grows.
std::vector<Value>::iterator findValue(std::vector<Value>& values, LPCSTR name)
{
    std::string n = name ? name : "";
    return std::find_if(values.begin(), values.end(), [&](const Value& v) { return equalNoCase(v.name, n); });
}

LONG openOrCreate(HKEY hKey, LPCSTR subKey, bool create, PHKEY phkResult, LPDWORD disposition)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    fs::path folder;
    bool created = false;
    // The output handle is already null here, so a failed call does not leave the caller with an
    // old one.
    LONG rc = resolve(hKey, subKey, create, folder, &created);
    if (rc != ERROR_SUCCESS)
        return rc;
    *phkResult = new HKEY__{folder};
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

} // namespace

// Reads the environment on each call, so a change affects later uses of the predefined roots,
// while handles already open keep their folder. With HOME=/home/u and no XDG_CONFIG_HOME the
// result is /home/u/.config/vq-registry.
std::string vq::registryRoot()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    // A relative path is ignored, since it would make the store depend on the current directory.
    if (config && *config == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home && *home ? home : "/tmp") / ".config";
    }
    return (base / "vq-registry").string();
}

// The options and the access mask are ignored: a key opened with KEY_READ can also be written
// through.
LONG RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult)
{
    return openOrCreate(hKey, lpSubKey, false, phkResult, nullptr);
}

// Class, options, access mask and security attributes are ignored. An existing key is opened, and
// the disposition tells the two cases apart.
LONG RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM, void*, PHKEY phkResult,
                    LPDWORD lpdwDisposition)
{
    return openOrCreate(hKey, lpSubKey, true, phkResult, lpdwDisposition);
}

LONG RegOpenKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) { return RegOpenKeyEx(hKey, lpSubKey, 0, KEY_ALL_ACCESS, phkResult); }

LONG RegCreateKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult)
{
    return RegCreateKeyEx(hKey, lpSubKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, phkResult, nullptr);
}

LONG RegCloseKey(HKEY hKey)
{
    if (!hKey)
        return ERROR_INVALID_HANDLE;
    // Closing a predefined root does nothing and succeeds. Any other handle is deleted and must
    // not be used again.
    if (!isPredefined(hKey))
        delete hKey;
    return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    auto folder = folderOf(hKey);
    if (!folder)
        return ERROR_INVALID_HANDLE;
    if (lpData && !lpcbData)
        return ERROR_INVALID_PARAMETER;
    std::vector<Value> values = readValues(*folder);
    auto it = findValue(values, lpValueName);
    if (it == values.end())
        return ERROR_FILE_NOT_FOUND;
    std::string bytes = it->bytes;
    // Puts back the NUL that is not stored, so the text "640" needs a buffer of 4 bytes.
    if (isText(it->type))
        bytes += '\0';
    // The type is reported even when the buffer then proves too small.
    if (lpType)
        *lpType = it->type;
    DWORD needed = static_cast<DWORD>(bytes.size());
    // lpData is null as well here, because data without a size was refused above. Such a call only
    // tests that the value exists or asks for its type.
    if (!lpcbData)
        return ERROR_SUCCESS;
    if (lpData) {
        if (*lpcbData < needed) {
            *lpcbData = needed;
            return ERROR_MORE_DATA;
        }
        std::memcpy(lpData, bytes.data(), needed);
    }
    *lpcbData = needed;
    return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData)
{
    auto folder = folderOf(hKey);
    if (!folder)
        return ERROR_INVALID_HANDLE;
    if (!lpData && cbData)
        return ERROR_INVALID_PARAMETER;
    std::error_code ec;
    // The folder may not exist yet when the handle is a predefined root. An error here is not
    // examined, as writeValues then fails and reports it.
    fs::create_directories(*folder, ec);
    // A null pointer with a count of 0 is allowed and gives an empty value. The empty literal
    // stands in because a std::string must not be built from a null pointer.
    std::string bytes(reinterpret_cast<const char*>(lpData ? lpData : reinterpret_cast<const BYTE*>("")), cbData);
    if (isText(dwType)) {
        // The text ends at its first NUL, which callers usually count in cbData.
        size_t nul = bytes.find('\0');
        if (nul != std::string::npos)
            bytes.resize(nul);
    }
    std::vector<Value> values = readValues(*folder);
    auto it = findValue(values, lpValueName);
    // An existing value keeps its place and the spelling of its name, and only its type and data
    // change.
    if (it == values.end())
        values.push_back({lpValueName ? lpValueName : "", dwType, bytes});
    else
        *it = {it->name, dwType, bytes};
    return writeValues(*folder, values);
}

// Creates the sub-key if needed. The byte count passed by the caller is ignored and the length is
// measured up to the NUL.
LONG RegSetValue(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD)
{
    if (dwType != REG_SZ || !lpData)
        return ERROR_INVALID_PARAMETER;
    HKEY key = nullptr;
    LONG rc = RegCreateKey(hKey, lpSubKey, &key);
    if (rc != ERROR_SUCCESS)
        return rc;
    rc = RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpData),
                       static_cast<DWORD>(std::strlen(lpData) + 1));
    RegCloseKey(key);
    return rc;
}

LONG RegQueryValue(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, LONG* lpcbData)
{
    HKEY key = nullptr;
    LONG rc = RegOpenKey(hKey, lpSubKey, &key);
    if (rc != ERROR_SUCCESS)
        return rc;
    // The caller's size is a LONG while RegQueryValueEx works on a DWORD, hence the local copy. It
    // is written back after failures too, so the caller learns the size needed with
    // ERROR_MORE_DATA.
    DWORD size = lpcbData ? static_cast<DWORD>(*lpcbData) : 0;
    rc = RegQueryValueEx(key, nullptr, nullptr, nullptr, reinterpret_cast<LPBYTE>(lpData), lpcbData ? &size : nullptr);
    if (lpcbData)
        *lpcbData = static_cast<LONG>(size);
    RegCloseKey(key);
    return rc;
}

LONG RegDeleteValue(HKEY hKey, LPCSTR lpValueName)
{
    auto folder = folderOf(hKey);
    if (!folder)
        return ERROR_INVALID_HANDLE;
    std::vector<Value> values = readValues(*folder);
    auto it = findValue(values, lpValueName);
    if (it == values.end())
        return ERROR_FILE_NOT_FOUND;
    values.erase(it);
    return writeValues(*folder, values);
}

LONG RegDeleteKey(HKEY hKey, LPCSTR lpSubKey)
{
    // An empty path would resolve to the folder of hKey itself, so it is refused before the
    // removal below can reach it.
    if (splitKeyPath(lpSubKey).empty())
        return ERROR_ACCESS_DENIED;
    fs::path folder;
    LONG rc = resolve(hKey, lpSubKey, false, folder);
    if (rc != ERROR_SUCCESS)
        return rc;
    std::error_code ec;
    // Only folders count as sub-keys. The value file does not prevent deletion and goes with the
    // folder.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_directory(ec))
            return ERROR_ACCESS_DENIED;
    fs::remove_all(folder, ec);
    return ec ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
}

// Lists the folders anew on each call, so adding or deleting a key during an enumeration shifts
// the indexes. A folder that does not exist gives ERROR_NO_MORE_ITEMS at once.
LONG RegEnumKey(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName)
{
    auto folder = folderOf(hKey);
    if (!folder)
        return ERROR_INVALID_HANDLE;
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(*folder, ec))
        if (entry.is_directory(ec))
            names.push_back(unescape(entry.path().filename().string()));
    // Directory order is unspecified, so sorting is what gives an index its meaning. The order is
    // by bytes, with "B" before "a".
    std::sort(names.begin(), names.end());
    if (dwIndex >= names.size())
        return ERROR_NO_MORE_ITEMS;
    const std::string& name = names[dwIndex];
    // The size must leave room for the NUL: a name of 5 bytes needs at least 6. Nothing is copied
    // otherwise.
    if (!lpName || cchName <= name.size())
        return ERROR_MORE_DATA;
    std::memcpy(lpName, name.c_str(), name.size() + 1);
    return ERROR_SUCCESS;
}

std::string vq::readRegistryString(HKEY root, const std::string& subKey, const std::string& valueName,
                                   const std::string& defaultValue)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return defaultValue;
    DWORD type = 0, size = 0;
    std::string result = defaultValue;
    // The first call fetches type and size, the second the data. A value that is not text gives
    // the default instead of raw bytes.
    if (RegQueryValueEx(key, valueName.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS && isText(type)) {
        std::string buffer(size, '\0');
        if (RegQueryValueEx(key, valueName.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &size) ==
            ERROR_SUCCESS)
            result = buffer.substr(0, buffer.find('\0'));
    }
    RegCloseKey(key);
    return result;
}

bool vq::writeRegistryString(HKEY root, const std::string& subKey, const std::string& valueName,
                             const std::string& value)
{
    HKEY key = nullptr;
    if (RegCreateKey(root, subKey.c_str(), &key) != ERROR_SUCCESS)
        return false;
    // The count includes the terminating NUL. RegSetValueEx cuts at the first NUL, so text after
    // an embedded one is not stored.
    LONG rc = RegSetValueEx(key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

DWORD vq::readRegistryDword(HKEY root, const std::string& subKey, const std::string& valueName, DWORD defaultValue)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return defaultValue;
    DWORD type = 0, value = 0, size = sizeof value;
    LONG rc = RegQueryValueEx(key, valueName.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(key);
    // The type and size must both match. A longer value already fails with ERROR_MORE_DATA, and a
    // shorter one is caught by the size test, so a partly filled number is not returned.
    return rc == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value ? value : defaultValue;
}

// False means that the key could not be created or that its value file could not be written.
bool vq::writeRegistryDword(HKEY root, const std::string& subKey, const std::string& valueName, DWORD value)
{
    HKEY key = nullptr;
    if (RegCreateKey(root, subKey.c_str(), &key) != ERROR_SUCCESS)
        return false;
    LONG rc = RegSetValueEx(key, valueName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}
