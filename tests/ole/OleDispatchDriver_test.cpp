/*
 * Checks COleDispatchDriver against a real automation object, CTestShape, and then COleVariant by
 * itself. The driver turns C arguments into variants according to a type list, calls the object
 * through IDispatch, and converts the result to the type the caller asked for. Failures come back
 * as exceptions thrown by pointer, which the tests release with Delete(). The fixture starts with
 * two references to the shape, its own and the driver's, and the reference counts in the tests
 * build on that.
 */
#include <gtest/gtest.h>

#include "platform/ole/OleDispatchDriver.h"
#include "platform/ole/OleVariant.h"
#include "platform/win32/CodePage.h"
#include "tests/ole/TestShape.h"
#include "tests/ole/VariantTesting.h"

namespace {

class DriverTest : public ::testing::Test {
protected:
    // GetIDispatch(TRUE) adds the reference that the driver takes over, and the TRUE for
    // AttachDispatch makes the driver release it later.
    void SetUp() override { driver.AttachDispatch(shape->GetIDispatch(TRUE), TRUE); }
    void TearDown() override {
        driver.ReleaseDispatch();
        // A test that destroys the shape itself must set the pointer to null, or this would touch
        // a freed object.
        if (shape)
            shape->InternalRelease(); // the fixture's own reference, from construction
    }
    // Looks the name up through the object's own IDispatch, borrowed without adding a reference,
    // so calling this does not disturb the counts.
    DISPID id(const char* name) const {
        std::u16string wide = vq::utf8ToUtf16(name);
        LPOLESTR p = wide.data();
        DISPID d = DISPID_UNKNOWN;
        shape->GetIDispatch(FALSE)->GetIDsOfNames(IID_NULL, &p, 1, LOCALE_USER_DEFAULT, &d);
        return d;
    }

    CTestShape* shape = new CTestShape; // the driver holds the one other reference
    COleDispatchDriver driver;
};

} // namespace

TEST_F(DriverTest, SetPropertyPassesValuesOfEveryWidth) {
    driver.SetProperty(id("Size"), VT_R8, 0.125);
    double size = 0;
    driver.GetProperty(id("Size"), VT_R8, &size);
    // 0.125 has an exact binary form, so a plain comparison is enough.
    EXPECT_EQ(size, 0.125);
    driver.SetProperty(id("Size"), VT_I2,
                       static_cast<short>(-7)); // promoted to int on the way, coerced by the server
    driver.GetProperty(id("Size"), VT_R8, &size);
    EXPECT_EQ(size, -7.0);
    // An integer is written to a text property; the read returns "42".
    driver.SetProperty(id("Name"), VT_I4, 42);
    CString name;
    driver.GetProperty(id("Name"), VT_BSTR, &name);
    EXPECT_EQ(name, "42");
}

TEST_F(DriverTest, InvokeHelperPassesTypedArgumentsAndResults) {
    // The type macros are string literals that join into one byte list. The variable arguments of
    // the call must match it in number, order and type, because the compiler cannot check them.
    static const BYTE params[] = VTS_R8 VTS_I4;
    double r = 0;
    driver.InvokeHelper(id("Scale"), DISPATCH_METHOD, VT_R8, &r, params, 2.5, 2);
    // The expected results are twice the product of the arguments: 2.5 * 2 * 2 is 10, and 0.25 * 3
    // * 2 is 1.5 in the next call.
    EXPECT_DOUBLE_EQ(r, 10.0);

    CString text;
    driver.InvokeHelper(id("Scale"), DISPATCH_METHOD, VT_BSTR, &text, params, 0.25, 3);
    EXPECT_EQ(text, "1.5") << "the result is coerced to the asked type";

    driver.SetProperty(id("Name"), VT_BSTR, "\xE7\xAE\xB1"); // a Japanese text goes through UTF-16 and back
    driver.GetProperty(id("Name"), VT_BSTR, &text);
    EXPECT_EQ(text, "\xE7\xAE\xB1");

    static const BYTE item[] = VTS_I4;
    // A property can take arguments too; the index counts from zero, so 2 gives the third item.
    driver.InvokeHelper(id("Item"), DISPATCH_PROPERTYGET, VT_BSTR, &text, item, 2);
    EXPECT_EQ(text, "c");

    VARIANT self;
    VariantInit(&self);
    driver.InvokeHelper(id("Self"), DISPATCH_METHOD, VT_VARIANT, &self, nullptr);
    EXPECT_EQ(self.vt, VT_DISPATCH);
    // The returned variant holds a reference of its own, the third. VariantClear has to give it
    // back, or the shape would outlive the test.
    EXPECT_EQ(shape->m_dwRef, 3);
    VariantClear(&self);
    EXPECT_EQ(shape->m_dwRef, 2);
}

TEST_F(DriverTest, FailuresRaiseOleAndDispatchExceptions) {
    static const BYTE text[] = VTS_BSTR;
    try {
        driver.InvokeHelper(id("Fail"), DISPATCH_METHOD, VT_EMPTY, nullptr, text, "no way");
        FAIL() << "expected a dispatch exception";
    } catch (COleDispatchException* e) {
        // Code, description and help context are set by the server; the description is the text
        // that was passed in.
        EXPECT_EQ(e->m_wCode, 7);
        EXPECT_EQ(e->m_strDescription, "no way");
        EXPECT_EQ(e->m_dwHelpContext, 42u);
        e->Delete();
    }
    LONG n = 0;
    try {
        driver.GetProperty(id("Name"), VT_I4, &n); // "shape" does not convert
        FAIL() << "expected an OLE exception";
    } catch (COleException* e) {
        EXPECT_EQ(e->m_sc, DISP_E_TYPEMISMATCH);
        char message[128];
        EXPECT_TRUE(e->GetErrorMessage(message, sizeof message));
        EXPECT_STREQ(message, "Type mismatch.");
        e->Delete();
    }
    try {
        // The list describes one argument where Scale takes two, so the call is refused for the
        // count before the wrong type matters.
        driver.InvokeHelper(id("Scale"), DISPATCH_METHOD, VT_R8, nullptr, text, "1");
        FAIL() << "expected an OLE exception";
    } catch (COleException* e) {
        EXPECT_EQ(e->m_sc, DISP_E_BADPARAMCOUNT);
        e->Delete();
    }
}

TEST_F(DriverTest, CopiesHoldTheirOwnReference) {
    {
        COleDispatchDriver copy(driver);
        EXPECT_EQ(shape->m_dwRef, 3);
        COleDispatchDriver other;
        other = copy;
        EXPECT_EQ(shape->m_dwRef, 4);
        // The second name avoids an obvious self-assignment. An assignment that released the old
        // pointer first and added its reference afterwards could lose the object if that was the
        // last one.
        const auto& same = other; // assigned to itself, by another name
        other = same;
        EXPECT_EQ(shape->m_dwRef, 4);
    }
    EXPECT_EQ(shape->m_dwRef, 2);
    // Detaching passes the driver's reference to p without a release, and attaching p returns it.
    // The count stays at 2 throughout.
    IDispatch* p = driver.DetachDispatch();
    EXPECT_EQ(static_cast<LPDISPATCH>(driver), nullptr);
    driver.AttachDispatch(p);
    int alive = CTestShape::s_alive;
    // The driver's reference is now the last one, so ReleaseDispatch destroys the shape and
    // s_alive drops by one.
    shape->ExternalRelease(); // the fixture's creation reference
    driver.ReleaseDispatch();
    EXPECT_EQ(CTestShape::s_alive, alive - 1);
    shape = nullptr;
}

TEST(OleVariant, MissingArgumentFormAndChangeType) {
    // This is how automation passes an optional argument that was left out: an error variant with
    // this code.
    COleVariant missing(DISP_E_PARAMNOTFOUND, VT_ERROR);
    EXPECT_EQ(missing.vt, VT_ERROR);
    EXPECT_EQ(missing.scode, DISP_E_PARAMNOTFOUND);
    COleVariant b(static_cast<short>(5), VT_BOOL);
    // A non-zero number becomes VARIANT_TRUE, which is -1, rather than keeping its value 5.
    EXPECT_EQ(b.boolVal, VARIANT_TRUE);
    COleVariant text("12.5");
    text.ChangeType(VT_R8);
    EXPECT_DOUBLE_EQ(text.dblVal, 12.5);
    COleVariant copy(text);
    EXPECT_TRUE(copy == text);
    COleVariant word("word");
    try {
        word.ChangeType(VT_I4);
        FAIL();
    } catch (COleException* e) {
        EXPECT_EQ(e->m_sc, DISP_E_TYPEMISMATCH);
        e->Delete();
    }
    EXPECT_EQ(testvar::describe(word), "BSTR:word") << "a failed change leaves the value";
    // Detach hands the string to the plain VARIANT and empties the object, so the caller has to
    // clear it.
    VARIANT detached = word.Detach();
    EXPECT_EQ(word.vt, VT_EMPTY);
    VariantClear(&detached);
}
