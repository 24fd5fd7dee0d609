#pragma once
// Calls by member name on the pre/post tool's objects, as its clients make
// them, for the tests of the stand-in.
#include <functional>
#include <string>

#include "datacore/automation/QoCOMObject.h"
#include "platform/ole/OleException.h"
#include "platform/win32/Process.h"

namespace vqtest {

// One of the tool's objects, held with one reference.
class ToolObject : public CQoCOMObject {
public:
    ToolObject() = default;
    // Takes over the reference of a returned object.
    explicit ToolObject(IDispatch* object) { m_dispatch.AttachDispatch(object); }

    bool isNull() const { return m_dispatch.m_lpDispatch == nullptr; }
    IDispatch* dispatch() const { return m_dispatch.m_lpDispatch; }
    bool create(const char* progId) { return m_dispatch.CreateDispatch(progId) != FALSE; }

    std::string text(const char* member, std::initializer_list<vq::DispArg> args = {}) const {
        return vq::callByName(*this, &CDispatch::GetPropertyString, member, args).str();
    }
    LONG count(const char* member, std::initializer_list<vq::DispArg> args = {}) const {
        return vq::callByName(*this, &CDispatch::GetPropertyI4, member, args);
    }
    double number(const char* member, std::initializer_list<vq::DispArg> args = {}) const {
        return vq::callByName(*this, &CDispatch::GetPropertyR8, member, args);
    }
    BOOL flag(const char* member, std::initializer_list<vq::DispArg> args = {}) const {
        return vq::callByName(*this, &CDispatch::GetPropertyBool, member, args);
    }
    ToolObject object(const char* member, std::initializer_list<vq::DispArg> args = {}) const {
        return ToolObject(vq::callByName(*this, &CDispatch::GetPropertyDispatch, member, args));
    }
    ToolObject callObject(const char* member, std::initializer_list<vq::DispArg> args = {}) const {
        return ToolObject(vq::callByName(*this, &CDispatch::CallMethodDispatch, member, args));
    }
    BOOL callFlag(const char* member, std::initializer_list<vq::DispArg> args = {}) const {
        return vq::callByName(*this, &CDispatch::CallMethodBool, member, args);
    }
    LONG callCount(const char* member, std::initializer_list<vq::DispArg> args = {}) const {
        return vq::callByName(*this, &CDispatch::CallMethodI4, member, args);
    }
    void call(const char* member, std::initializer_list<vq::DispArg> args = {}) const {
        CDispParams params(static_cast<int>(args.size()));
        vq::setArgs(params, args);
        GetDispatch().CallMethod(member, &params);
    }
    // A property put: the value is the last argument.
    void put(const char* member, std::initializer_list<vq::DispArg> args) const {
        CDispParams params(static_cast<int>(args.size()));
        vq::setArgs(params, args);
        GetDispatch().PutProperty(member, &params);
    }
};

// Ends the companion process an application object belongs to, as the application's clients do.
inline void endProcessOf(const ToolObject& app) {
    HANDLE process =
        OpenProcess(PROCESS_ALL_ACCESS, FALSE, static_cast<DWORD>(app.callCount("GetProcessID")));
    TerminateProcess(process, 0);
    CloseHandle(process);
}

// The description of the automation error a call raises ("" when it raises none).
inline std::string errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (COleDispatchException* e) {
        std::string text = e->m_strDescription.str();
        e->Delete();
        return text.empty() ? "(no description)" : text;
    }
    return {};
}

} // namespace vqtest
