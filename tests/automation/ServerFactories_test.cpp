/*
 * Checks how the data core's model classes present themselves to COM. The first test takes each
 * factory through a whole life: not yet registered, identity compared, registered, found by
 * ProgID, asked for an object through COM, and revoked. The order matters, because lookup and
 * creation depend on the registration before them. The second test creates nothing through COM; it
 * asks objects on the stack which interface ids they answer and which they refuse.
 */
#include <gtest/gtest.h>

#include <string>

#include "datacore/automation/InterfaceIds.h"
#include "datacore/model/MElement.h"
#include "datacore/model/QoClfFunc.h"
#include "datacore/model/QoFunc.h"
#include "datacore/model/QoMatFunc.h"
#include "datacore/model/QoStringList.h"
#include "datacore/model/QoSubsystemTable.h"
#include "datacore/model/QoVecFunc.h"
#include "platform/ole/ClassRegistry.h"
#include "platform/win32/CodePage.h"

namespace {

// The twelve factories make their class for a host that registers them, as
// the solver stand-in does to serve the data core's classes.
TEST(ServerFactories, CreateTheirClassByProgIdAndAnswerTheirInterface) {
    // The factory is held by reference, since registration acts on the class's own static object.
    // The class id is kept as text and parsed in the loop.
    struct Case {
        COleObjectFactory& factory;
        const char* progId;
        const char* clsid;
        IID iid;
        const char* className;
    };
    const Case cases[] = {
        {CMElement::factory, "QoMElmt.Element", "{75706A41-45B9-4517-9F4E-05F8722787E4}",
         vq::kElementInterfaceId, "CMElement"},
        {CMElementList::factory, "QoMElmt.ElementList", "{3FE37033-5795-418D-8C72-7710B36EBC45}",
         vq::kElementListInterfaceId, "CMElementList"},
        {CQoStringList::factory, "QoMElmt.StringList", "{BEDEE646-E432-4536-AA43-8C0D3B6A7481}",
         vq::kStringListInterfaceId, "CQoStringList"},
        {CQoSubsystemTable::factory, "QoMElmt.SubsystemTable", "{8F43A840-C9E3-4227-B23E-87806DA36B59}",
         vq::kSubsystemTableInterfaceId, "CQoSubsystemTable"},
        {CQoFunc::factory, "QoMElmt.Func", "{07BC2EB5-3D06-4625-8C6E-6EFDB1B9D65C}", vq::kFuncInterfaceId,
         "CQoFunc"},
        {CQoVecFunc::factory, "QoMElmt.VecFunc", "{BBF872D4-64B2-4AE5-8D31-4EA9A963CFF5}",
         vq::kVecFuncInterfaceId, "CQoVecFunc"},
        {CQoMatFunc::factory, "QoMElmt.MatFunc", "{B86659C4-B22E-40FA-8736-45940B102B52}",
         vq::kMatFuncInterfaceId, "CQoMatFunc"},
        {CQoClfFunc::factory, "QoMElmt.ClfFunc", "{D76C13F0-8D9E-4CE5-8BBD-A95CC2DDB8E9}",
         vq::kClfFuncInterfaceId, "CQoClfFunc"},
        {CQoDlfFunc::factory, "QoMElmt.DlfFunc", "{4F19F6F2-5CB1-4113-B6F9-000A42D652E3}",
         vq::kDlfFuncInterfaceId, "CQoDlfFunc"},
        {CQoPowerFunc::factory, "QoMElmt.PowerFunc", "{C5D359F4-0983-47D1-8150-A40190F8D645}",
         vq::kPowerFuncInterfaceId, "CQoPowerFunc"},
        {CQoCavityFunc::factory, "QoMElmt.CavityFunc", "{3920DB1E-1B91-4476-98EC-7A819666804A}",
         vq::kCavityFuncInterfaceId, "CQoCavityFunc"},
        {CQoCavity2Func::factory, "QoMElmt.Cavity2Func", "{1ADC915D-874C-42F9-8F17-D529C4571817}",
         vq::kCavity2FuncInterfaceId, "CQoCavity2Func"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.progId);
        CLSID clsid{};
        std::u16string clsidText = vq::utf8ToUtf16(k.clsid);
        ASSERT_EQ(CLSIDFromString(clsidText.c_str(), &clsid), S_OK);
        EXPECT_FALSE(k.factory.IsRegistered()); // the library registers nothing itself
        EXPECT_EQ(std::string(k.factory.GetProgID()), k.progId);
        EXPECT_TRUE(k.factory.GetClassID() == clsid);
        EXPECT_FALSE(k.factory.m_bMultiInstance);

        ASSERT_TRUE(k.factory.Register());
        CLSID found{};
        std::u16string progId = vq::utf8ToUtf16(k.progId);
        ASSERT_EQ(CLSIDFromProgID(progId.c_str(), &found), S_OK);
        EXPECT_TRUE(found == clsid);
        IDispatch* p = nullptr;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&p)),
                  S_OK);
        // FromIDispatch goes from the interface back to the C++ object, whose runtime class name
        // shows that the factory made the intended class.
        CCmdTarget* object = CCmdTarget::FromIDispatch(p);
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(object->GetRuntimeClass()->m_lpszClassName, k.className);
        void* same = nullptr;
        ASSERT_EQ(p->QueryInterface(k.iid, &same), S_OK);
        // The class's own interface id is answered with the very IDispatch pointer, not a separate
        // object; the cast below relies on that.
        EXPECT_EQ(same, p);
        // QueryInterface added a reference. It has to go first, or the Release below would return
        // 1 and not 0.
        static_cast<IDispatch*>(same)->Release();
        EXPECT_EQ(p->Release(), 0u); // the caller held the only reference
        k.factory.Revoke();
    }
}

// The data classes without a factory still answer their own interface id.
TEST(ServerFactories, ClassesWithoutAFactoryAnswerTheirInterface) {
    CQoFunc func;
    CQoVecFunc vec;
    struct Case {
        CCmdTarget* object;
        IID iid;
        bool answers;
    };
    // Besides its own id, func answers three others but not that of CQoVecFunc; vec answers its
    // own and refuses kDataInterfaceId. The refusals matter, as an object that said yes to
    // everything would pass the other rows.
    const Case cases[] = {
        {&func, vq::kFuncInterfaceId, true},      {&func, vq::kFuncElementInterfaceId, true},
        {&func, vq::kTableDataInterfaceId, true}, {&func, vq::kElementInterfaceId, true},
        {&func, vq::kVecFuncInterfaceId, false},  {&vec, vq::kVecFuncInterfaceId, true},
        {&vec, vq::kDataInterfaceId, false},
    };
    for (const Case& k : cases) {
        void* p = nullptr;
        // GetIDispatch(FALSE) lends the pointer without adding a reference, so only a successful
        // QueryInterface leaves one to release; a refused id leaves p null.
        HRESULT hr = k.object->GetIDispatch(FALSE)->QueryInterface(k.iid, &p);
        EXPECT_EQ(hr == S_OK, k.answers);
        if (p)
            static_cast<IDispatch*>(p)->Release();
    }
}

} // namespace
