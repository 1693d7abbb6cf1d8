// The built editor started with a pipe as its standard output: the console lines exactly.
// Without a terminal every start ends after them with status 1.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/boxes/program_name.h"
#include "app/start/startup.h"
#include "app/boxes/memory_reserve.h"
#include "archive/archive.h"
#include "archive/elf_section.h"
#include "events/capture.h"
#include "library/file_names.h"
#include "library/library.h"
#include "library/reference.h"
#include "platform/heap.h"
#include "tests/app/run_program.h"
#include "tests/library/test_files.h"

namespace {

// Globals of one file are initialised in the order they are written, and constants below are built
// from this one, so it has to stay above them.
const std::string bell = "\a";

// A function and not a constant: titleLine() is then called while a test runs, not during the
// initialisation of globals, whose order between files is not fixed.
std::string head() { return "\n" + titleLine().str() + "\n\n"; }
const std::string colourMissing = "Loading colorfile...file not found!" + bell + "\n\n";
const std::string colourDone = "Loading colorfile...done!\n\n";
const std::string archiveLoaded = "Loading length of strings...done!\n\nLoading original VL-strings...done!\n\n";
const std::string archiveDamaged = "Loading length of strings...\n  Internal text-overlay destroyed! Please use a intact version!" +
                                   bell + "\n\n";
// No colour file lies beside the copied program unless a test writes one, so the ordinary start
// includes the line for the missing file.
const std::string normalStart = colourMissing + archiveLoaded;

// A copy of the editor in bin/ of a scratch directory, run from work/ beside it.
class StartupRun : public ::testing::Test {
protected:
    // Program and working directory are kept apart, so a test can tell in which of the two a file
    // was looked for. A failing filesystem call throws here, which gtest reports as a failed test.
    void SetUp() override {
        std::filesystem::create_directories(dir.file("bin"));
        // Run as from its build directory, which keeps its colour file beside it.
        writeBytes(dir.file("bin/CMakeCache.txt"), Bytes{});
        std::filesystem::create_directories(dir.file("work"));
        program = dir.file("bin/vltedit");
        std::filesystem::copy_file(VLT_BINARY, program);
        work = dir.file("work");
    }
    // writeLibrary and LackOfMemory change the library and heap of the test process itself, which
    // later tests may share; both are put back even when an assertion ended the test early.
    void TearDown() override {
        libraryReset();
        heapReset(defaultHeapSize);
    }

    ProgramRun run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
        return runProgram(program, args, work, env);
    }

    // A small valid library file.
    void writeLibrary(const std::string& path) {
        // Works in the test's own process, not in the started editor, and replaces whatever heap
        // and library were set up there. A failed ASSERT leaves just this helper; the calling test
        // goes on without the file.
        heapReset(defaultHeapSize);
        libraryReset();
        ASSERT_EQ(loadLibrary(ShortString()), statusNewLibrary);
        ASSERT_TRUE(replaceLibraryString(0, ShortString("Ungueltige Funktionsnummer")));
        ASSERT_EQ(saveLibrary(ShortString(path), ShortString("GERMAN")), statusDone);
        libraryReset();
    }

    ScratchDir dir;
    std::string program, work;
};

}  // namespace

TEST_F(StartupRun, ConsoleLinesForEachKindOfStart) {
    // One name on disk is in capitals, the other in small letters: german.vlt is asked for as
    // GERMAN.VLT and still has to be found.
    writeLibrary(dir.file("work/GOOD.VLT"));
    writeLibrary(dir.file("work/german.vlt"));
    writeBytes(dir.file("work/bad.vlt"), Bytes(300, 'x'));
    std::filesystem::create_directories(dir.file("work/Sub.d"));
    writeLibrary(dir.file("work/Sub.d/INNER.VLT"));
    std::string notFound = "  File ";
    // The expected text follows from the path rule: capitals for the file part, .VLT when that
    // part has no dot, the directory as typed. So Sub.d/missing becomes Sub.d/MISSING.VLT, while
    // a.b becomes A.B. A file that loads adds no line of its own.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string after;  // what follows the normal start
    } cases[] = {
        {"no argument", {}, ""},
        {"good file", {"good"}, ""},
        {"good file with extension", {"GOOD.VLT"}, ""},
        {"file found whatever its case", {"german.vlt"}, ""},
        {"file found through its upper-case name", {"german"}, ""},
        {"directory keeps its case", {"Sub.d/inner"}, ""},
        {"absolute path", {work + "/good"}, ""},
        {"missing file", {"nope"}, "\n  File NOPE.VLT not found!" + bell + "\n\n"},
        {"name with a dot gets no extension", {"a.b"}, "\n  File A.B not found!" + bell + "\n\n"},
        {"dot in the directory only", {"Sub.d/missing"}, "\n  File Sub.d/MISSING.VLT not found!" + bell + "\n\n"},
        {"missing absolute path", {work + "/Sub.d/gone"}, "\n  File " + work + "/Sub.d/GONE.VLT not found!" + bell + "\n\n"},
        {"corrupt file", {"bad.vlt"}, "\n  BAD.VLT is not a valid VLT-file!" + bell + "\n\n"},
        {"accented name shown as typed", {"\xC3\xBC" "bersetzung"}, "\n  File \xC3\xBC" "BERSETZUNG.VLT not found!" + bell + "\n\n"},
        {"after -- a dash starts a name", {"--", "-dash"}, "\n  File -DASH.VLT not found!" + bell + "\n\n"},
    };
    for (const Case& c : cases) {
        ProgramRun r = run(c.args);
        EXPECT_EQ(r.out, head() + normalStart + c.after) << c.what;
        EXPECT_EQ(r.exitCode, 1) << c.what;
    }
}

// An option the program does not know ends it before the start-up lines: nothing on the
// standard output, a one-line reason on the standard error, exit status 2.
TEST_F(StartupRun, UnknownOptionEndsTheStart) {
    // The braced list takes its element type from the first entry, which therefore spells out the
    // vector. A lone dash counts as an unknown option, and one after a file name is refused too.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-x"}, {"--colour", "good"}, {"good", "-"}, {"-x", "good", "nope"}}) {
        ProgramRun r = run(args);
        EXPECT_EQ(r.out, "") << args[0];
        EXPECT_EQ(r.exitCode, 2) << args[0];
    }
}

TEST_F(StartupRun, HelpAndVersion) {
    // The GNU form: name and version (the title's), copyright, licence; no build day.
    ProgramRun version = run({"--version"});
    const std::string title = titleText;
    // The version is what follows the last " v" of the title; the 2 skips that blank and letter.
    EXPECT_EQ(version.out, "vltedit (VLT-Edit) " + title.substr(title.rfind(" v") + 2) +
                               "\nCopyright (C) 2026 the VLT-Edit project\n"
                               "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
                               "This is free software: you are free to change and redistribute it.\n"
                               "There is NO WARRANTY, to the extent permitted by law.\n");
    EXPECT_EQ(version.exitCode, 0);
    ProgramRun help = run({"--help", "good"});
    // rfind from position 0 can match at the very start only, so this is a prefix test.
    EXPECT_EQ(help.out.rfind("Usage: vltedit", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    EXPECT_EQ(help.exitCode, 0);
}

TEST_F(StartupRun, ColourFileBesideTheExecutable) {
    // Eight bytes are accepted, nine are reported as corrupted. The decoy in work/ has nine, so
    // reading it by mistake would change the expected "done!" line.
    writeBytes(dir.file("bin/ZADIZAR.COL"), Bytes{0x07, 0x07, 0x07, 0x07, 0x70, 0x07, 0x70, 0x8F});
    writeBytes(dir.file("work/ZADIZAR.COL"), Bytes(9, 0));  // the working directory's does not count
    ProgramRun r = run({});
    EXPECT_EQ(r.out, head() + colourDone + archiveLoaded);
    EXPECT_EQ(r.exitCode, 1);

    // A corrupted colour file does not end the start: the archive lines still follow.
    writeBytes(dir.file("bin/ZADIZAR.COL"), Bytes(9, 0x07));
    r = run({});
    EXPECT_EQ(r.out, head() + "Loading colorfile...file corrupted!" + bell + "\n\n" + archiveLoaded);
    EXPECT_EQ(r.exitCode, 1);
}

TEST_F(StartupRun, DamagedArchiveEndsTheStart) {
    Bytes image = readBytes(program);
    // The archive's end in the program's file: the end of its section.
    FileHandle own;
    ElfSection section;
    ASSERT_TRUE(fileOpenRead(own, program));
    ASSERT_TRUE(findElfSection(own, ".vltarchive", section));
    fileClose(own);
    // Offsets in the file are counted back from this end, so the changes below hit the archive
    // wherever the linker placed its section.
    const std::size_t end = section.offset + section.size;
    Bytes badTrailer = image;
    // Flipping a single bit keeps the length of the file and all offsets in it.
    badTrailer[end - 3] ^= 0x20;
    // Without its section headers the program still runs, but its archive is not found.
    Elf64_Ehdr header;
    std::memcpy(&header, image.data(), sizeof header);
    // e_shoff is the file offset of the section header table, so the copy ends just before that
    // table.
    Bytes noSections(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(header.e_shoff));
    Bytes wrongDirectory = image;
    wrongDirectory[end - 12] ^= 0x01;
    // Each variant comes from the untouched image and so carries one kind of damage. No good.vlt
    // exists here; that no "not found" line appears shows the start ended before the file was
    // looked for.
    for (const Bytes& damaged : {badTrailer, noSections, wrongDirectory}) {
        writeBytes(program, damaged);
        ProgramRun r = run({"good"});
        EXPECT_EQ(r.out, head() + colourMissing + archiveDamaged);
        EXPECT_EQ(r.exitCode, 1);
    }
}

// Measures in this process what the stages of the start take, then starts the editor with heaps
// that end between two stages. When a stage takes more or less memory, the margins below have to
// be checked again.
TEST_F(StartupRun, LackOfMemory) {
    writeLibrary(dir.file("work/GOOD.VLT"));
    // What the input layer, the reserve and the reference strings take.
    heapReset(defaultHeapSize);
    std::size_t before = totalFree();
    ASSERT_TRUE(startEvents(80, 25));
    std::size_t input = before - totalFree();
    stopEvents();
    referenceReset();
    openArchive(program);
    before = totalFree();
    ASSERT_EQ(loadReferenceLibrary(), statusDone);
    // 4096 is the size of the memory reserve. The free memory was read again after openArchive, so
    // only what loading the reference strings takes is added.
    std::size_t reference = input + 4096 + before - totalFree();
    referenceReset();
    archiveReset();
    auto heap = [](std::size_t size) { return std::vector<std::string>{"VLTEDIT_HEAP=" + std::to_string(size)}; };
    const std::string noMemoryToRun = "  Not enough memory to run VLT-Edit!" + bell + "\n\n";
    const std::string noMemoryForFile = "\n Not enough free memory to load file GOOD.VLT !\n\n";
    // The sizes rise from stage to stage except for the last two. With 16 bytes even the title is
    // missing, as it comes after the input layer. With reference + 11000 the file fails but an
    // empty library still fits, so one message appears; with reference + 1000 that fails as well
    // and the second message follows.
    struct Case {
        const char* what;
        std::size_t heapSize;
        std::string out;
    } cases[] = {
        {"no room for the input layer", 16, noMemoryToRun},
        {"no room for the reserve", input + 2000, head() + noMemoryToRun},
        {"no room for the reference strings", input + 4096 + 2000,
         head() + colourMissing + "Loading length of strings...done!\n\nLoading original VL-strings...\n" +
             "  Not enough free memory to load original VL-strings!" + bell + "\n\n"},
        // Room for the empty library's 314 blocks but not for the checksum buffer.
        {"no room to load the file", reference + 11000, head() + normalStart + noMemoryForFile},
        {"not even room for an empty library", reference + 1000,
         head() + normalStart + noMemoryForFile + noMemoryToRun},
    };
    for (const Case& c : cases) {
        ProgramRun r = run({"good"}, heap(c.heapSize));
        EXPECT_EQ(r.out, c.out) << c.what;
        EXPECT_EQ(r.exitCode, 1) << c.what;
    }
}

// Needs cmake on the search path and a configured build directory around the tested binary. The
// output of the install is thrown away, so a failure shows just the command.
TEST_F(StartupRun, InstalledEditorCarriesTheArchive) {
    std::string build = std::filesystem::path(VLT_BINARY).parent_path().string();
    std::string prefix = dir.file("prefix");
    std::string command = "cmake --install '" + build + "' --prefix '" + prefix + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::string installed = prefix + "/bin/vltedit";
    ASSERT_TRUE(std::filesystem::exists(installed));
    ProgramRun r = runProgram(installed, {}, work);
    // The archive lines within normalStart are the point: installing must leave the archive in the
    // program readable.
    EXPECT_EQ(r.out, head() + normalStart);
    EXPECT_EQ(r.exitCode, 1);
}
