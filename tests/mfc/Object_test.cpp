/*
 * Tests the runtime class records that the declare and implement macros attach to a class. Three
 * small classes use the serial, dyncreate and dynamic forms, and the tests compare what each
 * gives: a schema number, creation by record, and lookup by name. The last test links a handmade
 * record into the class list for a limited scope.
 */
#include <gtest/gtest.h>

#include "platform/mfc/Archive.h"
#include "platform/mfc/Object.h"

class CObjectBase : public CObject {
    // The serial form gives all three abilities; its schema, 2, is set in the implementing macro
    // below.
    DECLARE_SERIAL(CObjectBase)
};
IMPLEMENT_SERIAL(CObjectBase, CObject, 2)

class CObjectDerived : public CObjectBase {
    DECLARE_DYNCREATE(CObjectDerived)
};
IMPLEMENT_DYNCREATE(CObjectDerived, CObjectBase)

class CObjectPlain : public CObject {
    DECLARE_DYNAMIC(CObjectPlain)
};
IMPLEMENT_DYNAMIC(CObjectPlain, CObject)

TEST(CRuntimeClass, NamesSizesSchemasAndBases)
{
    const CRuntimeClass* base = RUNTIME_CLASS(CObjectBase);
    EXPECT_STREQ(base->m_lpszClassName, "CObjectBase");
    EXPECT_EQ(base->m_nObjectSize, static_cast<int>(sizeof(CObjectBase)));
    EXPECT_EQ(base->m_wSchema, 2u);
    EXPECT_EQ(base->m_pBaseClass, RUNTIME_CLASS(CObject));
    // 0xFFFF marks a class without a schema, although its base class has one: the schema is not
    // inherited.
    EXPECT_EQ(RUNTIME_CLASS(CObjectDerived)->m_wSchema, 0xFFFFu);
    EXPECT_TRUE(RUNTIME_CLASS(CObjectDerived)->IsDerivedFrom(base));
    EXPECT_TRUE(RUNTIME_CLASS(CObjectDerived)->IsDerivedFrom(RUNTIME_CLASS(CObject)));
    // Derivation runs one way, from a class up to its bases.
    EXPECT_FALSE(base->IsDerivedFrom(RUNTIME_CLASS(CObjectDerived)));
    EXPECT_FALSE(RUNTIME_CLASS(CObjectPlain)->IsDerivedFrom(base));
}

TEST(CRuntimeClass, CreateObjectOnlyForCreatableClasses)
{
    // The object comes from the heap and belongs to the caller, who deletes it through CObject.
    CObject* p = RUNTIME_CLASS(CObjectDerived)->CreateObject();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetRuntimeClass(), RUNTIME_CLASS(CObjectDerived));
    EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CObjectBase)));
    EXPECT_FALSE(p->IsSerializable()); // DYNCREATE gives no schema
    delete p;
    // The dynamic form supplies type information but no way to create an object, so the result is
    // null.
    EXPECT_EQ(RUNTIME_CLASS(CObjectPlain)->CreateObject(), nullptr);
    CObjectBase serial;
    EXPECT_TRUE(serial.IsSerializable());
}

TEST(CRuntimeClass, OnlySerialClassesAreFoundByTheirExactName)
{
    // The name must match in case too, and the two classes without a schema are not in the list
    // that is searched.
    EXPECT_EQ(CRuntimeClass::FromName("CObjectBase"), RUNTIME_CLASS(CObjectBase));
    EXPECT_EQ(CRuntimeClass::FromName("cobjectbase"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CObjectDerived"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CObjectPlain"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);
}

TEST(CRuntimeClass, ARegistrationLastsAsLongAsItsObject)
{
    // The fields are name, size, schema, creating function, base and next link. The null function
    // means it cannot create objects, but lookup does not need that.
    static CRuntimeClass classLocal = {"CObjectLocal", 8, 1, nullptr, RUNTIME_CLASS(CObject), nullptr};
    {
        // The constructor links the record in and the destructor takes it out, so the record has
        // to outlive this object.
        vq::ClassRegistration registration(&classLocal);
        EXPECT_EQ(CRuntimeClass::FromName("CObjectLocal"), &classLocal);
        EXPECT_EQ(CRuntimeClass::FromName("CObjectBase"), RUNTIME_CLASS(CObjectBase)); // the rest of the list stays
    }
    EXPECT_EQ(CRuntimeClass::FromName("CObjectLocal"), nullptr);
    // Unlinking must leave the other entries reachable.
    EXPECT_EQ(CRuntimeClass::FromName("CObjectBase"), RUNTIME_CLASS(CObjectBase));
}
