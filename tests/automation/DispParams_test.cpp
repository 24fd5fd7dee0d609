#include <gtest/gtest.h>

#include <string>

#include "datacore/automation/DispParams.h"
#include "platform/ole/Bstr.h"
#include "platform/ole/SafeArray.h"
#include "platform/ole/Variant.h"

TEST(DispParams, ArgumentsLiveInReverseOrderAndStartEmpty) {
    // Argument i lies in slot cArgs - 1 - i: with three arguments, argument 0 is in slot 2,
    // argument 1 in slot 1, and argument 2, not set here, in slot 0.
    CDispParams p(3);
    EXPECT_EQ(p.cArgs, 3u);
    EXPECT_EQ(p.cNamedArgs, 0u);
    EXPECT_EQ(p.rgdispidNamedArgs, nullptr);
    p.SetI4(0, 10);
    p.SetR8(1, 2.5);
    EXPECT_EQ(p.rgvarg[2].vt, VT_I4);
    EXPECT_EQ(p.rgvarg[2].lVal, 10);
    EXPECT_EQ(p.rgvarg[1].vt, VT_R8);
    EXPECT_EQ(p.rgvarg[0].vt, VT_EMPTY) << "an argument never set stays empty";
    CDispParams none;
    EXPECT_EQ(none.rgvarg, nullptr);
    EXPECT_EQ(none.cArgs, 0u);
}

TEST(DispParams, SetArgCopiesTheMemberItsTypeNames) {
    CDispParams p(1);
    struct Case {
        VARTYPE vt;
        bool copied; // whether the value arrives, or only the type
    };
    // Every byte differs, so a wrong width shows in the value: on a little-endian machine a
    // two-byte type receives 0x0708 and a four-byte type 0x05060708.
    LONGLONG source = 0x0102030405060708LL;
    const Case cases[] = {
        {VT_I1, true},    {VT_UI1, true},    {VT_I2, true},    {VT_UI2, true},  {VT_BOOL, true},
        {VT_I4, true},    {VT_UI4, true},    {VT_INT, true},   {VT_UINT, true}, {VT_R4, true},
        {VT_ERROR, true}, {VT_R8, true},     {VT_CY, true},    {VT_DATE, true}, {VT_I8, true},
        {VT_UI8, true},   {VT_EMPTY, false}, {VT_NULL, false}, {15, false},     {VT_VOID, false},
    };
    for (const Case& c : cases) {
        p.SetArg(0, c.vt, &source);
        VARIANT expected;
        VariantInit(&expected);
        expected.vt = c.vt;
        if (c.copied) {
            size_t width =
                c.vt == VT_I1 || c.vt == VT_UI1                                                        ? 1
                : c.vt == VT_I2 || c.vt == VT_UI2 || c.vt == VT_BOOL                                   ? 2
                : c.vt == VT_R8 || c.vt == VT_CY || c.vt == VT_DATE || c.vt == VT_I8 || c.vt == VT_UI8 ? 8
                                                                                                       : 4;
            std::memcpy(&expected.llVal, &source, width);
        }
        EXPECT_EQ(p.rgvarg[0].vt, c.vt);
        EXPECT_EQ(p.rgvarg[0].llVal, expected.llVal) << "type " << c.vt;
    }
    // Pointers: references, arrays and interfaces are stored as they are, never counted or freed.
    SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, 0, 2);
    // The array's address stands in for every kind of pointer, even an interface. That works only
    // because SetArg never calls through it, and the next SetArg does not free what it replaces.
    const VARTYPE pointerTypes[] = {VT_BYREF | VT_I4, VT_BYREF | VT_VARIANT,       VT_BYREF,
                                    VT_ARRAY | VT_I4, VT_BYREF | VT_ARRAY | VT_I4, VT_DISPATCH,
                                    VT_UNKNOWN};
    for (VARTYPE vt : pointerTypes) {
        p.SetArg(0, vt, &psa);
        EXPECT_EQ(p.rgvarg[0].byref, psa) << "type " << vt;
    }
    // With VT_NULL as the base type nothing is copied, so the slot holds a null pointer and not
    // the one from the loop.
    p.SetArg(0, VT_BYREF | VT_NULL, &psa);
    EXPECT_EQ(p.rgvarg[0].byref, nullptr);
    // Overwrites the slot before the array is destroyed, so the block never holds a pointer to
    // freed memory.
    p.SetI4(0, 0);
    SafeArrayDestroy(psa);
}

TEST(DispParams, BoolsStringsAndVariants) {
    CDispParams p(2);
    // Any nonzero value is stored as VARIANT_TRUE, which is -1 with all bits set, and not as the 5
    // passed in.
    p.SetBool(0, 5);
    EXPECT_EQ(p.rgvarg[1].vt, VT_BOOL);
    EXPECT_EQ(p.rgvarg[1].boolVal, -1);
    p.SetBool(0, static_cast<BYTE>(0));
    EXPECT_EQ(p.rgvarg[1].boolVal, 0);
    p.SetString(1, "\xE8\xBB\x8A"); // one Japanese character
    ASSERT_EQ(p.rgvarg[0].vt, VT_BSTR);
    EXPECT_EQ(SysStringLen(p.rgvarg[0].bstrVal), 1u);
    // A null string stays a VT_BSTR with a null pointer and does not turn into VT_EMPTY.
    p.SetString(1, nullptr);
    EXPECT_EQ(p.rgvarg[0].vt, VT_BSTR);
    EXPECT_EQ(p.rgvarg[0].bstrVal, nullptr);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = vq::bstrFromUtf8("owned by the block now");
    // Only the structure is copied, so v and the slot now name the same string. ClearArg frees it,
    // and clearing v as well would free it twice.
    p.SetVariant(1, v);
    EXPECT_EQ(p.rgvarg[0].bstrVal, v.bstrVal) << "no deep copy";
    p.ClearArg(1);
    EXPECT_EQ(p.rgvarg[0].vt, VT_EMPTY);
}

TEST(DispParams, ReplacingAStringFreesTheFirst) {
    CDispParams p(1);
    // The count covers the whole process, so the checks compare with this starting value and not
    // with zero.
    long before = vq::liveBstrCount();
    p.SetString(0, "first");
    EXPECT_EQ(vq::liveBstrCount(), before + 1);
    p.SetString(0, "second");
    EXPECT_EQ(vq::liveBstrCount(), before + 1) << "the first string was freed when the second was set";
    EXPECT_EQ(vq::bstrToUtf8(p.rgvarg[0].bstrVal), "second");
    p.ClearAll();
    EXPECT_EQ(vq::liveBstrCount(), before);
}

TEST(DispParams, GrowingKeepsArrayPositionsAndNamedArgsFollowTheKind) {
    CDispParams p(2);
    p.SetI4(0, 1); // slot 1
    p.SetI4(1, 2); // slot 0
    // Growing keeps the slots and thereby shifts the argument numbers. The value set as argument 0
    // stays in slot 1, which with three arguments is argument 1, and the new empty slot 2 is
    // argument 0.
    p.SetSize(3);
    EXPECT_EQ(p.cArgs, 3u);
    EXPECT_EQ(p.rgvarg[0].lVal, 2);
    EXPECT_EQ(p.rgvarg[1].lVal, 1);
    EXPECT_EQ(p.rgvarg[2].vt, VT_EMPTY);

    // Invoke expects the new value of a property write to be named DISPID_PROPERTYPUT. Other kinds
    // of call must not carry that name, so preparing the same block for a method removes it again.
    CDispParams::PrepareNamedArgs(&p, DISPATCH_PROPERTYPUT);
    ASSERT_EQ(p.cNamedArgs, 1u);
    EXPECT_EQ(p.rgdispidNamedArgs[0], DISPID_PROPERTYPUT);
    CDispParams::PrepareNamedArgs(&p, DISPATCH_PROPERTYPUTREF);
    EXPECT_EQ(p.cNamedArgs, 1u);
    CDispParams::PrepareNamedArgs(&p, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
    EXPECT_EQ(p.cNamedArgs, 0u);
    EXPECT_EQ(p.rgdispidNamedArgs, nullptr);
}

TEST(DispParams, GrowingPastTheSlotsInsideTheBlockAndShrinkingKeepWhatTheSlotsHold) {
    long before = vq::liveBstrCount();
    {
        CDispParams p(2);
        p.SetI4(0, 7);          // slot 1
        p.SetString(1, "text"); // slot 0
        int previous = 2;
        for (int size : {4, 6, 9}) {
            p.SetSize(size);
            SCOPED_TRACE(size);
            ASSERT_EQ(p.cArgs, static_cast<UINT>(size));
            EXPECT_EQ(p.rgvarg[1].lVal, 7);
            EXPECT_EQ(vq::bstrToUtf8(p.rgvarg[0].bstrVal), "text");
            if (previous > 2) {
                EXPECT_EQ(p.rgvarg[previous - 1].lVal, 100 + previous);
            }
            for (int s = previous; s < size; ++s)
                EXPECT_EQ(p.rgvarg[s].vt, VT_EMPTY) << "slot " << s;
            p.SetI4(0, 100 + size); // the highest slot
            previous = size;
        }
        EXPECT_EQ(vq::liveBstrCount(), before + 1);
        p.SetSize(1); // keeps slot 0, the string
        p.SetSize(3);
        EXPECT_EQ(vq::bstrToUtf8(p.rgvarg[0].bstrVal), "text");
        EXPECT_EQ(p.rgvarg[1].vt, VT_EMPTY);
        EXPECT_EQ(p.rgvarg[2].vt, VT_EMPTY);
        p.SetSize(0);
        EXPECT_EQ(vq::liveBstrCount(), before);
        p.SetSize(2);
        EXPECT_EQ(p.rgvarg[0].vt, VT_EMPTY);
        EXPECT_EQ(p.rgvarg[1].vt, VT_EMPTY);
    }
    EXPECT_EQ(vq::liveBstrCount(), before);
}
