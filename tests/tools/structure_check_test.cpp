// The structure check on small trees made here: each planted fault is listed and fails
// the run; a tree without one passes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "tests/library/test_files.h"

namespace {

// The status is the command's exit code, or -1 when it could not be started or did not exit
// normally, so that neither the 0 nor the 1 a case expects can come from such a run.
struct CheckRun {
    int status;
    std::string out;
};

CheckRun check(const std::string& root) {
    // Standard error is joined to standard output, so a message on either stream is found in the
    // text and shown when an expectation fails.
    const std::string command = std::string(VLT_STRUCTURE_CHECK) + " " + root + " 2>&1";
    CheckRun run{-1, ""};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
    // The output has been read to its end by now; pclose then waits for the command and gives a
    // wait status, which has to be taken apart before it can be compared with 0 or 1.
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A function whose body takes the given number of lines, signature and braces included.
std::string functionOf(const std::string& name, int lines) {
    std::string text = "int " + name + "() {\n";
    // The signature, the return and the closing brace make three lines, so the loop adds lines - 3
    // declarations: for 61, i runs from 2 to 59, which is 58 lines, and 58 + 3 = 61. Below 3 the
    // loop adds nothing and the text stays at three lines.
    for (int i = 2; i < lines - 1; ++i) text += "    int x" + std::to_string(i) + " = 0;\n";
    return text + "    return 0;\n}\n";
}

using Tree = std::map<std::string, std::string>;  // path -> text

// The includes lead down from app to library to platform, the reverse of the order in VLT_FOLDERS,
// and app/b uses app/a but not the other way round. A case can therefore plant one fault by
// replacing a file or two. The tree has no README.md, so the cases about its lists bring their
// own.
const Tree cleanTree = {
    {"CMakeLists.txt", "set(VLT_FOLDERS platform library app)\n"},
    {"platform/base.h", "int baseValue();\n"},
    {"platform/base.cpp", "#include \"platform/base.h\"\nint baseValue() { return 1; }\n"},
    {"library/model.h", "struct LibraryModel {};\nLibraryModel& library();\nint modelValue();\n"},
    {"library/model.cpp", "#include \"library/model.h\"\n#include \"platform/base.h\"\n"
                          "int modelValue() { return baseValue(); }\n"},
    {"app/a.h", "int alpha();\n"},
    {"app/a.cpp", "#include \"app/a.h\"\n#include \"library/model.h\"\nint alpha() { return modelValue(); }\n"},
    {"app/b.h", "int beta();\n"},
    {"app/b.cpp", "#include \"app/b.h\"\n#include \"app/a.h\"\nint beta() { return alpha(); }\n"},
};

// A folder of n modules, each a header alone.
Tree modules(const std::string& folder, int n) {
    Tree tree;
    // The names count from 0, so 13 modules are m0 to m12, each declaring a function of its own
    // name.
    for (int i = 0; i < n; ++i) tree[folder + "/m" + std::to_string(i) + ".h"] = "int m" + std::to_string(i) + "();\n";
    return tree;
}

// The clean tree's folders with their modules, as the README lists them: prose around
// them is read past.
const char* const cleanLists[][3] = {{"app", "a", "b"}, {"library", "model", nullptr}, {"platform", "base", nullptr}};

// Taking the array by reference keeps its row count, which the loop over the folders needs.
std::string readmeOf(const char* const (&lists)[3][3]) {
    std::string text = "# A program\n\nSome words.\n\n";
    for (const auto& folder : lists) {
        text += std::string("### `") + folder[0] + "/`\n\nWhat the folder holds.\n\n";
        // Column 0 is the folder, so modules start at 1. A short row ends at its nullptr, while
        // the row of app is full and has none, so the bound of 3 must be tested before the entry
        // is read.
        for (int i = 1; i < 3 && folder[i]; ++i) text += std::string("- `") + folder[i] + "`\n";
        text += "\n";
    }
    return text;
}

// The tree comes by value: the changes are laid over a copy, and cleanTree stays as it is for the
// next case. A path already in the tree gets the new text, a new path is added; a file cannot be
// taken away this way.
void plant(const std::string& root, Tree tree, const Tree& changes) {
    for (const auto& [path, text] : changes) tree[path] = text;
    for (const auto& [path, text] : tree) {
        // The parent folders must exist before the file is written; for a folder that is already
        // there this does nothing.
        std::filesystem::create_directories(std::filesystem::path(root + "/" + path).parent_path());
        writeText(root + "/" + path, text);
    }
}

}  // namespace

TEST(StructureCheck, ListsEveryPlantedFaultAndPassesATreeWithout) {
    struct Case {
        const char* what;
        Tree changes;
        const char* listed;  // nullptr: the tree passes
    };
    // Limits are tested from both sides, with the largest size that passes and the next one that
    // fails: 60 and 61 lines for a function, 800 and 801 for a file, 12 and 13 modules for a
    // folder. Likewise, an include between two feature folders of app is tried in both directions.
    const Case cases[] = {
        {"the tree as it is", {}, nullptr},
        {"a circle of includes",
         {{"app/a.cpp", "#include \"app/a.h\"\n#include \"app/b.h\"\nint alpha() { return 0; }\n"}},
         "circle: app/a app/b"},
        {"a circle of calls alone, no include",
         {{"app/a.cpp", "int alpha() { return beta(); }\n"}, {"app/b.cpp", "int beta() { return alpha(); }\n"}},
         "circle: app/a app/b"},
        {"an arrow up the folders",
         {{"platform/base.cpp", "#include \"app/a.h\"\nint baseValue() { return alpha(); }\n"}},
         "arrow up: platform/base -> app/a"},
        {"a function of 61 lines", {{"app/long.cpp", functionOf("longOne", 61)}}, "long function: app/long.cpp:1 longOne, 61 lines"},
        {"a function of 60 lines", {{"app/long.cpp", functionOf("longOne", 60)}}, nullptr},
        {"the library model reached from app",
         {{"app/b.cpp", "#include \"library/model.h\"\nint beta() { library(); return 0; }\n"}},
         "library model reached into: app/b.cpp:2"},
        {"a feature folder of app using one above it",
         {{"app/list/row.h", "int rowValue();\n"},
          {"app/list/row.cpp", "#include \"app/list/row.h\"\n#include \"app/main/loop.h\"\nint rowValue() { return loopValue(); }\n"},
          {"app/main/loop.h", "int loopValue();\n"},
          {"app/main/loop.cpp", "#include \"app/main/loop.h\"\nint loopValue() { return 1; }\n"}},
         "arrow up: app/list/row -> app/main/loop"},
        {"a feature folder of app using one below it",
         {{"app/main/loop.h", "int loopValue();\n"},
          {"app/main/loop.cpp", "#include \"app/main/loop.h\"\n#include \"app/list/row.h\"\nint loopValue() { return rowValue(); }\n"},
          {"app/list/row.h", "int rowValue();\n"},
          {"app/list/row.cpp", "#include \"app/list/row.h\"\nint rowValue() { return 1; }\n"}},
         nullptr},
        {"a folder of the program without a place",
         {{"CMakeLists.txt", "set(VLT_FOLDERS platform library newfolder app)\n"}},
         "folder without a place in the order: newfolder"},
        {"a source file of 801 lines", {{"app/long.cpp", std::string(801, '\n')}}, "long file: app/long.cpp, 801 lines"},
        {"a source file of 800 lines", {{"app/long.cpp", std::string(800, '\n')}}, nullptr},
        {"a folder of 13 modules", modules("app/many", 13), "big folder: app/many, 13 modules"},
        {"a folder of 12 modules", modules("app/many", 12), nullptr},
        {"an arrow up from a folder into its subfolder",
         {{"platform/base.cpp", "#include \"platform/terminal/t.h\"\nint baseValue() { return 1; }\n"},
          {"platform/terminal/t.h", "int termValue();\n"}},
         "arrow up: platform/base -> platform/terminal/t"},
        {"a subfolder on its folder's floor", {{"app/sub/c.cpp", "#include \"app/a.h\"\nint gamma() { return alpha(); }\n"}},
         nullptr},
        {"the README's lists as the folders have them", {{"README.md", readmeOf(cleanLists)}}, nullptr},
        {"a module missing from the README",
         {{"README.md", readmeOf(cleanLists)}, {"app/c.h", "// Gamma.\nint gamma();\n"}},
         "README list of app/: not listed: c"},
        {"a module in the README that is not there",
         {{"README.md", readmeOf(cleanLists) + "\n### `po/`\n\n- `gone` \u2014 Gone.\n"}},
         "README list of po/: no such module: gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own directory, since several write the same path, such as
        // app/long.cpp, and a file from an earlier case would change the result.
        ScratchDir dir;
        plant(dir.path, cleanTree, c.changes);
        const CheckRun run = check(dir.path);
        if (c.listed) {
            EXPECT_EQ(run.status, 1) << run.out;
            // The expected line may stand anywhere in the output, and other findings beside it do
            // not fail the case.
            EXPECT_NE(run.out.find(c.listed), std::string::npos) << run.out;
        } else {
            EXPECT_EQ(run.status, 0) << run.out;
            // Finding the prefix at position 0 means that nothing, not even a message on standard
            // error, came before the summary.
            EXPECT_EQ(run.out.rfind("structure: ", 0), 0u) << run.out;
        }
    }
}
