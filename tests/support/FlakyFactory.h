#pragma once
// A class factory that serves one ProgID for the lifetime of the object and
// fails its first attempts (or every one, without an application object), so
// that a client's start-up retries can be counted. The ProgID's earlier
// registration comes back afterwards.
#include <string>

#include "platform/ole/ClassRegistry.h"
#include "platform/ole/Unknown.h"

namespace vqtest {

class FlakyFactory : public IClassFactory {
public:
    FlakyFactory(int failures, IDispatch* app, std::string progId = "VQN.Application")
        : m_failures(failures), m_app(app), m_progId(std::move(progId)) {
        CLSID real;
        std::u16string wide(m_progId.begin(), m_progId.end());
        m_hadReal = SUCCEEDED(CLSIDFromProgID(wide.c_str(), &real));
        m_real = real;
        CoRegisterClassObject(kClassId, this, CLSCTX_ALL, REGCLS_MULTIPLEUSE, &m_cookie);
        vq::registerProgId(m_progId.c_str(), kClassId);
    }
    ~FlakyFactory() {
        CoRevokeClassObject(m_cookie);
        if (m_hadReal)
            vq::registerProgId(m_progId.c_str(), m_real);
        else
            vq::unregisterProgId(m_progId.c_str());
    }
    FlakyFactory(const FlakyFactory&) = delete;
    FlakyFactory& operator=(const FlakyFactory&) = delete;

    HRESULT QueryInterface(REFIID riid, void** p) override {
        *p = IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory) ? this : nullptr;
        return *p ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown*, REFIID riid, void** p) override {
        ++attempts;
        *p = nullptr;
        if (attempts <= m_failures || !m_app)
            return E_FAIL;
        return m_app->QueryInterface(riid, p);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

    int attempts = 0;

private:
    static constexpr CLSID kClassId = {0x0B1E55ED, 0x1234, 0x4321, {1, 2, 3, 4, 5, 6, 7, 8}};
    int m_failures;
    IDispatch* m_app;
    std::string m_progId;
    bool m_hadReal = false;
    CLSID m_real{};
    DWORD m_cookie = 0;
};

} // namespace vqtest
