/*
 * Checks file objects in memory, in a global memory block and on disk. The helper contents() reads
 * a file back from its start through the common CFile interface, so the same check serves the
 * different kinds. Failures arrive as exceptions thrown by pointer, which the catching code must
 * release with Delete(); raises() does this for the memory files. The disk tests work on files in
 * the test temp folder and use the process's descriptor count to see whether a reopened file lets
 * go of the earlier one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/mfc/File.h"

namespace {

// Leaves the position at the end of the file, so a caller that wants to go on elsewhere must seek
// first.
std::string contents(CFile& f)
{
    std::string out(f.GetLength(), '\0');
    f.SeekToBegin();
    f.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
}

// The process id keeps test programs that run at the same time from using each other's files.
std::string tempPath(const char* name)
{
    return testing::TempDir() + "vq_file_" + std::to_string(::getpid()) + "_" + name;
}

// The action is a plain function pointer, so the lambdas passed in cannot capture and get the file
// as their argument. An exception of another type is not caught here and fails the test.
template <class ExceptionType>
bool raises(void (*action)(CMemFile&), CMemFile& f)
{
    try {
        action(f);
    } catch (ExceptionType* e) {
        e->Delete();
        return true;
    }
    return false;
}

} // namespace

TEST(CMemFile, GrowsSeeksAndTruncates)
{
    CMemFile f(16);
    std::string big(5000, 'q');
    f.Write("abc", 3);
    // This one write needs far more room than a single grow step of 16 bytes.
    f.Write(big.data(), static_cast<UINT>(big.size()));
    EXPECT_EQ(f.GetLength(), 5003u);
    // The length is 5003, so two back from the end is 5001, and one back from there is 5000.
    EXPECT_EQ(f.Seek(-2, CFile::end), 5001);
    EXPECT_EQ(f.Seek(-1, CFile::current), 5000);
    EXPECT_EQ(f.Seek(1, CFile::begin), 1);
    char buf[4] = {};
    EXPECT_EQ(f.Read(buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "bcq");
    // The position was 4 after the read. Truncation pulls it back to the new end, 2.
    f.SetLength(2);
    EXPECT_EQ(f.GetPosition(), 2u);
    EXPECT_EQ(contents(f), "ab");
    EXPECT_TRUE(raises<CFileException>([](CMemFile& m) { m.Seek(-1, CFile::begin); }, f));
}

TEST(CMemFile, BytesBetweenTheOldEndAndALaterWriteAreZero)
{
    CMemFile f;
    f.Write("abcdef", 6);
    // The buffer may still hold "cdef" behind the new end. The later write at 4 has to clear bytes
    // 2 and 3, or the old c and d would show up again.
    f.SetLength(2);
    f.Seek(4, CFile::begin);
    f.Write("Z", 1);
    // The length is given explicitly because a literal with embedded zero bytes would otherwise
    // end at the first one.
    EXPECT_EQ(contents(f), std::string("ab\0\0Z", 5));
    f.SetLength(2);
    f.SetLength(4);
    EXPECT_EQ(contents(f), std::string("ab\0\0", 4));
}

TEST(CMemFile, AnAttachedFixedBufferHoldsItsDataAndDoesNotGrow)
{
    BYTE data[4] = {'w', 'x', 'y', 'z'};
    CMemFile f(data, sizeof data);
    EXPECT_EQ(contents(f), "wxyz");
    f.SeekToBegin();
    f.Write("AB", 2);
    EXPECT_EQ(data[1], 'B'); // writes land in the caller's buffer
    // The position is now 4, the full size of the buffer, so a single further byte has no room.
    f.SeekToEnd();
    EXPECT_TRUE(raises<CMemoryException>([](CMemFile& m) { m.Write("!", 1); }, f));
    EXPECT_EQ(f.Detach(), data);
    EXPECT_EQ(f.GetLength(), 0u);
}

TEST(CSharedFile, AFixedBlockRefusesToGrow)
{
    CSharedFile f;
    f.Write("12345", 5);
    // Detach hands the block to the test, which passes it through two more files and frees it at
    // the end.
    HGLOBAL h = f.Detach();
    ASSERT_EQ(GlobalSize(h), 5u);
    {
        CSharedFile fixed;
        // FALSE forbids growing. This file goes out of scope without a Detach, yet the block is
        // used again below, so it must not free the block.
        fixed.SetHandle(h, FALSE);
        EXPECT_EQ(contents(fixed), "12345");
        fixed.SeekToEnd();
        EXPECT_TRUE(raises<CMemoryException>([](CMemFile& m) { m.Write("6", 1); }, fixed));
    }
    {
        CSharedFile growing;
        growing.SetHandle(h, TRUE);
        growing.SeekToEnd();
        growing.Write("678", 3);
        EXPECT_EQ(contents(growing), "12345678");
        // The handle must be the same after growing, since the test goes on using h. Detaching
        // also keeps the destructor from disposing of the block.
        EXPECT_EQ(growing.Detach(), h);
    }
    EXPECT_EQ(GlobalSize(h), 8u);
    GlobalFree(h);
}

TEST(CFile, ReadWriteSeekLengthAndNames)
{
    std::string path = tempPath("plain.dat");
    {
        CFile f(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
        f.Write("hello world", 11);
        EXPECT_EQ(f.GetLength(), 11u);
        EXPECT_EQ(f.GetPosition(), 11u);
        EXPECT_EQ(f.Seek(6, CFile::begin), 6);
        char buf[8] = {};
        // Eight bytes are asked for, but five remain after position 6. A short read at the end
        // returns the smaller count and is no error.
        EXPECT_EQ(f.Read(buf, sizeof buf), 5u);
        EXPECT_EQ(std::string(buf, 5), "world");
        f.SetLength(5);
        EXPECT_EQ(contents(f), "hello");
        EXPECT_EQ(f.GetFilePath(), path.c_str());
        std::string name = path.substr(path.rfind('/') + 1);
        EXPECT_EQ(f.GetFileName(), name.c_str());
        EXPECT_EQ(f.GetFileTitle(), name.substr(0, name.rfind('.')).c_str());
    }
    {
        // modeNoTruncate keeps what is there; plain modeCreate empties the file.
        CFile keep(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
        EXPECT_EQ(keep.GetLength(), 5u);
    }
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(path.c_str(), status));
    EXPECT_EQ(status.m_size, 5);
    {
        CFile empty(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        EXPECT_EQ(empty.GetLength(), 0u);
    }
    std::string renamed = tempPath("renamed.dat");
    CFile::Rename(path.c_str(), renamed.c_str());
    EXPECT_FALSE(CFile::GetStatus(path.c_str(), status));
    CFile::Remove(renamed.c_str());
    // Starts at a value that is not the expected cause, so the check below also fails if Remove
    // raises nothing.
    int cause = -1;
    try {
        CFile::Remove(renamed.c_str());
    } catch (CFileException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::fileNotFound);
}

TEST(CFileException, OpeningAMissingFileRaisesFileNotFound)
{
    const char* path = "/nonexistent-folder-vq/missing.bin";
    CFile f;
    CFileException error;
    // Given an exception object, Open fills it in and returns FALSE. The constructor used further
    // down has no return value and throws instead.
    EXPECT_FALSE(f.Open(path, CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.m_strFileName, path);
    int cause = -1;
    try {
        CFile g(path, CFile::modeRead);
    } catch (CFileException* e) {
        cause = e->m_cause;
        EXPECT_EQ(e->m_strFileName, path);
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::fileNotFound);
}

namespace {

// Counts the links in /proc/self/fd, which exists on Linux. The descriptor used to read the folder
// is counted too, but equally in each call, so differences between two calls are exact.
size_t openDescriptors() {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        n += entry.is_symlink() ? 1 : 0;
    return n;
}

} // namespace

TEST(CFile, OpeningAnOpenFileAgainLetsGoOfTheFirstOne) {
    std::string first = tempPath("first.txt"), second = tempPath("second.txt");
    // Each file contains its own path, so the text read later tells which file is open.
    for (const std::string& p : {first, second}) {
        CFile f(p.c_str(), CFile::modeCreate | CFile::modeWrite);
        f.Write(p.data(), static_cast<UINT>(p.size()));
    }
    size_t before = openDescriptors();
    {
        CFile plain;
        CStdioFile text;
        // Opens first, second and first again without closing in between. Two objects may hold two
        // descriptors; keeping the earlier files would make it six.
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(plain.Open((i % 2 ? second : first).c_str(), CFile::modeRead));
            ASSERT_TRUE(text.Open((i % 2 ? second : first).c_str(), CFile::modeRead | CFile::typeText));
        }
        EXPECT_EQ(openDescriptors(), before + 2);
        EXPECT_EQ(contents(plain), first); // the last file opened is the one read
        CString line;
        ASSERT_TRUE(text.ReadString(line));
        EXPECT_EQ(line, first.c_str());
        // A failed open leaves the object closed, not holding the earlier file.
        EXPECT_FALSE(plain.Open(tempPath("missing.txt").c_str(), CFile::modeRead));
        EXPECT_FALSE(plain.IsOpen());
    }
    EXPECT_EQ(openDescriptors(), before);
    std::remove(first.c_str());
    std::remove(second.c_str());
}
