// The free sources the content tool draws from must reach a fresh machine through the
// install script, each from the package whose licence ships with the data.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadText(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The packages of the install script's list, comments left out.
std::set<std::string> InstalledByScript()
{
    std::string const script = ReadText(std::string(ORV_SOURCE_DIR) + "/tools/install-deps");
    std::smatch list;
    std::set<std::string> packages;
    // The bracketed class matches line ends too, which a dot would not, and the lazy repeat stops
    // at the first closing parenthesis that begins a line. A parenthesis inside a comment of the
    // list therefore does not cut it short. Without a match the set stays empty.
    if (!std::regex_search(script, list, std::regex("packages=\\(([\\s\\S]*?)\\n\\)")))
        return packages;
    std::istringstream lines(list[1].str());
    for (std::string line; std::getline(lines, line);) {
        // A line without a hash keeps its whole length, since find then gives npos; "a b # c"
        // yields a and b.
        std::istringstream words(line.substr(0, line.find('#')));
        for (std::string word; words >> word;)
            packages.insert(word);
    }
    return packages;
}

/// Whether dpkg lists the file (a path ending as given) among the package's files.
bool PackageOwns(std::string const& package, std::string const& fileEnd)
{
    std::ifstream list("/var/lib/dpkg/info/" + package + ".list");
    // The character before the match must be a slash: "a.ttf" matches "/fonts/a.ttf" but not
    // "/fonts/ba.ttf". Asking for a strictly longer line keeps that index in range.
    for (std::string line; std::getline(list, line);)
        if (line.size() > fileEnd.size() && line.compare(line.size() - fileEnd.size(), fileEnd.size(), fileEnd) == 0 &&
            line[line.size() - fileEnd.size() - 1] == '/')
            return true;
    // A list that cannot be opened ends here as well, because the first getline fails.
    return false;
}

} // namespace

TEST(SourcePackages, EveryPackageWhoseLicenceShipsIsInstalledByTheScript)
{
    std::set<std::string> const installed = InstalledByScript();
    ASSERT_FALSE(installed.empty());
    std::istringstream list(ReadText(std::string(ORV_GENERATED_DATA_DIR) + "/licences/sources.txt"));
    std::string line;
    std::getline(list, line); // the heading
    int packages = 0;
    while (std::getline(list, line)) {
        if (line.empty())
            continue;
        // Counted so that a missing or empty sources.txt, for which the loop never runs, still
        // fails the test.
        ++packages;
        EXPECT_EQ(installed.count(line), 1u) << line << " is not installed by tools/install-deps";
    }
    EXPECT_GT(packages, 0);
}

TEST(SourcePackages, EachFontComesFromThePackageItsRowNames)
{
    std::istringstream table(ReadText(std::string(ORV_SOURCE_DIR) + "/tools/content/input/fonts.txt"));
    std::set<std::string> const installed = InstalledByScript();
    int fonts = 0;
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        // Only the first three words of a row are read, and a row with fewer is passed over like a
        // blank line or a comment.
        std::string name, source, package;
        if (line.empty() || line[0] == '#' || !(fields >> name >> source >> package))
            continue;
        ++fonts;
        EXPECT_TRUE(PackageOwns(package, source)) << name << ": " << source << " is not a file of " << package;
        EXPECT_EQ(installed.count(package), 1u) << name << ": " << package << " is not installed by tools/install-deps";
    }
    EXPECT_GT(fonts, 0);
}
