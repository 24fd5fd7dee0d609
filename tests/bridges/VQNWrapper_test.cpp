// The solver's clients against recording servers, for what the stand-in
// never provokes: failed starts on the virtual clock, a solver that refuses,
// missing objects, and the exact calls and argument types sent.
#include "bridges/VQNWrapper.h"

#include <gtest/gtest.h>

#include "bridges/QoCOM_TrimDB.h"
#include "bridges/VQNModelProject.h"
#include "bridges/VQNResultData.h"
#include "bridges/VQNSEAData.h"
#include "bridges/VQNUserData.h"
#include "datacore/automation/QoCOM_Func.h"
#include "datacore/model/QoSubsystemTable.h"
#include "platform/mfc/List.h"
#include "platform/mfc/MessageBox.h"
#include "platform/ole/ClassRegistry.h"
#include "platform/win32/Clock.h"
#include "tests/bridges/AttachedWrapper.h"
#include "tests/automation/RecordingServer.h"
#include "tests/ole/VariantTesting.h"
#include "tests/support/FlakyFactory.h"
#include "tests/support/MessageBoxRecorder.h"

using clienttest::RecordingServer;
using clienttest::wrap;
using vqtest::FlakyFactory;

namespace {

using testvar::i4;
using testvar::r8;
// Automation's true is VARIANT_TRUE, which is -1 and not 1; the recorded calls below therefore
// print it as "BOOL -1".
VARIANT boolean(bool x) {
    return testvar::boolean(x ? VARIANT_TRUE : VARIANT_FALSE);
}

// The members called, in order, with their arguments: "Member(I4 1, BSTR x)".
std::vector<std::string> callsOf(const RecordingServer& s) {
    std::vector<std::string> out;
    for (const RecordingServer::Call& c : s.calls)
        out.push_back(c.member + "(" + c.args + ")");
    return out;
}

using AttachedVQN = vqtest::Attached<CVQNWrapper>;

// Runs the operation and requires an automation exception with this code and description. MFC
// throws these by pointer, so the handler must call Delete. An exception of another type is not
// caught here and fails the test through the framework.
template <class F> void expectDispatchError(F operation, WORD code, const char* text) {
    try {
        operation();
        ADD_FAILURE() << "no exception, expected " << text;
    } catch (COleDispatchException* e) {
        EXPECT_EQ(e->m_wCode, code);
        EXPECT_EQ(e->m_strDescription, text);
        e->Delete();
    }
}

using RecordedBoxes = vqtest::MessageBoxRecorder;

} // namespace

// A wait of 5000 ms follows each failed attempt, the last one included: ten failures give 10 x
// 5000 = 50000 ms, two failures before a success give 10000, and an immediate start gives 0. The
// virtual clock counts these waits without the test having to sit through them.
TEST(VQNWrapper, CreateTriesTenTimesFiveSecondsApartWithoutPumping) {
    struct Case {
        int failures;
        bool started;
        int attempts;
        uint64_t waitedMs;
    };
    for (Case c : {Case{100, false, 10, 50000}, Case{2, true, 3, 10000}, Case{0, true, 1, 0}}) {
        RecordingServer app("app");
        app.answerObject("ProjectFile", nullptr); // started without a project
        FlakyFactory factory(c.failures, &app);
        vq::ScopedVirtualClock clock;
        CVQNWrapper vqn;
        EXPECT_EQ(vqn.Create(), c.started ? TRUE : FALSE);
        EXPECT_EQ(factory.attempts, c.attempts);
        EXPECT_EQ(clock.monotonicMs(), c.waitedMs);
        EXPECT_EQ(vqn.IsConnected(), c.started ? TRUE : FALSE);
        // A successful start reads the project once, and getting none does not undo the
        // connection. After ten failures the app has not been called at all.
        EXPECT_EQ(callsOf(app),
                  c.started ? std::vector<std::string>{"ProjectFile()"} : std::vector<std::string>{});
        vqn.ReleaseAll();
    }
}

// Create on a client that already holds an application returns TRUE at once: the app records no
// call and the clock stays at 0, so no start was tried and waited for.
TEST(VQNWrapper, ACreatedClientCallsNothingToCreateAgain) {
    RecordingServer app("app");
    AttachedVQN vqn;
    vqn.attach(&app, nullptr);
    vq::ScopedVirtualClock clock;
    EXPECT_TRUE(vqn.Create());
    EXPECT_TRUE(app.calls.empty());
    EXPECT_EQ(clock.monotonicMs(), 0u);
}

TEST(VQNWrapper, AnOpenTheSolverRefusesKeepsTheProjectHeld) {
    RecordingServer app("app"), project("project"), other("other");
    app.answer("OpenProjectFile", boolean(false));
    app.answerObject("ProjectFile", &other);
    AttachedVQN vqn;
    vqn.attach(&app, &project);
    EXPECT_FALSE(vqn.OpenProjectFile("/x/y.vqn"));
    EXPECT_EQ(vqn.project(), &project);
    // The exact list matters: after a refusal ProjectFile is not read, so "other" cannot replace
    // the project already held.
    EXPECT_EQ(callsOf(app), std::vector<std::string>{"OpenProjectFile(BSTR /x/y.vqn)"});
    app.answer("OpenProjectFile", boolean(true));
    EXPECT_TRUE(vqn.OpenProjectFile("/x/z.vqn"));
    EXPECT_EQ(vqn.project(), &other);
    // Success is judged by the project object too. When the solver says TRUE but hands out none,
    // the call returns FALSE and the earlier project is dropped, unlike after a refusal.
    app.answerObject("ProjectFile", nullptr);
    EXPECT_FALSE(vqn.OpenProjectFile("/x/z.vqn")) << "a solver that reports success without a project";
    EXPECT_FALSE(vqn.HasProject());
}

TEST(VQNWrapper, IndexGuardsCallNothing) {
    RecordingServer copy("copy"); // first: the project's script holds a reference to it until the end
    RecordingServer app("app"), project("project");
    // With three models the valid indexes are 0 to 2, so both 3 and -1 have to be turned away.
    project.answer("ModelProjectCount", i4(3));
    project.answerObject("CopyModelProject", &copy);
    AttachedVQN vqn;
    vqn.attach(&app, &project);
    // Index 0 is in range but still refused for removal, while CopyModelProject accepts the same 0
    // further down.
    EXPECT_FALSE(vqn.RemoveModelProject(0));
    EXPECT_FALSE(vqn.RemoveModelProject(3));
    EXPECT_FALSE(vqn.CopyModelProject(-1, "VQ", TRUE, FALSE));
    EXPECT_FALSE(vqn.CopyModelProject(3, "VQ", TRUE, FALSE));
    EXPECT_FALSE(vqn.UpdateASEAData(3, FALSE));
    EXPECT_FALSE(vqn.UpdateHSEAData(-1, TRUE, FALSE));
    // A guard may ask for the count, or reject an index without asking; what must not appear is a
    // call that changes the project.
    for (const std::string& call : callsOf(project))
        EXPECT_EQ(call, "ModelProjectCount()");
    project.calls.clear();
    EXPECT_TRUE(vqn.RemoveModelProject(2));
    EXPECT_TRUE(vqn.CopyModelProject(0, "FULLMASK", TRUE, FALSE));
    EXPECT_TRUE(vqn.UpdateHSEAData(1, FALSE, FALSE));
    // The count is asked afresh before each accepted call, so a removal or a copy cannot leave the
    // guard with an old limit. The last flag of CopyModelProject and of UpdateHSEAData stays in
    // the client and is not sent.
    EXPECT_EQ(callsOf(project), (std::vector<std::string>{
                                    "ModelProjectCount()", "RemoveModelProject(I4 2)", "ModelProjectCount()",
                                    "CopyModelProject(I4 0, BSTR FULLMASK, BOOL -1)", "ModelProjectCount()",
                                    "UpdateHSEAData(I4 1, BOOL 0)"}));
}

TEST(VQNWrapper, TheWorksheetListAndTheFlagsGoAsTheirTypes) {
    RecordingServer app("app"), project("project");
    AttachedVQN vqn;
    vqn.attach(&app, &project);
    CQoArray<int> none, two;
    two.Add(0);
    two.Add(3);
    // An empty list and a null pointer differ: the empty list still goes out as an array, while
    // null leaves the argument away altogether. The client also swaps the order, sending the path
    // before the number.
    vqn.ImportVQNRBFromFile(1, "m.vqnrb", &none);
    vqn.ImportVQNRBFromFile(1, "m.vqnrb", &two);
    vqn.ImportVQNRBFromFile(2, "m.vqnrb", nullptr);
    // The flag is not converted by "non-zero is true": 2 goes out as BOOL 0 and 1 as BOOL -1.
    vqn.ImportInputPowerFile("p.txt", 0, 2);
    vqn.ImportInputPowerFile("p.txt", 0, 1);
    // The recorder shows an array by its variant type only, so the empty list and the list of two
    // give the same text.
    const std::string array = "vt " + std::to_string(VT_ARRAY | VT_I4);
    EXPECT_EQ(callsOf(project),
              (std::vector<std::string>{"ImportVQNRBFromFile(BSTR m.vqnrb, I4 1, " + array + ")",
                                        "ImportVQNRBFromFile(BSTR m.vqnrb, I4 1, " + array + ")",
                                        "ImportVQNRBFromFile(BSTR m.vqnrb, I4 2)",
                                        "ImportInputPowerFile(BSTR p.txt, I4 0, BOOL 0)",
                                        "ImportInputPowerFile(BSTR p.txt, I4 0, BOOL -1)"}));
}

TEST(VQNWrapper, WithoutTheSolverNothingIsCalledAndMissingObjectsAreReported) {
    // A client that was never connected answers in two ways. Calls with a success flag, a pointer
    // or no result return FALSE, null or nothing; those that must deliver a value throw, with code
    // 2 for a missing project and code 1 for a missing application.
    CVQNWrapper never;
    never.Terminate(0);
    EXPECT_FALSE(never.IsConnected());
    EXPECT_FALSE(never.Save());
    EXPECT_FALSE(never.SaveAs("x"));
    EXPECT_EQ(never.GetProjectFile(), nullptr);
    never.UpdateSelfAdjustingParams();
    never.CloseProjectFile();
    expectDispatchError([&] { never.GetFilePathName(); }, 2, "QO_COM:Project not available");
    expectDispatchError([&] { never.GetVersion(); }, 1, "QO_COM:Application not available");

    RecordingServer app("app"), project("project");
    // Here the project exists but has no such model: the client reports this in a message box,
    // which the recorder catches, and returns FALSE instead of throwing.
    project.answerObject("ModelProject", nullptr);
    AttachedVQN vqn;
    vqn.attach(&app, &project);
    RecordedBoxes boxes;
    CVQNModelProject model;
    EXPECT_FALSE(vqn.FindModelProject(7, &model));
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"VQN_COM:GetModelProject"});
    // An error raised by the solver itself takes the same way: its description becomes the text of
    // the box, and the caller gets an empty string.
    project.raise("ImportInputPowerFile", 0, "no such file");
    EXPECT_EQ(vqn.ImportInputPowerFile("p.txt", 0, 0), "");
    EXPECT_EQ(boxes.texts.back(), "no such file");
}

TEST(VQNWrapper, TerminateAsksTheProcessIdOnlyWhenNoneIsGiven) {
    RecordingServer app("app"), project("project");
    app.answer("GetProcessID", i4(0x7FFFFFF0)); // a process that does not exist
    AttachedVQN vqn;
    vqn.attach(&app, &project);
    vqn.Terminate(0);
    // The process id is asked for while the application can still answer, before the project is
    // closed and the references are given back.
    EXPECT_EQ(callsOf(app), (std::vector<std::string>{"GetProcessID()", "CloseProjectFile()"}));
    EXPECT_FALSE(vqn.IsConnected());
    EXPECT_FALSE(vqn.HasProject());
    // One reference left on each server means the client returned all it had taken; a higher count
    // would be a leak.
    EXPECT_EQ(app.refs, 1u);
    EXPECT_EQ(project.refs, 1u);
}

TEST(VQNObjects, OutClientsAndMissingObjectsAreHandledAsTheClientsPromise) {
    RecordingServer user("user"); // first: the model's script holds a reference to it until the end
    RecordingServer model("model"), asea("asea"), leak("leak"), result("result");
    CVQNModelProject m = wrap<CVQNModelProject>(&model);
    // Without an out-client to fill, these calls return FALSE or 0 before the solver is reached,
    // as the empty call list confirms. For Solve this means no computation is started whose result
    // nobody could receive.
    EXPECT_FALSE(m.GetResultData("engine", nullptr, 0));
    EXPECT_FALSE(m.Solve("engine", nullptr, 0, TRUE, FALSE, TRUE));
    EXPECT_EQ(m.GetPlatesConnectingWithCavity2("a", "b", nullptr), 0);
    EXPECT_TRUE(model.calls.empty());

    // No ASEA data: FALSE, and the out-client no longer holds what it held.
    CVQNASEAData data = wrap<CVQNASEAData>(&asea);
    model.answerObject("ASEAData", nullptr);
    EXPECT_FALSE(m.GetASEAData(&data));
    expectDispatchError([&] { data.GetFreqCount(); }, 2, "QO_COM:Null Dispatch");
    model.answerObject("Subsystems", nullptr);
    CStringList list;
    // A missing collection throws, because an untouched list could be mistaken for a model without
    // subsystems.
    expectDispatchError([&] { m.GetSubsystemList(0, list); }, 2, "VQN_COM:GetSubsystemList");
    model.answerObject("GetPlatesConnectingWithCavity2", nullptr);
    CQoSubsystemTable plates;
    expectDispatchError([&] { m.GetPlatesConnectingWithCavity2("a", "b", &plates); }, 2,
                        "VQN_COM:GetPlatesConnectingWithCavity2");
    // Adding has an effect of its own in the solver, so a null out-client is accepted here, unlike
    // in GetResultData.
    model.answerObject("AddUserDefinedTDLFData", &user);
    EXPECT_TRUE(m.AddUserDefinedTDLFData("UD_TDLF", nullptr)) << "no out-client needed";
    // GetResultData treats its out-client differently from GetASEAData: when the solver has no
    // result, the client passed in keeps the object it held.
    model.answerObject("GetResultData", nullptr);
    CVQNResultData kept = wrap<CVQNResultData>(&result);
    EXPECT_FALSE(m.GetResultData("engine", &kept, 0));
    EXPECT_NO_THROW(kept.GetName()) << "left as it was";

    CVQNUserData u = wrap<CVQNUserData>(&user);
    user.answerObject("AddTDLFFunc", nullptr);
    // The error text carries the client's spelling of the method, AddTDlfFunc, while the member
    // called on the solver is AddTDLFFunc.
    expectDispatchError([&] { u.AddTDlfFunc("車室前部", nullptr); }, 2, "VQN_COM:AddTDlfFunc");

    CQoCOM_Leak l = wrap<CQoCOM_Leak>(&leak);
    l.SetParams(0.01, 0.002, 0.5, 200);
    EXPECT_EQ(callsOf(leak), std::vector<std::string>{"SetParams(R8 0.01, R8 0.002, R8 0.5, R8 200)"});

    CVQNASEAData labels = wrap<CVQNASEAData>(&asea);
    asea.answer("FreqCount", i4(2));
    CStringList out;
    // GetFreqList appends without clearing and returns how many it added: two passes of two
    // frequencies return 2 each and leave 4 entries. Each label is right-aligned to five
    // characters, so 1000 becomes " 1000" and 100 becomes "  100".
    for (double f : {1000.0, 100.0}) {
        asea.answer("Freq", r8(f));
        EXPECT_EQ(labels.GetFreqList(out), 2);
    }
    EXPECT_EQ(out.GetCount(), 4);
    EXPECT_EQ(out.GetHead(), " 1000");
    EXPECT_EQ(out.GetTail(), "  100");
}
