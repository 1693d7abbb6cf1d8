// The README's lists of each folder's modules are the code's: the structure check prints
// every folder with its modules and the first line of their headers, and the README's code
// section must hold the same lines, so that it cannot go stale. The README orders its
// folders as it explains them; within a folder the modules go in name order.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

std::string output(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
    return out;
}

// Each folder's heading with its module lines, by folder; prose and blank lines dropped.
std::map<std::string, std::string> folderLists(const std::string& text) {
    std::map<std::string, std::string> lists;
    std::istringstream lines(text);
    std::string line, folder;
    while (std::getline(lines, line)) {
        if (line.rfind("### `", 0) == 0) {
            folder = line;
            lists[folder];
        } else if (line.rfind("#", 0) == 0) {
            folder.clear();
        } else if (!folder.empty() && line.rfind("- `", 0) == 0) {
            lists[folder] += line + "\n";
        }
    }
    return lists;
}

}  // namespace

TEST(ReadmeModules, TheCodeSectionListsEveryFolderWithItsModules) {
    const std::string printed = output(std::string(VLT_STRUCTURE_CHECK) + " --modules " + VLT_SOURCE_DIR);
    ASSERT_NE(printed.find("### `platform/`"), std::string::npos) << printed;
    std::ifstream in(std::string(VLT_SOURCE_DIR) + "/README.md");
    std::stringstream readme;
    readme << in.rdbuf();
    const std::string text = readme.str();
    const std::size_t code = text.find("\n## The code\n");
    ASSERT_NE(code, std::string::npos);
    const std::size_t next = text.find("\n## ", code + 1);
    const std::string section = text.substr(code, next == std::string::npos ? std::string::npos : next - code);
    const auto expected = folderLists(printed);
    const auto listed = folderLists(section);
    for (const auto& [folder, modules] : expected) {
        const auto at = listed.find(folder);
        if (at == listed.end()) {
            ADD_FAILURE() << folder << " is not in the README";
            continue;
        }
        EXPECT_EQ(at->second, modules) << folder;
    }
    for (const auto& [folder, modules] : listed)
        EXPECT_TRUE(expected.count(folder)) << folder << " is in the README but no folder of the program";
}
