/*
 * Checks the SAFEARRAY functions and the COleSafeArray wrapper: bounds, locking, element
 * ownership, memory layout and resizing. Elements go in and come out as copies, so the caller
 * still frees what it put in and also what it got back. Strings, interfaces and VARIANTs each get
 * their own ownership check, with CountingDispatch making the references visible. The wrapper
 * reports failures by throwing a COleException pointer where the plain functions return an
 * HRESULT.
 */
#include <gtest/gtest.h>

#include "platform/ole/OleException.h"
#include "platform/ole/OleSafeArray.h"
#include "platform/ole/Unknown.h"
#include "tests/ole/VariantTesting.h"

using testvar::CountingDispatch;

TEST(SafeArray, VectorBoundsElementsAndLocks) {
    // Lower bound 1 and five elements give the valid indices 1 to 5.
    SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, 1, 5);
    ASSERT_NE(psa, nullptr);
    EXPECT_EQ(SafeArrayGetDim(psa), 1u);
    EXPECT_EQ(SafeArrayGetElemsize(psa), 4u);
    LONG lower = 0, upper = 0;
    EXPECT_EQ(SafeArrayGetLBound(psa, 1, &lower), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(psa, 1, &upper), S_OK);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 5);
    // Dimensions are numbered from 1, so a vector has no dimension 2.
    EXPECT_EQ(SafeArrayGetUBound(psa, 2, &upper), DISP_E_BADINDEX);
    for (LONG i = 1; i <= 5; ++i) {
        LONG v = i * 10;
        ASSERT_EQ(SafeArrayPutElement(psa, &i, &v), S_OK);
    }
    LONG index = 0;
    LONG v = 0;
    EXPECT_EQ(SafeArrayGetElement(psa, &index, &v), DISP_E_BADINDEX);
    index = 6;
    EXPECT_EQ(SafeArrayPutElement(psa, &index, &v), DISP_E_BADINDEX);
    index = 3;
    ASSERT_EQ(SafeArrayGetElement(psa, &index, &v), S_OK);
    EXPECT_EQ(v, 30);
    VARTYPE vt = VT_EMPTY;
    EXPECT_EQ(SafeArrayGetVartype(psa, &vt), S_OK);
    EXPECT_EQ(vt, VT_I4);
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(psa, &data), S_OK);
    // Raw data counts from 0 whatever the lower bound is: data[4] is the element at index 5, which
    // holds 5 * 10 = 50.
    EXPECT_EQ(static_cast<LONG*>(data)[4], 50);
    // SafeArrayAccessData holds a lock, and the array cannot be destroyed until
    // SafeArrayUnaccessData drops it.
    EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(psa), S_OK);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);

    SAFEARRAY* empty = SafeArrayCreateVector(VT_R8, 0, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SafeArrayGetUBound(empty, 1, &upper), S_OK);
    // The upper bound is lower + count - 1, here 0 + 0 - 1, so a loop from lower to upper runs
    // zero times.
    EXPECT_EQ(upper, -1);
    SafeArrayDestroy(empty);
    EXPECT_EQ(SafeArrayCreateVector(VT_NULL, 0, 1), nullptr);
}

TEST(SafeArray, OwningElementsAreCopiedInAndOut) {
    SAFEARRAY* strings = SafeArrayCreateVector(VT_BSTR, 0, 2);
    BSTR s = vq::bstrFromUtf8("first");
    LONG i = 0;
    // For BSTR and interface elements the pointer itself is passed, not its address as with the
    // LONG values above.
    ASSERT_EQ(SafeArrayPutElement(strings, &i, s), S_OK);
    SysFreeString(s); // the array keeps its own copy
    ASSERT_EQ(SafeArrayPutElement(strings, &i, nullptr), S_OK) << "replacing frees the old string";
    i = 1;
    BSTR second = vq::bstrFromUtf8("second");
    SafeArrayPutElement(strings, &i, second);
    BSTR got = nullptr;
    ASSERT_EQ(SafeArrayGetElement(strings, &i, &got), S_OK);
    EXPECT_NE(got, second);
    EXPECT_EQ(vq::bstrToUtf8(got), "second");
    SysFreeString(got);
    SysFreeString(second);
    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(strings, &copy), S_OK);
    // The source goes first, so the read that follows can succeed only if the copy owns its
    // strings.
    SafeArrayDestroy(strings);
    ASSERT_EQ(SafeArrayGetElement(copy, &i, &got), S_OK);
    EXPECT_EQ(vq::bstrToUtf8(got), "second") << "a copy is deep";
    SysFreeString(got);
    SafeArrayDestroy(copy);

    CountingDispatch unk;
    SAFEARRAY* objects = SafeArrayCreateVector(VT_UNKNOWN, 0, 1);
    i = 0;
    SafeArrayPutElement(objects, &i, static_cast<IUnknown*>(&unk));
    // The count starts at 1, the array's reference makes it 2 and the one handed to out makes it
    // 3. Release and SafeArrayDestroy bring it back to 1.
    EXPECT_EQ(unk.refs, 2u);
    IUnknown* out = nullptr;
    SafeArrayGetElement(objects, &i, &out);
    EXPECT_EQ(out, &unk);
    EXPECT_EQ(unk.refs, 3u);
    out->Release();
    SafeArrayDestroy(objects);
    EXPECT_EQ(unk.refs, 1u);

    SAFEARRAY* variants = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    VARIANT text = testvar::str("inside");
    SafeArrayPutElement(variants, &i, &text);
    // Clearing the source before reading back shows that the array copied the string inside the
    // VARIANT too.
    VariantClear(&text);
    VARIANT back;
    VariantInit(&back);
    SafeArrayGetElement(variants, &i, &back);
    EXPECT_EQ(testvar::describe(back), "BSTR:inside");
    VariantClear(&back);
    SafeArrayDestroy(variants);
}

TEST(SafeArray, TwoDimensionsAndRedim) {
    // Each bound is {count, lower bound}: the first dimension runs from 0 to 1, the second from 1
    // to 3.
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {3, 1}};
    SAFEARRAY* psa = SafeArrayCreate(VT_I2, 2, bounds);
    ASSERT_NE(psa, nullptr);
    LONG at[2] = {1, 3};
    SHORT v = 7;
    ASSERT_EQ(SafeArrayPutElement(psa, at, &v), S_OK);
    SHORT* data = nullptr;
    SafeArrayAccessData(psa, reinterpret_cast<void**>(&data));
    // The offset of {1, 3} is (1 - 0) + (3 - 1) * 2 = 5.
    EXPECT_EQ(data[5], 7) << "the first dimension varies fastest";
    SafeArrayUnaccessData(psa);
    // SafeArrayRedim changes only the last dimension, which now runs from 1 to 4. Because that one
    // varies slowest, the existing elements keep their offsets.
    SAFEARRAYBOUND longer{4, 1};
    ASSERT_EQ(SafeArrayRedim(psa, &longer), S_OK);
    LONG upper = 0;
    SafeArrayGetUBound(psa, 2, &upper);
    EXPECT_EQ(upper, 4);
    v = 0;
    SafeArrayGetElement(psa, at, &v);
    EXPECT_EQ(v, 7) << "existing elements stay";
    SafeArrayDestroy(psa);
}

TEST(OleSafeArray, OneDimFromDataAndDetach) {
    LONG values[] = {4, 5, 6};
    COleSafeArray array;
    array.CreateOneDim(VT_I4, 3, values);
    EXPECT_EQ(array.vt, VT_ARRAY | VT_I4);
    EXPECT_EQ(array.GetOneDimSize(), 3u);
    LONG i = 2;
    LONG v = 0;
    array.GetElement(&i, &v);
    EXPECT_EQ(v, 6);
    array.ResizeOneDim(5);
    EXPECT_EQ(array.GetOneDimSize(), 5u);
    VARIANT detached = array.Detach();
    EXPECT_EQ(array.vt, VT_EMPTY);
    EXPECT_EQ(detached.vt, VT_ARRAY | VT_I4);
    // The wrapper makes its own array from the detached one, so clearing the original leaves copy
    // readable.
    COleSafeArray copy(detached);
    VariantClear(&detached);
    copy.GetElement(&i, &v);
    EXPECT_EQ(v, 6);
    // Five elements from 0 end at index 4, so 9 is out of range.
    i = 9;
    // The exception is a pointer that must be deleted, so the inner handler frees it and throws an
    // int for EXPECT_THROW to match.
    EXPECT_THROW(
        {
            try {
                copy.GetElement(&i, &v);
            } catch (COleException* e) {
                e->Delete();
                throw 1;
            }
        },
        int);
}
