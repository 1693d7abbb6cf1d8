// A translator's work with the built program in a pseudo-terminal: edit a string, save it
// under a new name and language, set and save the colours, and fail to save without losing
// the previous file. The files are checked byte for byte against the library file format.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harness/pty_harness.h"
#include "library/library.h"
#include "platform/heap.h"

namespace {

namespace fs = std::filesystem;

// Keys as an xterm sends them.
constexpr const char* enterKey = "\r";
constexpr const char* escKey = "\x1b";
constexpr const char* tabKey = "\t";
constexpr const char* upKey = "\x1b[A";
constexpr const char* downKey = "\x1b[B";
constexpr const char* ctrlHomeKey = "\x1b[1;5H";
constexpr const char* altS = "\x1bs";
constexpr const char* altO = "\x1bo";
constexpr const char* altC = "\x1b" "c";

constexpr int waitMs = 5000;

class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/vlt-e2e-XXXXXX";
        path_ = mkdtemp(pattern);
        fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
    }
    ~TempDir() {
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A copy of the program (its archive included) in a directory of the test's own, so that
// the colour file beside it is the test's too.
fs::path copyProgram(const fs::path& dir) {
    fs::path program = dir / "vltedit";
    fs::copy_file(VLT_BINARY, program);
    // As in its build directory, which keeps the colour file beside the program.
    std::ofstream(dir / "CMakeCache.txt").flush();
    return program;
}

// A library file as another translator left it; written without length limits, so that
// no string is padded yet.
void writeLibrary(const fs::path& path, const std::vector<std::pair<int, std::string>>& texts,
                  const char* filler = "Text") {
    heapReset();
    libraryReset();
    ASSERT_EQ(loadLibrary(""), statusNewLibrary);
    for (int i = 0; i < 314; ++i) ASSERT_TRUE(replaceLibraryString(i, ShortString(std::string(filler) + " " + std::to_string(i))));
    for (const auto& [index, text] : texts) ASSERT_TRUE(replaceLibraryString(index, ShortString(text)));
    ASSERT_EQ(saveLibrary(ShortString(path.string()), "DEUTSCH"), statusDone);
    libraryReset();
}

// The file as its format describes it, read without the program's own code.
struct LibraryFileView {
    std::string bytes;
    uint16_t word(std::size_t at) const {
        return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
    }
    // The CRC with polynomial 0x1021 over every byte but the checksum field, shifted in
    // from bit 7 down without any final augmentation.
    uint16_t computedChecksum() const {
        uint16_t r = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i == 128 || i == 129) continue;
            for (int bit = 7; bit >= 0; --bit) {
                bool top = (r & 0x8000) != 0;
                r = static_cast<uint16_t>((r << 1) | ((static_cast<uint8_t>(bytes[i]) >> bit) & 1));
                if (top) r ^= 0x1021;
            }
        }
        return r;
    }
    int count() const { return word(130) + word(132) + word(134); }
    std::string language() const { return bytes.substr(137, static_cast<uint8_t>(bytes[136])); }
    std::string record(int k) const {
        std::size_t at = word(149 + 2 * k);
        return bytes.substr(at + 1, static_cast<uint8_t>(bytes[at]));
    }
};

void expectWellFormed(const LibraryFileView& file) {
    ASSERT_GT(file.bytes.size(), 777u);
    EXPECT_EQ(file.bytes.substr(0, 29), std::string("Vortex Linkage  Text Libary\r\n"));
    EXPECT_EQ(file.bytes[63], '\x1a');
    EXPECT_EQ(file.word(128), file.computedChecksum());
    EXPECT_EQ(file.word(130), 95);
    EXPECT_EQ(file.word(132), 64);
    EXPECT_EQ(file.word(134), 155);
    // Records follow each other from 777 on and the file ends with the last one.
    std::size_t at = 777;
    for (int k = 0; k < file.count(); ++k) {
        ASSERT_EQ(file.word(149 + 2 * k), at) << k;
        at += 1 + static_cast<uint8_t>(file.bytes[at]);
    }
    EXPECT_EQ(at, file.bytes.size());
}

void send(PtySession& s, const std::string& keys) {
    ptySend(s, keys);
    // A lone Esc counts as Esc only once the next byte is late; give it that moment.
    if (keys == escKey) ptyPump(s, 120, 100);
}

// A frame may reach the emulator in several reads; once what a test waits for is there,
// the rest of that frame follows at once.
void settle(PtySession& s) { ptyPump(s, 300, 30); }

bool waitFor(PtySession& s, const std::string& text) {
    bool seen = ptyWaitText(s, text, waitMs);
    settle(s);
    return seen;
}

template <class Predicate>
bool waitUntil(PtySession& s, Predicate done) {
    bool held = ptyWaitUntil(s, done, waitMs);
    settle(s);
    return held;
}

std::string rowFrom(const PtySession& s, int y, int x, std::size_t utf8Length) {
    std::string row = ptyRowText(s, y);
    // Columns count cells; the row is UTF-8, so walk the code points to column x.
    std::size_t byte = 0;
    for (int col = 0; col < x && byte < row.size(); ++col) {
        ++byte;
        while (byte < row.size() && (static_cast<uint8_t>(row[byte]) & 0xC0) == 0x80) ++byte;
    }
    return row.substr(byte, utf8Length);
}

// Ends the program through the exit confirmation (which asks more when modified).
void exitProgram(PtySession& s) {
    send(s, escKey);
    ASSERT_TRUE(waitFor(s, "Are you shure ?")) << ptyScreenText(s);
    send(s, enterKey);
    ASSERT_TRUE(ptyWaitExit(s, waitMs)) << ptyScreenText(s);
    EXPECT_EQ(s.exitCode, 0);
}

bool sameColour(const uint8_t rgb[3], int pc) {
    return rgb[0] == vgaPalette[pc][0] && rgb[1] == vgaPalette[pc][1] && rgb[2] == vgaPalette[pc][2];
}

TEST(EditorDialogsEndToEnd, TranslatorEditsSavesUnderANewNameAndSeesTheTextAgain) {
    TempDir dir;
    const fs::path program = copyProgram(dir.path());
    // "Ungültige" with the code page 437 u-umlaut (129); string 73 must be 10 long in VL.
    writeLibrary(dir.path() / "GERMAN.VLT", {{0, "Ung\x81ltige Funktionsnummer"}, {73, "Kurz"}});
    const std::string original = fileBytes(dir.path() / "GERMAN.VLT");

    PtySession s;
    ASSERT_TRUE(ptyStart(s, {program.string(), "german"}, {}, dir.path().string()));
    ASSERT_TRUE(waitFor(s, "DEUTSCH (GERMAN.VLT)")) << ptyScreenText(s);
    EXPECT_EQ(rowFrom(s, 1, 40, 26), "Ungültige Funktionsnummer");

    send(s, enterKey);  // string 1 is selected at the start
    ASSERT_TRUE(waitFor(s, " Edit ")) << ptyScreenText(s);
    EXPECT_NE(ptyRowText(s, 8).find("Length:   0 to  50 characters!"), std::string::npos) << ptyScreenText(s);
    send(s, ctrlHomeKey);
    send(s, "Ungültige Funktion äöü $G");
    send(s, enterKey);
    ASSERT_TRUE(waitUntil(s, [&] { return rowFrom(s, 1, 40, 29) == "Ungültige Funktion äöü $G"; }))
        << ptyScreenText(s);
    EXPECT_EQ(rowFrom(s, 24, 41, 1), "*");

    send(s, altS);
    ASSERT_TRUE(waitFor(s, " Save ")) << ptyScreenText(s);
    EXPECT_NE(ptyRowText(s, 7).find("GERMAN.VLT"), std::string::npos) << ptyScreenText(s);
    send(s, ctrlHomeKey);
    send(s, "neu");
    send(s, tabKey);
    send(s, ctrlHomeKey);
    send(s, "schweiz");
    send(s, enterKey);
    ASSERT_TRUE(waitFor(s, "SCHWEIZ (NEU.VLT)")) << ptyScreenText(s);
    EXPECT_EQ(rowFrom(s, 24, 41, 1), " ");
    exitProgram(s);

    ASSERT_TRUE(fs::exists(dir.path() / "NEU.VLT"));
    LibraryFileView saved{fileBytes(dir.path() / "NEU.VLT")};
    expectWellFormed(saved);
    EXPECT_EQ(saved.language(), "SCHWEIZ");
    // The escape became the raw bell, the umlauts their code page 437 codes (a-umlaut 132).
    EXPECT_EQ(saved.record(0), std::string("Ung\x81ltige Funktion \x84\x94\x81 \x07"));
    EXPECT_EQ(saved.record(73), "Kurz      ");  // padded to its minimum of 10
    EXPECT_EQ(saved.record(1), "Text 1");
    EXPECT_EQ(fileBytes(dir.path() / "GERMAN.VLT"), original);

    ASSERT_TRUE(ptyStart(s, {program.string(), "NEU.VLT"}, {}, dir.path().string()));
    ASSERT_TRUE(waitFor(s, "SCHWEIZ (NEU.VLT)")) << ptyScreenText(s);
    EXPECT_EQ(rowFrom(s, 1, 40, 29), "Ungültige Funktion äöü $G");
    EXPECT_EQ(rowFrom(s, 1, 0, 23), "Invalid function number");
    exitProgram(s);
}

TEST(EditorDialogsEndToEnd, ColoursTakeEffectAtOnceAndAfterTheNextStart) {
    TempDir dir;
    const fs::path program = copyProgram(dir.path());
    const std::vector<std::string> env = {"COLORTERM=truecolor"};
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {program.string()}, env, dir.path().string()));
    ASSERT_TRUE(waitFor(s, "UNKNOWN (UNKNOWN.VLT)")) << ptyScreenText(s);

    send(s, altC);
    ASSERT_TRUE(waitFor(s, "Menuhighlight")) << ptyScreenText(s);
    send(s, downKey);
    send(s, downKey);
    send(s, enterKey);  // Strings
    ASSERT_TRUE(waitFor(s, "Foreground:")) << ptyScreenText(s);
    send(s, downKey);   // Black -> Blue
    send(s, tabKey);
    send(s, upKey);     // LightGray -> Brown
    send(s, enterKey);
    ASSERT_TRUE(waitUntil(s, [&] { return sameColour(ptyCell(s, 40, 12).bg, 6); })) << ptyScreenText(s);
    for (int y = 2; y <= 23; ++y)
        for (int x = 0; x <= 79; ++x) {
            PtyCell c = ptyCell(s, x, y);
            ASSERT_TRUE(sameColour(c.fg, 1) && sameColour(c.bg, 6)) << x << "," << y;
        }
    EXPECT_TRUE(sameColour(ptyCell(s, 79, 1).bg, 6));   // the scrollbar column too
    EXPECT_TRUE(sameColour(ptyCell(s, 0, 1).bg, 3));    // the selected row keeps Selectbar
    EXPECT_TRUE(sameColour(ptyCell(s, 0, 0).bg, 1));    // the head line is not touched

    send(s, altC);
    ASSERT_TRUE(waitFor(s, "Menuhighlight")) << ptyScreenText(s);
    send(s, upKey);  // round to "Save!"
    send(s, enterKey);
    ASSERT_TRUE(waitFor(s, "Colorfile written!")) << ptyScreenText(s);
    EXPECT_NE(ptyRowText(s, 7).find(" Color-save "), std::string::npos);
    send(s, enterKey);
    ASSERT_TRUE(waitUntil(s, [&] { return ptyScreenText(s).find("Colorfile") == std::string::npos; }));
    EXPECT_EQ(fileBytes(dir.path() / "ZADIZAR.COL"), std::string("\x1F\x1F\x61\x1F\x30\x1E\x3E\x1B", 8));
    exitProgram(s);

    ASSERT_TRUE(ptyStart(s, {program.string()}, env, dir.path().string()));
    ASSERT_TRUE(waitFor(s, "UNKNOWN (UNKNOWN.VLT)")) << ptyScreenText(s);
    for (int y = 2; y <= 23; ++y) {
        PtyCell c = ptyCell(s, 10, y);
        EXPECT_TRUE(sameColour(c.fg, 1) && sameColour(c.bg, 6)) << y;
    }
    EXPECT_TRUE(sameColour(ptyCell(s, 79, 5).bg, 1));  // at a fresh start the scrollbar has its own colour
    exitProgram(s);
}

// Edits string 1 to "Neu" and opens the Save dialog.
void editAndOpenSave(PtySession& s) {
    ASSERT_TRUE(waitFor(s, "DEUTSCH (GERMAN.VLT)")) << ptyScreenText(s);
    send(s, enterKey);
    ASSERT_TRUE(waitFor(s, " Edit ")) << ptyScreenText(s);
    send(s, ctrlHomeKey);
    send(s, "Neu");
    send(s, enterKey);
    ASSERT_TRUE(waitUntil(s, [&] { return rowFrom(s, 24, 41, 1) == "*"; })) << ptyScreenText(s);
    send(s, altS);
    ASSERT_TRUE(waitFor(s, " Save ")) << ptyScreenText(s);
}

// Edits string 1, saves under the same name, and expects the write to fail with the
// previous file left as it was and the editor still holding the change.
// The box names the file and, on the line under it, the system's reason.
void expectFailedSave(PtySession& s, const fs::path& dir, const std::string& reason) {
    const std::string previous = fileBytes(dir / "GERMAN.VLT");
    ASSERT_NO_FATAL_FAILURE(editAndOpenSave(s));
    send(s, enterKey);
    ASSERT_TRUE(waitFor(s, "Error writing file GERMAN.VLT !")) << ptyScreenText(s);
    EXPECT_NE(ptyRowText(s, 10).find(reason), std::string::npos) << ptyScreenText(s);
    send(s, enterKey);
    ASSERT_TRUE(waitUntil(s, [&] { return ptyScreenText(s).find("Error writing") == std::string::npos; }));
    EXPECT_NE(ptyScreenText(s).find(" Save "), std::string::npos);  // the dialog stays
    send(s, escKey);
    ASSERT_TRUE(waitUntil(s, [&] { return ptyScreenText(s).find(" Save ") == std::string::npos; }));
    EXPECT_EQ(rowFrom(s, 24, 41, 1), "*");
    EXPECT_EQ(rowFrom(s, 1, 40, 3), "Neu");
    send(s, escKey);
    ASSERT_TRUE(waitFor(s, "WARNING: File has been modified!")) << ptyScreenText(s);
    send(s, altO);  // OK: the change is given up
    ASSERT_TRUE(ptyWaitExit(s, waitMs)) << ptyScreenText(s);
    EXPECT_EQ(s.exitCode, 0);
    EXPECT_EQ(fileBytes(dir / "GERMAN.VLT"), previous);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1) << "a temporary file was left";
}

TEST(EditorDialogsEndToEnd, SaveIntoADirectoryThatCannotBeWrittenKeepsThePreviousFile) {
    TempDir programDir, dataDir;
    const fs::path program = copyProgram(programDir.path());
    writeLibrary(dataDir.path() / "GERMAN.VLT", {});
    fs::permissions(dataDir.path() / "GERMAN.VLT", fs::perms::owner_read | fs::perms::owner_write |
                                                      fs::perms::group_read | fs::perms::others_read);
    std::vector<std::string> argv = {program.string(), "GERMAN.VLT"};
    if (geteuid() == 0) {
        // Root writes anywhere: the program runs as nobody, for whom the directory is read-only.
        if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "running as root without setpriv";
        argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
    } else {
        fs::permissions(dataDir.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }
    PtySession s;
    ASSERT_TRUE(ptyStart(s, argv, {}, dataDir.path().string()));
    expectFailedSave(s, dataDir.path(), "Permission denied");
}

TEST(EditorDialogsEndToEnd, SaveOntoAFullDiskKeepsThePreviousFile) {
    TempDir programDir, dataDir;
    const fs::path program = copyProgram(programDir.path());
    // The file is some 14 KB; the limit lets no more than 2 KB be written.
    writeLibrary(dataDir.path() / "GERMAN.VLT", {}, "Ein Text, der die Datei gross macht, Nummer");
    ASSERT_GT(fs::file_size(dataDir.path() / "GERMAN.VLT"), 8000u);
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {"/bin/sh", "-c", "ulimit -f 4 && exec \"$0\" \"$@\"", program.string(), "GERMAN.VLT"}, {},
                         dataDir.path().string()));
    expectFailedSave(s, dataDir.path(), "File too large");
}

}  // namespace

namespace {

constexpr const char* shiftTabKey = "\x1b[Z";

// The box's question: Abort (the default) keeps the Save dialog and writes nothing;
// Overwrite (Shift-Tab, then Enter) saves.
void answerQuestion(PtySession& s, const std::string& question, bool overwrite) {
    send(s, enterKey);
    ASSERT_TRUE(waitFor(s, question)) << ptyScreenText(s);
    EXPECT_NE(ptyScreenText(s).find("< Overwrite >"), std::string::npos);
    EXPECT_NE(ptyScreenText(s).find("< Abort >"), std::string::npos);
    if (overwrite) send(s, shiftTabKey);
    send(s, enterKey);
    ASSERT_TRUE(waitUntil(s, [&] { return ptyScreenText(s).find(question) == std::string::npos; }));
}

}  // namespace

TEST(EditorDialogsEndToEnd, AFileChangedOnDiskIsNotOverwrittenUnasked) {
    TempDir programDir, dataDir;
    const fs::path program = copyProgram(programDir.path());
    const fs::path file = dataDir.path() / "GERMAN.VLT";
    writeLibrary(file, {});
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {program.string(), "GERMAN.VLT"}, {}, dataDir.path().string()));
    editAndOpenSave(s);
    // Another program writes the file while it is open here.
    writeLibrary(file, {{0, "Von einem anderen Programm"}});
    const std::string others = fileBytes(file);

    const std::string question = "GERMAN.VLT has been changed on disk since it was loaded.";
    answerQuestion(s, question, false);
    EXPECT_NE(ptyScreenText(s).find(" Save "), std::string::npos) << "the dialog stays";
    EXPECT_EQ(fileBytes(file), others) << "Abort wrote something";
    EXPECT_EQ(rowFrom(s, 24, 41, 1), "*");

    answerQuestion(s, question, true);
    ASSERT_TRUE(waitUntil(s, [&] { return ptyScreenText(s).find(" Save ") == std::string::npos; }));
    EXPECT_EQ(rowFrom(s, 24, 41, 1), " ");
    const LibraryFileView saved{fileBytes(file)};
    expectWellFormed(saved);
    EXPECT_EQ(saved.record(0).substr(0, 3), "Neu");

    // The file as this save left it: the next save asks nothing.
    send(s, altS);
    ASSERT_TRUE(waitFor(s, " Save ")) << ptyScreenText(s);
    send(s, enterKey);
    ASSERT_TRUE(waitUntil(s, [&] { return ptyScreenText(s).find(" Save ") == std::string::npos; })) << ptyScreenText(s);
    exitProgram(s);
}

// Changes that leave the size alone are seen too: a write within the same second as the
// load (only the nanoseconds differ) and another file put in its place with the same bytes
// and times (only the inode differs).
TEST(EditorDialogsEndToEnd, ChangesOfTheSameSizeAndSecondAreSeen) {
    struct Change {
        const char* name;
        bool replaceFile;  // another file renamed over it; else the same file rewritten
    };
    for (const Change change : {Change{"rewritten in the same second", false}, Change{"another file in its place", true}}) {
        SCOPED_TRACE(change.name);
        TempDir programDir, dataDir;
        const fs::path program = copyProgram(programDir.path());
        const fs::path file = dataDir.path() / "GERMAN.VLT";
        writeLibrary(file, {});
        struct stat loaded;
        ASSERT_EQ(::stat(file.c_str(), &loaded), 0);
        PtySession s;
        ASSERT_TRUE(ptyStart(s, {program.string(), "GERMAN.VLT"}, {}, dataDir.path().string()));
        editAndOpenSave(s);
        struct timespec times[2] = {loaded.st_atim, loaded.st_mtim};
        if (change.replaceFile) {
            const fs::path other = dataDir.path() / "OTHER.VLT";
            fs::copy_file(file, other);
            ASSERT_EQ(::utimensat(AT_FDCWD, other.c_str(), times, 0), 0);
            ASSERT_EQ(::rename(other.c_str(), file.c_str()), 0);
        } else {
            std::string bytes = fileBytes(file);
            bytes[bytes.size() - 1] ^= 1;
            std::ofstream(file, std::ios::binary | std::ios::in | std::ios::out) << bytes;
            times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
            ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        }
        const std::string others = fileBytes(file);
        answerQuestion(s, "GERMAN.VLT has been changed on disk since it was loaded.", false);
        EXPECT_EQ(fileBytes(file), others) << "Abort wrote something";
        ptyClose(s);
    }
}

TEST(EditorDialogsEndToEnd, AReadOnlyLibraryIsOverwrittenOnlyWhenConfirmed) {
    TempDir programDir, dataDir;
    const fs::path program = copyProgram(programDir.path());
    const fs::path file = dataDir.path() / "GERMAN.VLT";
    writeLibrary(file, {});
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string previous = fileBytes(file);
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {program.string(), "GERMAN.VLT"}, {}, dataDir.path().string()));
    editAndOpenSave(s);
    const std::string question = "GERMAN.VLT is read-only.";
    answerQuestion(s, question, false);
    EXPECT_EQ(fileBytes(file), previous);
    answerQuestion(s, question, true);
    ASSERT_TRUE(waitUntil(s, [&] { return ptyScreenText(s).find(" Save ") == std::string::npos; })) << ptyScreenText(s);
    EXPECT_EQ(LibraryFileView{fileBytes(file)}.record(0).substr(0, 3), "Neu");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    exitProgram(s);
}

namespace {

constexpr const char* altL = "\x1bl";

// The lock beside the library, as its holder wrote it: "pid N" among its lines.
std::string lockPid(const fs::path& lock) {
    const std::string text = fileBytes(lock);
    const std::size_t at = text.find("\npid ");
    return at == std::string::npos ? std::string() : text.substr(at + 5, text.find('\n', at + 5) - at - 5);
}

std::string userName() {
    const struct passwd* entry = getpwuid(geteuid());
    return entry ? entry->pw_name : std::to_string(geteuid());
}

std::string hostName() {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    return host;
}

struct TwoEditors {
    TempDir programDir, dataDir;
    fs::path program = copyProgram(programDir.path());
    fs::path file = dataDir.path() / "GERMAN.VLT";
    fs::path lock = dataDir.path() / "GERMAN.VLT.lock";
    TwoEditors() { writeLibrary(file, {}); }
    bool start(PtySession& s) { return ptyStart(s, {program.string(), "GERMAN.VLT"}, {}, dataDir.path().string()); }
};

}  // namespace

TEST(EditorDialogsEndToEnd, ASecondEditorOnALockedLibraryIsAskedAndAbortEndsIt) {
    TwoEditors t;
    PtySession first, second;
    ASSERT_TRUE(t.start(first));
    ASSERT_TRUE(waitFor(first, "DEUTSCH (GERMAN.VLT)")) << ptyScreenText(first);
    ASSERT_EQ(lockPid(t.lock), std::to_string(first.pid));

    ASSERT_TRUE(t.start(second));
    const std::string who = "GERMAN.VLT is being edited by " + userName() + " on " + hostName();
    ASSERT_TRUE(waitFor(second, who)) << ptyScreenText(second);
    EXPECT_NE(ptyScreenText(second).find("(process " + std::to_string(first.pid) + ") since "), std::string::npos)
        << ptyScreenText(second);
    EXPECT_NE(ptyScreenText(second).find("< Open anyway >"), std::string::npos);
    send(second, enterKey);  // Abort, the default
    ASSERT_TRUE(ptyWaitExit(second, waitMs)) << ptyScreenText(second);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(lockPid(t.lock), std::to_string(first.pid)) << "the first editor's lock was touched";

    // Open anyway: the library is edited without a lock of its own, and the first editor's stays.
    PtySession third;
    ASSERT_TRUE(t.start(third));
    ASSERT_TRUE(waitFor(third, who)) << ptyScreenText(third);
    send(third, tabKey);
    send(third, enterKey);
    ASSERT_TRUE(waitUntil(third, [&] { return ptyScreenText(third).find(who) == std::string::npos; }));
    EXPECT_NE(ptyRowText(third, 24).find("DEUTSCH (GERMAN.VLT)"), std::string::npos) << ptyScreenText(third);
    exitProgram(third);
    EXPECT_EQ(lockPid(t.lock), std::to_string(first.pid));

    exitProgram(first);
    EXPECT_FALSE(fs::exists(t.lock)) << "the lock stayed after the editor left";
}

TEST(EditorDialogsEndToEnd, AStaleLockIsTakenOverAndAnEndSignalRemovesTheLock) {
    TwoEditors t;
    PtySession killed;
    ASSERT_TRUE(t.start(killed));
    ASSERT_TRUE(waitFor(killed, "DEUTSCH (GERMAN.VLT)")) << ptyScreenText(killed);
    ptyKill(killed, SIGKILL);
    ASSERT_TRUE(ptyWaitExit(killed, waitMs));
    ASSERT_EQ(lockPid(t.lock), std::to_string(killed.pid)) << "a killed editor leaves its lock";

    PtySession next;
    ASSERT_TRUE(t.start(next));
    ASSERT_TRUE(waitFor(next, "DEUTSCH (GERMAN.VLT)")) << ptyScreenText(next);
    EXPECT_EQ(ptyScreenText(next).find("is being edited"), std::string::npos) << "asked about a stale lock";
    EXPECT_EQ(lockPid(t.lock), std::to_string(next.pid));
    ptyKill(next, SIGTERM);
    ASSERT_TRUE(ptyWaitExit(next, waitMs));
    EXPECT_FALSE(fs::exists(t.lock)) << "SIGTERM left the lock";
    PtySession crashed;
    ASSERT_TRUE(t.start(crashed));
    ASSERT_TRUE(waitFor(crashed, "DEUTSCH (GERMAN.VLT)")) << ptyScreenText(crashed);
    ASSERT_TRUE(fs::exists(t.lock));
    ptyKill(crashed, SIGSEGV);
    ASSERT_TRUE(ptyWaitExit(crashed, waitMs));
    EXPECT_EQ(crashed.termSignal, SIGSEGV);
    EXPECT_FALSE(fs::exists(t.lock)) << "a crash left the lock";
    EXPECT_EQ(std::distance(fs::directory_iterator(t.dataDir.path()), {}), 1) << "a file was left beside the library";
}

TEST(EditorDialogsEndToEnd, TheLoadDialogAsksAboutALockedLibraryAndAbortKeepsTheOneInMemory) {
    TwoEditors t;
    writeLibrary(t.dataDir.path() / "OTHER.VLT", {{0, "Anderes"}});
    PtySession holder, loader;
    ASSERT_TRUE(t.start(holder));
    ASSERT_TRUE(waitFor(holder, "DEUTSCH (GERMAN.VLT)")) << ptyScreenText(holder);
    ASSERT_TRUE(ptyStart(loader, {t.program.string(), "OTHER.VLT"}, {}, t.dataDir.path().string()));
    ASSERT_TRUE(waitFor(loader, "DEUTSCH (OTHER.VLT)")) << ptyScreenText(loader);
    send(loader, altL);
    ASSERT_TRUE(waitFor(loader, " Load ")) << ptyScreenText(loader);
    send(loader, "german");
    send(loader, enterKey);
    ASSERT_TRUE(waitFor(loader, "GERMAN.VLT is being edited by")) << ptyScreenText(loader);
    send(loader, enterKey);  // Abort
    ASSERT_TRUE(waitUntil(loader, [&] { return ptyScreenText(loader).find("is being edited") == std::string::npos; }));
    send(loader, escKey);
    ASSERT_TRUE(waitUntil(loader, [&] { return ptyScreenText(loader).find(" Load ") == std::string::npos; }));
    EXPECT_NE(ptyRowText(loader, 24).find("DEUTSCH (OTHER.VLT)"), std::string::npos) << ptyScreenText(loader);
    EXPECT_EQ(rowFrom(loader, 1, 40, 7), "Anderes");
    EXPECT_TRUE(fs::exists(t.dataDir.path() / "OTHER.VLT.lock"));
    exitProgram(loader);
    exitProgram(holder);
}

namespace {

// The library file with record k replaced, as a program other than this one would write
// it: offsets and checksum made anew.
std::string withRecord(const std::string& bytes, int k, const std::string& record) {
    const LibraryFileView old{bytes};
    LibraryFileView file{bytes.substr(0, 149 + 2 * old.count())};
    std::size_t offset = file.bytes.size();
    for (int i = 0; i < old.count(); ++i) {
        const std::string r = i == k ? record : old.record(i);
        file.bytes[149 + 2 * i] = static_cast<char>(offset);
        file.bytes[150 + 2 * i] = static_cast<char>(offset >> 8);
        file.bytes += static_cast<char>(r.size());
        file.bytes += r;
        offset += 1 + r.size();
    }
    const uint16_t sum = file.computedChecksum();
    file.bytes[128] = static_cast<char>(sum);
    file.bytes[129] = static_cast<char>(sum >> 8);
    return file.bytes;
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace

TEST(EditorDialogsEndToEnd, AStringTooLongToShowIsKeptUntilOKStoresWhatTheFieldShows) {
    TempDir programDir, dataDir;
    const fs::path program = copyProgram(programDir.path());
    const fs::path file = dataDir.path() / "GERMAN.VLT";
    writeLibrary(file, {});
    // 200 bell characters: 400 characters in the notation.
    const std::string original = withRecord(fileBytes(file), 0, std::string(200, '\a'));
    writeFile(file, original);
    PtySession s;
    ASSERT_TRUE(ptyStart(s, {program.string(), "GERMAN.VLT"}, {}, dataDir.path().string()));
    ASSERT_TRUE(waitFor(s, "DEUTSCH (GERMAN.VLT)")) << ptyScreenText(s);
    const std::string note = "Too long to show whole: OK keeps only what the field shows.";
    send(s, enterKey);
    ASSERT_TRUE(waitFor(s, note)) << ptyScreenText(s);
    send(s, escKey);
    ASSERT_TRUE(waitUntil(s, [&] { return ptyScreenText(s).find(note) == std::string::npos; }));
    // Another string changed and saved: the long one is written as the file had it.
    send(s, downKey);
    send(s, enterKey);
    ASSERT_TRUE(waitFor(s, " Edit ")) << ptyScreenText(s);
    EXPECT_EQ(ptyScreenText(s).find(note), std::string::npos) << "the note on an ordinary string";
    send(s, "x");
    send(s, enterKey);
    ASSERT_TRUE(waitUntil(s, [&] { return rowFrom(s, 24, 41, 1) == "*"; })) << ptyScreenText(s);
    send(s, altS);
    ASSERT_TRUE(waitFor(s, " Save ")) << ptyScreenText(s);
    send(s, enterKey);
    ASSERT_TRUE(waitUntil(s, [&] { return rowFrom(s, 24, 41, 1) == " "; })) << ptyScreenText(s);
    EXPECT_EQ(LibraryFileView{fileBytes(file)}.record(0), std::string(200, '\a'));

    // OK on the long string, unchanged: it now holds what the field showed.
    send(s, upKey);
    send(s, enterKey);
    ASSERT_TRUE(waitFor(s, note)) << ptyScreenText(s);
    send(s, enterKey);
    ASSERT_TRUE(waitUntil(s, [&] { return rowFrom(s, 24, 41, 1) == "*"; })) << ptyScreenText(s);
    send(s, altS);
    ASSERT_TRUE(waitFor(s, " Save ")) << ptyScreenText(s);
    send(s, enterKey);
    ASSERT_TRUE(waitUntil(s, [&] { return rowFrom(s, 24, 41, 1) == " "; })) << ptyScreenText(s);
    EXPECT_EQ(LibraryFileView{fileBytes(file)}.record(0), std::string(127, '\a'));
    exitProgram(s);
}
