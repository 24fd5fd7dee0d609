#pragma once
// A forwarding proxy for failure tests: registered under a ProgID for the
// lifetime of a ProxyFactory, it creates the real server, wraps every object
// the server hands out, counts the calls per member name, and makes the k-th
// call of a member answer a null object or FALSE, or raise a server
// exception, instead of reaching the server. Objects passed back to
// the server as arguments are unwrapped first.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ole/Bstr.h"
#include "platform/ole/ClassRegistry.h"
#include "platform/ole/Unknown.h"
#include "platform/ole/Variant.h"
#include "platform/win32/CodePage.h"

namespace vqtest {

class FailingProxy;

struct ProxyRules {
    enum class Failure { Null, False, Raise };
    std::map<std::string, int> calls; // per member name, every object together
    std::map<std::string, std::pair<int, Failure>> failures;

    // The k-th call (1-based) of the member fails that way.
    void fail(const std::string& member, int k, Failure how) { failures[member] = {k, how}; }

    // The first call of the member once the other member has been called k times fails that way: a
    // failure at a later stage of a run, whatever the number of calls before it.
    struct Later {
        std::string after;
        int k;
        Failure how;
    };
    std::map<std::string, Later> later;
    void failAfter(const std::string& member, const std::string& after, int k, Failure how) {
        later[member] = {after, k, how};
    }

    // Calls of every member together.
    int64_t total() const {
        int64_t n = 0;
        for (const auto& [member, k] : calls)
            n += k;
        return n;
    }

    // Whether this call (already counted) fails, and how.
    bool failsNow(const std::string& member, int k, Failure& how) {
        if (auto f = failures.find(member); f != failures.end() && f->second.first == k) {
            how = f->second.second;
            return true;
        }
        if (auto l = later.find(member); l != later.end() && calls[l->second.after] >= l->second.k) {
            how = l->second.how;
            later.erase(l);
            return true;
        }
        return false;
    }
};

class FailingProxy final : public IDispatch {
public:
    FailingProxy(IDispatch* inner, std::shared_ptr<ProxyRules> rules)
        : m_inner(inner), m_rules(std::move(rules)) {
        m_inner->AddRef();
    }
    FailingProxy(const FailingProxy&) = delete;
    FailingProxy& operator=(const FailingProxy&) = delete;

    IDispatch* inner() const { return m_inner; }

    HRESULT QueryInterface(REFIID riid, void** p) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
            *p = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        return m_inner->QueryInterface(riid, p);
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT GetTypeInfoCount(UINT* n) override { return m_inner->GetTypeInfoCount(n); }
    HRESULT GetTypeInfo(UINT i, LCID l, ITypeInfo** t) override { return m_inner->GetTypeInfo(i, l, t); }
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT n, LCID lcid, DISPID* ids) override {
        HRESULT hr = m_inner->GetIDsOfNames(riid, names, n, lcid, ids);
        if (SUCCEEDED(hr) && n >= 1)
            m_names[ids[0]] = vq::utf16ToUtf8(names[0]);
        return hr;
    }
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* dp, VARIANT* result,
                   EXCEPINFO* info, UINT* argErr) override {
        static const std::string unnamed;
        const auto named = m_names.find(id);
        const std::string& member = named != m_names.end() ? named->second : unnamed;
        const int k = ++m_rules->calls[member];
        if (ProxyRules::Failure how{}; m_rules->failsNow(member, k, how)) {
            if (how == ProxyRules::Failure::Raise) {
                if (info) {
                    *info = EXCEPINFO{};
                    info->wCode = 2;
                    info->bstrDescription = vq::bstrFromUtf8("injected failure of " + member);
                }
                return DISP_E_EXCEPTION;
            }
            if (result) {
                VariantInit(result);
                if (how == ProxyRules::Failure::Null) {
                    result->vt = VT_DISPATCH;
                    result->pdispVal = nullptr;
                } else {
                    result->vt = VT_BOOL;
                    result->boolVal = VARIANT_FALSE;
                }
            }
            return S_OK;
        }
        // The server sees its own objects among the arguments.
        std::vector<VARIANT> args(dp ? dp->rgvarg : nullptr, dp ? dp->rgvarg + dp->cArgs : nullptr);
        for (VARIANT& a : args)
            if (a.vt == VT_DISPATCH && a.pdispVal)
                if (auto* proxy = dynamic_cast<FailingProxy*>(a.pdispVal))
                    a.pdispVal = proxy->inner();
        DISPPARAMS forwarded{};
        if (dp) {
            forwarded = *dp;
            forwarded.rgvarg = args.empty() ? nullptr : args.data();
        }
        HRESULT hr = m_inner->Invoke(id, riid, lcid, flags, dp ? &forwarded : nullptr, result, info, argErr);
        if (SUCCEEDED(hr) && result && result->vt == VT_DISPATCH && result->pdispVal) {
            IDispatch* real = result->pdispVal;
            result->pdispVal = new FailingProxy(real, m_rules);
            real->Release();
        }
        return hr;
    }

private:
    ~FailingProxy() { m_inner->Release(); }

    IDispatch* m_inner;
    std::shared_ptr<ProxyRules> m_rules;
    std::map<DISPID, std::string> m_names;
    ULONG m_refs = 1;
};

// Serves the ProgID through proxies for its lifetime; the real registration comes back afterwards.
// Factories alive at the same time need class ids of their own.
class ProxyFactory : public IClassFactory {
public:
    explicit ProxyFactory(std::string progId, const CLSID& ownId = kClassId)
        : rules(std::make_shared<ProxyRules>()), m_progId(std::move(progId)) {
        std::u16string wide(m_progId.begin(), m_progId.end());
        CLSIDFromProgID(wide.c_str(), &m_real);
        CoRegisterClassObject(ownId, this, CLSCTX_ALL, REGCLS_MULTIPLEUSE, &m_cookie);
        vq::registerProgId(m_progId, ownId);
    }
    ~ProxyFactory() {
        CoRevokeClassObject(m_cookie);
        vq::registerProgId(m_progId, m_real);
    }
    ProxyFactory(const ProxyFactory&) = delete;
    ProxyFactory& operator=(const ProxyFactory&) = delete;

    HRESULT QueryInterface(REFIID riid, void** p) override {
        *p = IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory) ? this : nullptr;
        return *p ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown*, REFIID riid, void** p) override {
        *p = nullptr;
        IDispatch* real = nullptr;
        HRESULT hr =
            CoCreateInstance(m_real, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&real));
        if (FAILED(hr) || !real)
            return FAILED(hr) ? hr : E_FAIL;
        auto* proxy = new FailingProxy(real, rules);
        real->Release();
        hr = proxy->QueryInterface(riid, p);
        proxy->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

    std::shared_ptr<ProxyRules> rules;

private:
    static constexpr CLSID kClassId = {0x0FA11ED0, 0x4321, 0x1234, {8, 7, 6, 5, 4, 3, 2, 1}};
    std::string m_progId;
    CLSID m_real{};
    DWORD m_cookie = 0;
};

} // namespace vqtest
