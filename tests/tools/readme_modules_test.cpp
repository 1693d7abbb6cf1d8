// The README's lists of each folder's modules are the code's: the structure check prints
// every folder with its modules and the first line of their headers, and the README's code
// section must hold the same lines, so that it cannot go stale.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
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

// The folder headings and module lines of a text, in order; prose and blank lines dropped.
std::string listLines(const std::string& text) {
    std::istringstream lines(text);
    std::string line, kept;
    bool inFolder = false;
    while (std::getline(lines, line)) {
        if (line.rfind("#### `", 0) == 0) {
            inFolder = true;
            kept += line + "\n";
        } else if (line.rfind("#", 0) == 0) {
            inFolder = false;
        } else if (inFolder && line.rfind("- `", 0) == 0) {
            kept += line + "\n";
        }
    }
    return kept;
}

}  // namespace

TEST(ReadmeModules, TheCodeSectionListsEveryFolderWithItsModules) {
    const std::string printed = output(std::string(VLT_STRUCTURE_CHECK) + " --modules " + VLT_SOURCE_DIR);
    ASSERT_NE(printed.find("#### `platform/`"), std::string::npos) << printed;
    std::ifstream in(std::string(VLT_SOURCE_DIR) + "/README.md");
    std::stringstream readme;
    readme << in.rdbuf();
    const std::string text = readme.str();
    const std::size_t code = text.find("\n## The code\n");
    ASSERT_NE(code, std::string::npos);
    std::size_t next = text.find("\n## ", code + 1);
    const std::string section = text.substr(code, next == std::string::npos ? std::string::npos : next - code);
    EXPECT_EQ(listLines(section), listLines(printed));
}
