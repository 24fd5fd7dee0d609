#pragma once
// A scripted remote object for the client wrapper tests: it answers every
// member name except those it is told it lacks, records each call (member,
// kind and the arguments as sent, in declaration order), answers each member
// with the VARIANT scripted for it (VT_EMPTY when none) or with a server
// exception, and counts its references.
#include <map>
#include <string>
#include <vector>

#include "datacore/automation/Dispatch.h"
#include "platform/ole/Bstr.h"
#include "platform/ole/Unknown.h"
#include "platform/ole/Variant.h"
#include "platform/win32/CodePage.h"

namespace clienttest {

class RecordingServer : public IDispatch {
public:
    explicit RecordingServer(std::string name = "server") : m_name(std::move(name)) {}
    ~RecordingServer() {
        for (auto& [member, answer] : m_answers)
            VariantClear(&answer);
    }
    RecordingServer(const RecordingServer&) = delete;
    RecordingServer& operator=(const RecordingServer&) = delete;

    struct Call {
        std::string member;
        WORD flags;
        UINT cNamedArgs;
        DISPID named;
        std::string args; // "I4 3, BSTR name, DISPATCH other", argument 0 first
    };

    // The member answers with a copy of v from now on (the server keeps v).
    void answer(const std::string& member, VARIANT v) {
        VariantClear(&m_answers[member]);
        m_answers[member] = v;
    }
    // The member answers with this object, a reference added for the caller.
    void answerObject(const std::string& member, IDispatch* object) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_DISPATCH;
        v.pdispVal = object;
        if (object)
            object->AddRef();
        answer(member, v);
    }
    void raise(const std::string& member, WORD code, const char* text) { m_raises[member] = {code, text}; }
    void lack(const std::string& member) { m_lacking.push_back(member); }
    void lackEverything() { m_lacksAll = true; }

    const std::string& name() const { return m_name; }
    std::vector<Call> calls;
    ULONG refs = 1; // the test's own

    // The text form of one argument as the client sent it.
    static std::string show(const VARIANT& v) {
        switch (v.vt) {
        case VT_I2:
            return "I2 " + std::to_string(v.iVal);
        case VT_I4:
            return "I4 " + std::to_string(v.lVal);
        case VT_INT:
            return "INT " + std::to_string(v.intVal);
        case VT_BOOL:
            return "BOOL " + std::to_string(v.boolVal);
        case VT_R8: {
            std::string text = std::to_string(v.dblVal);
            text.erase(text.find_last_not_of('0') + 1);
            if (text.back() == '.')
                text.pop_back();
            return "R8 " + text;
        }
        case VT_BSTR:
            return "BSTR " + vq::bstrToUtf8(v.bstrVal);
        case VT_DISPATCH: {
            auto* server = dynamic_cast<RecordingServer*>(v.pdispVal);
            return "DISPATCH " + (server ? server->name() : std::string(v.pdispVal ? "?" : "null"));
        }
        default:
            return "vt " + std::to_string(v.vt);
        }
    }

    HRESULT QueryInterface(REFIID riid, void** p) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
            *p = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *p = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT n, LCID, DISPID* ids) override {
        std::string member = vq::utf16ToUtf8(names[0]); // a plain name, not a BSTR
        bool lacking = m_lacksAll;
        for (const std::string& m : m_lacking)
            lacking = lacking || m == member;
        if (n != 1 || lacking) {
            *ids = DISPID_UNKNOWN;
            return DISP_E_UNKNOWNNAME;
        }
        for (size_t i = 0; i < m_ids.size(); ++i)
            if (m_ids[i] == member) {
                *ids = static_cast<DISPID>(i + 1);
                return S_OK;
            }
        m_ids.push_back(member);
        *ids = static_cast<DISPID>(m_ids.size());
        return S_OK;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* dp, VARIANT* result, EXCEPINFO* info,
                   UINT*) override {
        const std::string& member = m_ids.at(static_cast<size_t>(id - 1));
        Call call{member, flags, dp->cNamedArgs, dp->cNamedArgs ? dp->rgdispidNamedArgs[0] : 0, {}};
        for (UINT i = dp->cArgs; i-- > 0;)
            call.args += (call.args.empty() ? "" : ", ") + show(dp->rgvarg[i]);
        calls.push_back(call);
        if (auto raised = m_raises.find(member); raised != m_raises.end()) {
            *info = EXCEPINFO{};
            info->wCode = raised->second.first;
            info->bstrDescription = vq::bstrFromUtf8(raised->second.second);
            return DISP_E_EXCEPTION;
        }
        if (auto scripted = m_answers.find(member); scripted != m_answers.end() && result)
            return VariantCopy(result, &scripted->second);
        return S_OK;
    }

private:
    std::string m_name;
    std::vector<std::string> m_ids; // DISPID i + 1 names m_ids[i]
    std::map<std::string, VARIANT> m_answers;
    std::map<std::string, std::pair<WORD, std::string>> m_raises;
    std::vector<std::string> m_lacking;
    bool m_lacksAll = false;
};

// A wrapper of type W holding the object with a reference of its own (empty for NULL).
template <class W> W wrap(IDispatch* object) {
    W wrapper;
    if (object)
        wrapper.SetDispatch(CDispatch(object, FALSE));
    return wrapper;
}

} // namespace clienttest
