/*
 * Checks exceptions that are thrown as pointers and released through Delete. A counting subclass
 * shows when an object is really destroyed, a table of throw helpers is matched against runtime
 * classes and causes, and the message text is written into buffers of several sizes.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/mfc/Exception.h"

namespace {
// Raised by the constructor and lowered by the destructor, so it shows whether Delete destroyed
// the object.
int g_liveExceptions = 0;
}

class CCountedException : public CException {
public:
    explicit CCountedException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) { ++g_liveExceptions; }
    ~CCountedException() override { --g_liveExceptions; }
};

TEST(CException, ThrownByPointerAndFreedByDelete)
{
    try {
        throw new CCountedException;
    } catch (CException* e) {
        EXPECT_EQ(g_liveExceptions, 1);
        e->Delete();
    }
    EXPECT_EQ(g_liveExceptions, 0);

    // One made on the stack is not freed by Delete.
    {
        // FALSE turns Delete into a call that frees nothing. The destructor at the end of the
        // block then brings the count back to 0.
        CCountedException onStack(FALSE);
        onStack.Delete();
        EXPECT_EQ(g_liveExceptions, 1);
    }
    EXPECT_EQ(g_liveExceptions, 0);
}

TEST(CException, ThrowHelpersRaiseTheirClassWithTheirCause)
{
    struct Case {
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*raise)();
        const CRuntimeClass* cls;
    };
    const Case cases[] = {
        {[] { AfxThrowArchiveException(CArchiveException::badClass, "a.bin"); }, RUNTIME_CLASS(CArchiveException)},
        {[] { AfxThrowFileException(CFileException::fileNotFound, 2, "b.txt"); }, RUNTIME_CLASS(CFileException)},
        {[] { AfxThrowUserException(); }, RUNTIME_CLASS(CUserException)},
        {[] { AfxThrowMemoryException(); }, RUNTIME_CLASS(CMemoryException)},
        {[] { AfxThrowResourceException(); }, RUNTIME_CLASS(CResourceException)},
        {[] { AfxThrowNotSupportedException(); }, RUNTIME_CLASS(CNotSupportedException)},
    };
    for (const Case& c : cases) {
        try {
            c.raise();
            // Reached only if the helper returns instead of throwing.
            ADD_FAILURE() << "nothing thrown for " << c.cls->m_lpszClassName;
        } catch (CException* e) {
            // Compares the exact class, so a helper that raised a base class would not pass.
            EXPECT_EQ(e->GetRuntimeClass(), c.cls);
            EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CException)));
            // The casts pick out the two classes that carry a cause and a file name; the other
            // rows skip both blocks.
            if (auto* a = dynamic_cast<CArchiveException*>(e)) {
                EXPECT_EQ(a->m_cause, CArchiveException::badClass);
                EXPECT_EQ(a->m_strFileName, "a.bin");
            }
            if (auto* f = dynamic_cast<CFileException*>(e)) {
                EXPECT_EQ(f->m_cause, CFileException::fileNotFound);
                EXPECT_EQ(f->m_lOsError, 2);
                EXPECT_EQ(f->m_strFileName, "b.txt");
            }
            e->Delete();
        }
    }
}

TEST(CException, ErrorMessagesNameTheFileAndFitTheBuffer)
{
    CArchiveException e(CArchiveException::endOfFile, "data.vqlt");
    char text[256];
    ASSERT_TRUE(e.GetErrorMessage(text, sizeof text));
    // rfind with position 0 can match only at the start, so this says the message begins with the
    // file name.
    EXPECT_EQ(std::string(text).rfind("data.vqlt", 0), 0u);
    // Five bytes hold four characters and the terminator, so the text is cut to "data" and the
    // call still succeeds.
    char tiny[5];
    ASSERT_TRUE(e.GetErrorMessage(tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "data");
    // A size of zero leaves no room even for the terminator, and the call reports failure.
    EXPECT_FALSE(e.GetErrorMessage(tiny, 0));
}
