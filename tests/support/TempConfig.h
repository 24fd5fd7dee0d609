#pragma once
// Points XDG_CONFIG_HOME and XDG_DATA_HOME at a fresh temporary folder for the
// lifetime of the object, so that the registry store and the shell
// registration of a test start empty and leave nothing behind.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vq::test {

class TempConfig {
public:
    TempConfig()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vq-ui-test-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        m_path = made ? made : pattern;
        save("XDG_CONFIG_HOME", m_savedConfig, m_hadConfig);
        save("XDG_DATA_HOME", m_savedData, m_hadData);
        ::setenv("XDG_CONFIG_HOME", (m_path / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_path / "data").c_str(), 1);
    }
    ~TempConfig()
    {
        restore("XDG_CONFIG_HOME", m_savedConfig, m_hadConfig);
        restore("XDG_DATA_HOME", m_savedData, m_hadData);
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempConfig(const TempConfig&) = delete;
    TempConfig& operator=(const TempConfig&) = delete;

    std::filesystem::path path() const { return m_path / "config"; }
    std::filesystem::path dataPath() const { return m_path / "data"; }
    std::filesystem::path root() const { return m_path; }

private:
    static void save(const char* name, std::string& value, bool& had)
    {
        const char* v = std::getenv(name);
        had = v != nullptr;
        value = v ? v : "";
    }
    static void restore(const char* name, const std::string& value, bool had)
    {
        if (had)
            ::setenv(name, value.c_str(), 1);
        else
            ::unsetenv(name);
    }

    std::filesystem::path m_path;
    std::string m_savedConfig, m_savedData;
    bool m_hadConfig = false, m_hadData = false;
};

} // namespace vq::test
