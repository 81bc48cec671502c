#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

// A fresh folder for the data files of one test, removed with everything in it.
class DataTestFolder {
public:
    DataTestFolder()
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/orv2-data-XXXXXX";
        if (mkdtemp(pattern.data()))
            m_Path = pattern;
    }
    ~DataTestFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    DataTestFolder(DataTestFolder const&) = delete;
    DataTestFolder& operator=(DataTestFolder const&) = delete;

    /// Writes the file and answers its path.
    std::string Write(std::string const& name, std::string const& text) const
    {
        std::string const path = m_Path + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string operator/(std::string const& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};
