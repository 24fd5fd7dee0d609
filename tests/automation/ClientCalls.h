#pragma once
// A table of client wrapper operations, each with the one call it must send:
// member name, kind and arguments. The same table is run against a recording
// server, an empty wrapper and a server that lacks every member.
#include <gtest/gtest.h>

#include <functional>

#include "platform/ole/OleException.h"
#include "tests/automation/RecordingServer.h"

namespace clienttest {

constexpr WORD kGet = DISPATCH_PROPERTYGET;
constexpr WORD kPut = DISPATCH_PROPERTYPUT;
constexpr WORD kMethod = DISPATCH_METHOD;

struct CallCase {
    const char* operation;
    // Runs the operation on a wrapper of target (empty for NULL); other is a
    // second object that the operation passes as an argument.
    std::function<void(IDispatch* target, RecordingServer& other)> run;
    const char* member;
    WORD flags;
    const char* args;
    VARTYPE answer = VT_EMPTY; // what the server answers (VT_DISPATCH: no object)
};

// Wraps the target in a W for the operation.
template <class W, class F> std::function<void(IDispatch*, RecordingServer&)> on(F operation) {
    return [operation](IDispatch* target, RecordingServer& other) {
        W wrapper = wrap<W>(target);
        operation(wrapper, other);
    };
}

// Each operation sends exactly its one call and keeps no reference.
inline void expectCalls(const std::vector<CallCase>& cases) {
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.operation);
        RecordingServer target("target"), other("other");
        VARIANT answer;
        VariantInit(&answer);
        answer.vt = c.answer;
        target.answer(c.member, answer);
        c.run(&target, other);
        ASSERT_EQ(target.calls.size(), 1u);
        const RecordingServer::Call& call = target.calls[0];
        EXPECT_EQ(call.member, c.member);
        EXPECT_EQ(call.flags, c.flags);
        EXPECT_EQ(call.args, c.args);
        EXPECT_EQ(call.cNamedArgs, c.flags == kPut ? 1u : 0u);
        if (c.flags == kPut) {
            EXPECT_EQ(call.named, DISPID_PROPERTYPUT);
        }
        EXPECT_TRUE(other.calls.empty());
        EXPECT_EQ(target.refs, 1u);
        EXPECT_EQ(other.refs, 1u);
    }
}

// The operation raises "QO_COM:Null Dispatch".
inline void expectNullDispatchRaised(const std::function<void()>& operation) {
    try {
        operation();
        ADD_FAILURE() << "an empty wrapper must refuse";
    } catch (COleDispatchException* e) {
        EXPECT_EQ(e->m_wCode, 2);
        EXPECT_EQ(e->m_strDescription, "QO_COM:Null Dispatch");
        e->Delete();
    }
}

// On an empty wrapper each operation raises "QO_COM:Null Dispatch" and sends nothing.
inline void expectNullDispatch(const std::vector<CallCase>& cases) {
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.operation);
        RecordingServer other("other");
        expectNullDispatchRaised([&] { c.run(nullptr, other); });
        EXPECT_TRUE(other.calls.empty());
        EXPECT_EQ(other.refs, 1u);
    }
}

// Against a server that lacks every member each operation does nothing and raises nothing.
inline void expectSilentWhenLacking(const std::vector<CallCase>& cases) {
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.operation);
        RecordingServer target("target"), other("other");
        target.lackEverything();
        EXPECT_NO_THROW(c.run(&target, other));
        EXPECT_TRUE(target.calls.empty());
        EXPECT_EQ(target.refs, 1u);
        EXPECT_EQ(other.refs, 1u);
    }
}

} // namespace clienttest
