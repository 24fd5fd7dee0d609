#include <gtest/gtest.h>

#include "platform/mfc/Archive.h"

TEST(Archive, Smoke)
{
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        ar << CString("abc");
    }
    EXPECT_EQ(f.GetLength(), 4u);
}
