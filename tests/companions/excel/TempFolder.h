/*
 * Ties a scratch directory to the lifetime of an object and writes exact bytes into files, so that
 * a test can leave its files where they are.
 */
#pragma once
// A fresh folder for one test, removed with everything in it afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vqtest {

class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "vq_excel_XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempFolder()
    {
        // A destructor must not throw, hence the overloads that report through an error code.
        std::error_code ignored;
        // Entries can only be removed from a folder its owner may write to.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would remove the same folder a second time.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string file(const std::string& name) const { return m_path + "/" + name; }
    const std::string& path() const { return m_path; }
    size_t entryCount() const
    {
        // Counts direct entries only; a subfolder counts as one.
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(m_path), {}));
    }

private:
    std::string m_path;
};

inline void writeTextFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

} // namespace vqtest
