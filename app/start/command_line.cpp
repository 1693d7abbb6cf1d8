/*
 * Reads the command line and carries out the commands that need no screen: check, export, import,
 * merge, help and version. runCommandLine has readArguments fill an Arguments, then either returns
 * false so that the editor starts, or runs one command and returns true with the exit code. The
 * commands that work on libraries begin with loadOriginals, because the checks and the translated
 * counts need VL's texts and length table. Results go to the standard output and failures to
 * standard error, mostly through printTo, and a failed write to the standard output is remembered
 * and turns the exit code into 1 at the end.
 */
#include "app/start/command_line.h"

#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "app/boxes/program_name.h"
#include "app/list/other_languages.h"
#include "app/start/memory_options.h"
#include "archive/archive.h"
#include "checks/checks.h"
#include "library/file_names.h"
#include "library/library.h"
#include "library/reference.h"
#include "memory/glossary.h"
#include "memory/memory_sources.h"
#include "memory/tmx_file.h"
#include "platform/cp437.h"
#include "platform/files/file_paths.h"
#include "platform/files/file_stamps.h"
#include "platform/files/files.h"
#include "platform/files/safe_save.h"
#include "platform/files/own_path.h"
#include "po/po_file.h"
#include "po/po_import.h"
#include "review/merge.h"
#include "spell/dictionary.h"
#include "spell/spelling.h"

namespace {

// ---- output ----------------------------------------------------------------------------

// The first write error on the standard output: a listing that did not arrive is a failure
// of the command (vltedit --check >/dev/full).
int& outputError() {
    // Zero means that no write has failed. The value outlives the calls, so runCommandLine can ask
    // for it once the command has finished.
    static int error = 0;
    return error;
}

void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        // write may take part of the text: if 60 of 100 bytes go out, the loop comes round with
        // the other 40.
        ssize_t n = ::write(fd, text.data(), text.size());
        // A signal came before a byte was written; text is unchanged, so the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A result of 0 sets no errno, so EIO stands in for it. Failures on standard error are
            // not recorded, and a later error does not replace the first. The rest of the text is
            // given up.
            if (fd == STDOUT_FILENO && outputError() == 0) outputError() = n < 0 ? errno : EIO;
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

// One line: every message ends with its line end, and names, languages and texts from
// outside go into it. Their control codes are written as the glyphs the screen shows for
// them, so that none of them moves the cursor, rings or ends the line.
void printTo(int fd, const char* format, ...) __attribute__((format(printf, 2, 3)));
void printTo(int fd, const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0) return;
    // vsnprintf returns the length the whole text would have had, not what it stored. For a text
    // of 1500 characters n is 1500, but line holds 1023, and reading further would leave the
    // buffer.
    const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(n), sizeof line - 1);
    // A glyph takes up to three bytes in UTF-8, so this holds a line made of nothing but control
    // codes.
    char shown[3 * sizeof line];
    std::size_t used = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const uint8_t c = static_cast<uint8_t>(line[i]);
        // Only a line end in the last place is passed on. In a file name such as "a", line end,
        // "b" the line end becomes a glyph, and the message stays on one line. Bytes from 128 up
        // are copied unchanged, because the text is UTF-8 by now.
        const bool lineEnd = c == '\n' && i + 1 == length;
        if ((c < 32 || c == 127) && !lineEnd)
            used += static_cast<std::size_t>(cp437ToUtf8(c, shown + used));
        else
            shown[used++] = static_cast<char>(c);
    }
    writeAll(fd, std::string_view(shown, used));
}

// Messages are code page 437 like every text of the program; the terminal reads UTF-8.
struct Utf8 {
    // Held by value, so that utf8Of(...).text can be written straight into a printTo call: the
    // temporary lasts until that call has returned.
    char text[512];
};
Utf8 utf8Of(const char* cp437) {
    ShortString converted = nameForSystem(ShortString(cp437));
    // Starts as all zeros, so the bytes copied below are followed by the terminating null without
    // one being written.
    Utf8 out{};
    std::memcpy(out.text, converted.chars(), converted.length());
    return out;
}

// ---- the command line ------------------------------------------------------------------

enum Command : uint8_t {
    // commandEdit is the value Arguments starts with, so it also means that no command option has
    // been seen yet.
    commandEdit, commandHelp, commandVersion, commandCheck, commandExport, commandImport, commandMerge,
    commandExportMemory,
};

// What readArguments gathers. The strings are pointers into argv and the files are indexes into
// it, so nothing is copied and argv must stay as it is while the command runs.
struct Arguments {
    Command command = commandEdit;
    const char* output = nullptr;    // -o
    const char* language = nullptr;  // --language
    const char* dictionary = nullptr;  // --dict
    bool useFuzzy = false;
    bool quiet = false;              // --quiet: --check lists errors only
    bool force = false;              // --force: an import may drop translations
    int alsoCount = 0;               // --also: libraries beside the original
    MemoryArguments memory;          // --memory, --glossary, --no-memory, --export-memory
    int fileCount = 0;
    int files[64];                   // their indexes in argv (more are refused)
};

bool badCommandLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The result is false in every case, so that a check can print its message and fail in one return
// statement. runCommandLine turns that into exit code 2.
bool badCommandLine(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    printTo(STDERR_FILENO, "vltedit: %s (vltedit --help lists the options)\n", line);
    return false;
}

bool setCommand(Arguments& a, Command command, const char* option) {
    // The same command given twice is accepted, and two different ones are refused: "--check
    // --check" passes, "--check --export" does not.
    if (a.command != commandEdit && a.command != command)
        return badCommandLine("%s cannot be combined with another command", option);
    a.command = command;
    return true;
}

// --also FILE or --also=FILE, at most twice; i moves past the value.
bool readAlso(int argc, char** argv, int& i, Arguments& a) {
    // The ++i runs for the form with a separate value only; "--also=FILE" carries its value along,
    // and i stays where it is.
    if (std::string_view(argv[i]) == "--also" && ++i >= argc) return badCommandLine("--also needs a value");
    // The libraries are only counted here. Their names are not kept, as loadAlsoLibraries goes
    // through argv again for them.
    if (++a.alsoCount > maxOtherLanguages) return badCommandLine("--also is given at most twice");
    return true;
}

bool optionsFitCommand(const Arguments& a);

// False with a one-line message on standard error when the command line is not understood.
bool readArguments(int argc, char** argv, Arguments& a) {
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i] ? argv[i] : "";
        std::string_view option(arg);
        // An empty argument is taken as a file name too, and so is everything after a lone "--",
        // even when it begins with "-".
        if (optionsEnd || option.empty() || option[0] != '-') {
            // Tested before the store: the 64th file fills the table, and a 65th is refused.
            if (a.fileCount == static_cast<int>(std::size(a.files))) return badCommandLine("too many files");
            a.files[a.fileCount++] = i;
            continue;
        }
        if (option == "--") {
            optionsEnd = true;
        } else if (option == "--help" || option == "--version") {
            // Returns without optionsFitCommand, so "--quiet --help" still shows the help. An
            // unknown option standing before --help is refused all the same, since it is reached
            // first.
            a.command = option == "--help" ? commandHelp : commandVersion;
            return true;  // whatever follows
        } else if (option == "--check") {
            if (!setCommand(a, commandCheck, arg)) return false;
        } else if (option == "--export") {
            if (!setCommand(a, commandExport, arg)) return false;
        } else if (option == "--import") {
            if (!setCommand(a, commandImport, arg)) return false;
        } else if (option == "--merge") {
            if (!setCommand(a, commandMerge, arg)) return false;
        } else if (option == "--also" || option.rfind("--also=", 0) == 0) {
            if (!readAlso(argc, argv, i, a)) return false;
        } else if (isMemoryOption(option)) {
            // A null pointer means that the option was understood. The problem goes through "%s",
            // so that a percent sign in it is not taken as part of a format.
            if (const char* problem = readMemoryOption(argc, argv, i, a.memory)) return badCommandLine("%s", problem);
            // exportFile stays set, so this runs again at each later memory option; setCommand
            // accepts that because the command is the same. A different command beside
            // --export-memory is refused.
            if (a.memory.exportFile && !setCommand(a, commandExportMemory, "--export-memory")) return false;
        } else if (option == "--quiet") {
            a.quiet = true;
        } else if (option == "--use-fuzzy" || option == "--force") {
            (option == "--force" ? a.force : a.useFuzzy) = true;
        } else if (option == "-o" || option == "--output" || option == "--language" || option == "--dict") {
            // The next argument becomes the value whatever it looks like: "-o --quiet" names an
            // output file "--quiet" and does not make the check quiet.
            if (i + 1 >= argc) return badCommandLine("%s needs a value", arg);
            (option == "--language" ? a.language : option == "--dict" ? a.dictionary : a.output) = argv[++i];
        } else if (option.rfind("--dict=", 0) == 0) {
            // Skips the 7 characters of "--dict="; the 9 and 11 below do the same for "--output="
            // and "--language=". The pointer still leads into argv.
            a.dictionary = arg + 7;
        } else if (option.rfind("--output=", 0) == 0) {
            a.output = arg + 9;
        } else if (option.rfind("--language=", 0) == 0) {
            a.language = arg + 11;
        } else {
            return badCommandLine("unknown option %s", arg);
        }
    }
    // Judged when everything has been read, because an option may stand before its command, as in
    // "-o x.po --export TEST".
    return optionsFitCommand(a);
}

// The options and files that each command takes.
bool optionsFitCommand(const Arguments& a) {
    // The tests up to the switch refuse an option that the chosen command would not use, instead
    // of ignoring it. The switch then counts the files. The first rule that is broken gives the
    // one message printed.
    if (a.output && a.command != commandExport && a.command != commandImport)
        return badCommandLine("-o belongs to --export or --import");
    if (a.alsoCount > 0 && a.command != commandEdit) return badCommandLine("--also belongs to the editor");
    if (a.dictionary && a.command != commandEdit && a.command != commandCheck)
        return badCommandLine("--dict belongs to the editor or --check");
    if (a.dictionary && !validDictionaryName(a.dictionary))
        return badCommandLine("--dict takes a dictionary's name, such as de_DE");
    // Both options share this test; when both were given, the message names --no-memory.
    if ((a.memory.memoryFiles > 0 || a.memory.noMemory) && a.command != commandEdit)
        return badCommandLine("%s belongs to the editor", a.memory.noMemory ? "--no-memory" : "--memory");
    if (a.memory.glossaryFiles > 0 && a.command != commandEdit && a.command != commandCheck)
        return badCommandLine("--glossary belongs to the editor or --check");
    if (a.quiet && a.command != commandCheck) return badCommandLine("--quiet belongs to --check");
    if ((a.language || a.useFuzzy || a.force) && a.command != commandImport)
        return badCommandLine("%s belongs to --import", a.language ? "--language" : a.force ? "--force" : "--use-fuzzy");
    switch (a.command) {
        case commandCheck:
            if (a.fileCount == 0) return badCommandLine("--check needs at least one library file");
            break;
        case commandExport:
            if (a.fileCount != 1) return badCommandLine("--export takes one library file");
            break;
        case commandExportMemory:
            if (a.fileCount != 1) return badCommandLine("--export-memory takes one library file");
            break;
        case commandImport:
            if (a.fileCount != 1) return badCommandLine("--import takes one PO file");
            if (!a.output) return badCommandLine("--import needs -o and the library file to write");
            // Import replaces its target through a saved file and compares it with the old one
            // beforehand, so "-" is refused here, while --export takes it as the standard output.
            if (std::strcmp(a.output, "-") == 0) return badCommandLine("--import writes a library file, not the standard output");
            break;
        case commandMerge:
            if (a.fileCount != 3 && a.fileCount != 4)
                return badCommandLine("--merge takes the files BASE OURS THEIRS, and the library's path if git gives it");
            break;
        case commandEdit:
            if (a.fileCount > 1) return badCommandLine("the editor takes one library file, not %d", a.fileCount);
            break;
        default: break;
    }
    return true;
}

// ---- shared steps ----------------------------------------------------------------------

// VL's texts and limits from the program's own archive, without the start-up lines.
bool loadOriginals(char** argv) {
    // The path has to be set before ownPath() is asked for it, and the archive opened before the
    // two loads. The length table is loaded first; if it fails, the texts are not tried.
    setOwnPath(argv[0]);
    openArchive(ownPath());
    if (loadLengthTable() != statusDone) {
        printTo(STDERR_FILENO, "vltedit: the texts inside the program are damaged; please use an intact copy\n");
        return false;
    }
    if (loadReferenceLibrary() != statusDone) {
        printTo(STDERR_FILENO, "vltedit: not enough free memory to load VL's original texts\n");
        return false;
    }
    return true;
}

// The library file as the editor would open it: TEST becomes TEST.VLT.
ShortString libraryPath(const char* arg) { return libraryPathFromName(ShortString(arg)); }

// Loads the library; on failure says why on standard error.
bool loadNamedLibrary(const ShortString& path) {
    // The messages show the resolved name, which tells the user which file was really looked for
    // when it differs from what was typed.
    std::string shown = resolveFileName(path.view());
    switch (loadLibrary(path)) {
        case statusDone: return true;
        case statusNotFound: printTo(STDERR_FILENO, "vltedit: %s: not found or cannot be opened\n", shown.c_str()); break;
        case statusCorrupt:
            printTo(STDERR_FILENO, "vltedit: %s: not a valid VLT file (its checksum or layout does not match)\n",
                    shown.c_str());
            break;
        default: printTo(STDERR_FILENO, "vltedit: %s: not enough free memory to load it\n", shown.c_str()); break;
    }
    return false;
}

struct Tally {
    // Strings that count as translated, whether or not they have findings; errors and notices
    // count findings, so one string can add several.
    int translated = 0;
    int errors = 0;
    int notices = 0;
};

// How the findings are listed: errors only, or notices too.
struct Listing {
    bool spelling = false;  // the words that the dictionary does not know as well
    bool errorsOnly = false;
};

// Every finding of the loaded library, one line each: where (the file, and the PO line
// when there is one), the string, the severity, the message. Without PO lines, the GNU
// form of a compiler's message, the string's number where the line would stand
// (GERMAN.VLT:115: error: ...), for editors and CI jobs that jump to it.
Tally listFindings(const char* where, const int* lineOf, Listing listing) {
    const bool spelling = listing.spelling;
    Tally tally;
    for (int i = 0; i < libraryStringCount(); ++i) {
        ShortString text = libraryString(i);
        // The length table is indexed by string number like the library, and isTranslated needs
        // the entry for this string along with its text.
        if (isTranslated(text, lengthTable()[static_cast<std::size_t>(i)])) ++tally.translated;
        CheckResult result = checkLibraryString(i, text);
        // Spelling and glossary findings are added to the same result, so the loop below counts
        // and prints them like the others.
        if (spelling) addSpellingFindings(i, text, result);
        addGlossaryFindings(i, text, result);
        for (int k = 0; k < result.count; ++k) {
            const CheckFinding& f = result.findings[k];
            bool error = f.severity == severityError;
            // Counted before the filter, so that the summary after --check --quiet still gives the
            // number of notices that were not listed.
            ++(error ? tally.errors : tally.notices);
            if (listing.errorsOnly && !error) continue;
            const char* severity = error ? "error" : "notice";
            // No table of lines means --check. Library GERMAN.VLT with an error in string 115
            // gives "GERMAN.VLT:115: error: ...". An import passes the table and gets the form
            // with the PO line further down.
            if (!lineOf) {
                printTo(STDOUT_FILENO, "%s:%d: %s: %s\n", where, i, severity, utf8Of(f.message).text);
                continue;
            }
            char line[16] = "";
            // A line of 0 means that the PO file has no entry for the string; the text then stays
            // empty and the file name stands without a line number.
            if (lineOf[i] > 0) std::snprintf(line, sizeof line, ":%d", lineOf[i]);
            printTo(STDOUT_FILENO, "%s%s: string %d: %s: %s\n", where, line, i, severity, utf8Of(f.message).text);
        }
    }
    return tally;
}

const char* plural(int n, const char* one, const char* many) { return n == 1 ? one : many; }

// ---- the commands ----------------------------------------------------------------------

void reportMemoryProblem(void*, const char* line) { printTo(STDERR_FILENO, "vltedit: %s\n", line); }

int runCheck(char** argv, const Arguments& a) {
    if (!loadOriginals(argv)) return 1;
    int status = 0;
    // A library that cannot be loaded sets the status and the loop goes on, so the other files are
    // still checked. The status never returns to 0: one bad file among several makes the command
    // end with 1.
    for (int f = 0; f < a.fileCount; ++f) {
        ShortString path = libraryPath(argv[a.files[f]]);
        if (!loadNamedLibrary(path)) {
            status = 1;
            continue;
        }
        std::string shown = resolveFileName(path.view());
        // Each library's language may name another dictionary, and other terms of the glossary.
        prepareGlossary(libraryLanguage(), reportMemoryProblem, nullptr);
        // Asked for after the library is loaded, since its language may decide the dictionary. A
        // dictionary missing for --dict brings a message, but leaves the exit status alone.
        const bool spelling = spellingReady();
        if (a.dictionary && !spelling)
            printTo(STDERR_FILENO, "vltedit: no dictionary %s is installed (%s); spelling is not checked\n",
                    a.dictionary, dictionaryPlaces);
        Tally tally = listFindings(shown.c_str(), nullptr, Listing{spelling, a.quiet});
        printTo(STDOUT_FILENO, "%s: %d of %d strings translated, %d %s, %d %s, checksum correct%s%s\n", shown.c_str(),
                tally.translated, libraryStringCount(), tally.errors, plural(tally.errors, "error", "errors"),
                tally.notices, plural(tally.notices, "notice", "notices"), spelling ? ", spelling by " : "",
                spelling ? spellingDictionaryName() : "");
        if (tally.errors > 0) status = 1;
    }
    return status;
}

// ---- imports and exports that cannot destroy --------------------------------------------

// -o is taken exactly as written; it must not name the file the command reads.
bool outputIsInput(const char* input, const char* output) {
    // Prints the refusal itself, so that the callers have nothing to add and just give up.
    if (!sameFile(input, output)) return false;
    printTo(STDERR_FILENO, "vltedit: %s: -o names the file that is read; nothing written\n", output);
    return true;
}

// The file a command writes: as named, not one that differs in letter case.
SaveOptions asNamed() {
    SaveOptions options;
    options.exactName = true;
    return options;
}

// Written beside the target and renamed over it, so a failure leaves an older file whole.
int exportToFile(const char* output, const PoExportInfo& info) {
    SafeSave save;
    // When beginning fails, begun keeps exportPo from running, and nothing is abandoned below.
    bool begun = beginSafeSave(save, output, asNamed());
    bool ok = begun && exportPo(save.file, info);
    // Taken at once, because the calls that follow may change errno. An error stored in save is
    // preferred to errno.
    int error = save.error ? save.error : errno;
    if (ok && commitSafeSave(save)) return 0;
    // The export itself was complete and the commit failed, so the reason is read again from save.
    // An export that broke off is abandoned instead and keeps the error noted above.
    if (ok) error = save.error;
    else if (begun) abandonSafeSave(save);
    printTo(STDERR_FILENO, "vltedit: %s: could not be written: %s\n", output, std::strerror(error ? error : EIO));
    return 1;
}

// The library's pairs as TMX, for OmegaT, Lokalize or another editor's memory.
int runExportMemory(char** argv, const Arguments& a) {
    if (!loadOriginals(argv)) return 1;
    const ShortString path = libraryPath(argv[a.files[0]]);
    // The output is compared with the input before the library is loaded, so a refused command has
    // read no strings and opened no output.
    if (outputIsInput(path.str().c_str(), a.memory.exportFile) || !loadNamedLibrary(path)) return 1;
    const std::vector<TextPair> pairs = libraryTextPairs();
    int error = 0;
    // On failure the reason comes back in error; if that is still 0, the message falls back on
    // EIO.
    if (!writeTmxFile(a.memory.exportFile, pairs, languageTagOf(libraryLanguage()), true, error)) {
        printTo(STDERR_FILENO, "vltedit: %s: could not be written: %s\n", a.memory.exportFile,
                std::strerror(error ? error : EIO));
        return 1;
    }
    printTo(STDOUT_FILENO, "%s: %d %s written\n", a.memory.exportFile, static_cast<int>(pairs.size()),
            plural(static_cast<int>(pairs.size()), "pair", "pairs"));
    return 0;
}

int runExport(char** argv, const Arguments& a) {
    if (!loadOriginals(argv)) return 1;
    ShortString path = libraryPath(argv[a.files[0]]);
    // Without -o, or with "-o -", the PO text goes to the standard output. The test against the
    // input file is then left out, as no file is named.
    const bool toOutput = !a.output || std::strcmp(a.output, "-") == 0;
    if (!toOutput && outputIsInput(path.str().c_str(), a.output)) return 1;
    if (!loadNamedLibrary(path)) return 1;
    PoExportInfo info;
    info.libraryName = displayNameOf(path);
    int64_t changed = fileModifiedTime(path.view());
    // Nanoseconds become whole seconds: 5500000000 gives 5. A negative time gives 0.
    info.revisionTime = changed < 0 ? 0 : changed / 1000000000;
    if (!toOutput) return exportToFile(a.output, info);
    FileHandle out;
    out.fd = STDOUT_FILENO;
    // exportPo writes through its own handle and not through writeAll, so outputError knows
    // nothing of a failure here; it has to be reported and returned at this point.
    if (exportPo(out, info)) return 0;
    printTo(STDERR_FILENO, "vltedit: the PO file could not be written to standard output: %s\n",
            std::strerror(errno ? errno : EIO));
    return 1;
}

// Passed through importPo as a plain pointer. The two callbacks below cast it back, so the pointer
// given to importPo must be an ImportContext; it supplies the file name that the messages begin
// with.
struct ImportContext {
    const char* file;
};

void reportImportProblem(void* context, int line, const char* message) {
    const char* file = static_cast<ImportContext*>(context)->file;
    // A problem of the file as a whole has no line above 0 and is printed without a number.
    if (line > 0)
        printTo(STDERR_FILENO, "%s:%d: %s\n", file, line, message);
    else
        printTo(STDERR_FILENO, "%s: %s\n", file, message);
}

// Notices go with the findings, to the standard output.
void reportImportNotice(void* context, int line, const char* message) {
    printTo(STDOUT_FILENO, "%s:%d: notice: %s\n", static_cast<ImportContext*>(context)->file, line, message);
}

// The library file that the import would replace: its texts, and which are translated.
struct Target {
    // When this is false, the marks below stay false and texts stays as it began, so the later
    // comparisons find nothing to protect. The destructor releases texts on each way out of
    // runImport, the refusals and an exception included.
    bool exists = false;
    bool translated[maxStrings] = {};
    LibrarySet texts;
    ~Target() { releaseLibrarySet(texts); }
};

// False, with the reason, when the file is there but no library: only --force replaces it.
bool readTarget(const char* output, bool force, Target& t) {
    t.exists = existsAsNamed(output);
    // A target that is not there holds no translations that could be lost.
    if (!t.exists) return true;
    if (readLibraryFile(ShortString(output), t.texts) != statusDone) {
        // With --force an unreadable target is accepted, and its strings are left marked as
        // untranslated.
        if (force) return true;
        printTo(STDERR_FILENO, "vltedit: %s: not a VLT file that can be read; nothing written (--force replaces it)\n",
                output);
        return false;
    }
    for (int i = 0; i < maxStrings; ++i)
        t.translated[i] = isTranslated(heapStringValue(t.texts.strings[i]), lengthTable()[static_cast<std::size_t>(i)]);
    return true;
}

// "115, 120, 130" for the first five strings the table marks, then ", ...".
struct NumberList {
    // All marked strings, including those that the text no longer names; it decides whether a
    // message is printed and which number it gives.
    int count = 0;
    char text[64] = "";
};
// For the marked strings 3, 8, 20, 21, 40, 55 and 70 the count is 7 and the text "3, 8, 20, 21,
// 40, ...". The sixth adds the dots, and used need not move on, because nothing is written after
// them.
NumberList numbersOf(const bool* marked) {
    NumberList list;
    std::size_t used = 0;
    for (int i = 0; i < maxStrings; ++i) {
        if (!marked[i]) continue;
        if (++list.count <= 5)
            used += static_cast<std::size_t>(std::snprintf(list.text + used, sizeof list.text - used, "%s%d",
                                                           list.count > 1 ? ", " : "", i));
        else if (list.count == 6)
            std::snprintf(list.text + used, sizeof list.text - used, ", ...");
    }
    return list;
}

// An import may not empty a translated string that the PO file gives no entry for (an
// entry with an empty msgstr is an intended empty translation), unless --force says so.
// A fuzzy entry left out is an entry: its string keeps the library's text.
bool dropsTranslations(const Target& t, const PoImport& import, const char* output) {
    bool missing[maxStrings] = {};
    for (int i = 0; i < maxStrings; ++i) missing[i] = t.translated[i] && import.lineOf[i] == 0 && !import.fuzzyLeftOut[i];
    NumberList list = numbersOf(missing);
    if (list.count == 0) return false;
    printTo(STDERR_FILENO,
            "vltedit: %s: nothing written: the PO file has no entry for %d translated %s of it (%s); "
            "--force writes it all the same\n",
            output, list.count, plural(list.count, "string", "strings"), list.text);
    return true;
}

// A string whose fuzzy entry was left out keeps the text the library had.
void keepFuzzyLeftOut(const Target& t, const PoImport& import) {
    // Must run after the PO file is in the model, whose strings it replaces, and before
    // listFindings, so that the kept texts are checked and counted too. Strings that the target
    // does not have are passed over.
    for (int i = 0; i < libraryStringCount(); ++i)
        if (import.fuzzyLeftOut[i] && t.texts.strings[i]) replaceLibraryString(i, heapStringValue(t.texts.strings[i]));
}

// What the import did not take of the PO file, each kind on a line of its own.
void listLeftOut(const char* input, const char* output, const PoImport& import) {
    // Each kind is printed only if there was some of it, so a PO file that was taken whole adds no
    // lines. The strings behind the fuzzy entries are named, the other kinds only counted.
    NumberList fuzzy = numbersOf(import.fuzzyLeftOut);
    if (fuzzy.count > 0)
        printTo(STDOUT_FILENO, "%s: %d fuzzy %s left out (%s)\n", input, fuzzy.count,
                plural(fuzzy.count, "entry", "entries"), fuzzy.text);
    if (import.otherComments > 0)
        printTo(STDOUT_FILENO, "%s: %d %s left out (#. #: #|)\n", input, import.otherComments,
                plural(import.otherComments, "comment", "comments"));
    if (import.otherFlags > 0)
        printTo(STDOUT_FILENO, "%s: %d %s other than fuzzy left out\n", input, import.otherFlags,
                plural(import.otherFlags, "flag", "flags"));
    if (import.obsoleteEntries > 0)
        printTo(STDOUT_FILENO, "%s: %d obsolete %s left out\n", input, import.obsoleteEntries,
                plural(import.obsoleteEntries, "entry", "entries"));
    if (import.notes + import.reviewMarks > 0)
        printTo(STDOUT_FILENO, "%s: %d translator %s and %d review %s kept in %s.notes\n", input, import.notes,
                plural(import.notes, "comment", "comments"), import.reviewMarks,
                plural(import.reviewMarks, "mark", "marks"), output);
}

// The name of the imported library: --language, else the PO file's; an empty name or one
// longer than a library holds is refused, not cut.
bool importLanguage(const Arguments& a, const PoImport& import, const char* input, ShortString& language) {
    if (!a.language) {
        // The PO file's name is taken as it stands, without the upper case that --language gets
        // below. The messages point at the line where the file gives it.
        language = import.language;
        if (!language.empty() && language.length() <= 12) return true;
        if (language.empty())
            printTo(STDERR_FILENO, "%s:%d: the language name is empty; nothing written (--language gives one)\n",
                    input, import.languageLine);
        else
            printTo(STDERR_FILENO, "%s:%d: the language name \"%s\" has more than 12 characters; nothing written "
                    "(--language gives another)\n", input, import.languageLine, utf8Of(language.str().c_str()).text);
        return false;
    }
    // Converted before it is measured, so that the limit of 12 counts characters and not UTF-8
    // bytes: "español" takes 8 bytes but counts as 7.
    language = upcaseText(nameForScreen(a.language));
    if (!language.empty() && language.length() <= 12 && std::strlen(a.language) <= 255) return true;
    printTo(STDERR_FILENO, "vltedit: --language %s: a language name has 1 to 12 characters; nothing written\n",
            a.language);
    return false;
}

// What is refused before the PO file is read: -o naming it, a bad --language, a target
// that is no library.
bool importMayBegin(const char* input, const Arguments& a, Target& target) {
    ShortString unused;
    PoImport none;
    if (outputIsInput(input, a.output)) return false;
    if (a.language && !importLanguage(a, none, input, unused)) return false;
    // Tested before readTarget, which puts the name into a ShortString.
    if (std::strlen(a.output) > 255) {
        printTo(STDERR_FILENO, "vltedit: -o: a library file name has at most 255 characters\n");
        return false;
    }
    // Comes last as the one step that reads a file; it fills target, which importRead and
    // keepFuzzyLeftOut compare with the PO file.
    return readTarget(a.output, a.force, target);
}

// The PO file read into the model, and what then keeps it from being written.
bool importRead(const char* input, const Arguments& a, const Target& target, PoImport& import,
                ShortString& language) {
    // Lives in this function, which is long enough: the callbacks use it while importPo runs.
    ImportContext context{input};
    import.useFuzzy = a.useFuzzy;
    import.notice = reportImportNotice;
    if (!importPo(input, import, reportImportProblem, &context)) {
        printTo(STDERR_FILENO, "vltedit: %s: nothing written, %d %s in %s\n", a.output, import.problems,
                plural(import.problems, "problem", "problems"), input);
        return false;
    }
    // A readable file without one entry would otherwise be written as a library without
    // translations.
    if (import.entries == 0) {
        printTo(STDERR_FILENO, "vltedit: %s: not one entry of a string; nothing written\n", input);
        return false;
    }
    if (!importLanguage(a, import, input, language)) return false;
    // With --force the comparison is not even made, and its message does not appear.
    return a.force || !dropsTranslations(target, import, a.output);
}

int runImport(char** argv, const Arguments& a) {
    if (!loadOriginals(argv)) return 1;
    const char* input = argv[a.files[0]];
    Target target;
    PoImport import;
    ShortString language;
    // The order matters: importMayBegin refuses what can be known without the PO file, importRead
    // what depends on it, and both come before the save. Each prints its own reason, so a plain 1
    // is enough here.
    if (!importMayBegin(input, a, target) || !importRead(input, a, target, import, language)) return 1;
    keepFuzzyLeftOut(target, import);
    // Listed before the save, so the findings are shown even if writing then fails. The import's
    // line numbers let them point into the PO file.
    Tally tally = listFindings(input, import.lineOf, Listing{});
    const SaveOutcome saved = saveLibraryWith(ShortString(a.output), language, asNamed());
    if (saved.status != statusDone) {
        const int error = saved.error;
        printTo(STDERR_FILENO, "vltedit: %s: cannot be written: %s\n", a.output, std::strerror(error ? error : EIO));
        return 1;
    }
    printTo(STDOUT_FILENO, "%s: written, %d of %d strings translated, %d %s, %d %s\n", a.output, tally.translated,
            libraryStringCount(), tally.errors, plural(tally.errors, "error", "errors"), tally.notices,
            plural(tally.notices, "notice", "notices"));
    // Comes after the save has succeeded, because one of its lines says that comments and marks
    // are kept in the notes beside the library.
    listLeftOut(input, a.output, import);
    // Written all the same: the translator decides, as in the editor; scripts learn of it.
    if (tally.errors == 0) return 0;
    printTo(STDERR_FILENO, "vltedit: %s: written with %d %s (listed above)\n", a.output, tally.errors,
            plural(tally.errors, "error", "errors"));
    return 1;
}

// git's merge driver: 0 merged, 1 a conflict (kept for review) or a file that failed.
int runMerge(char** argv, const Arguments& a) {
    if (!loadOriginals(argv)) return 1;
    // Without a fourth file the path is an empty string; mergeLibraries is given it either way.
    MergeFiles files{argv[a.files[0]], argv[a.files[1]], argv[a.files[2]], a.fileCount == 4 ? argv[a.files[3]] : ""};
    MergeOutcome out = mergeLibraries(files);
    // Indexed by failedFile: 1 to 3 are the files that are read, 4 is OURS when it is written, and
    // 5 the notes. The empty first entry keeps the numbers and the names in step.
    static constexpr const char* roles[] = {"", "BASE", "OURS", "THEIRS", "OURS", "the notes"};
    if (out.status != statusDone) {
        // A failure in 3 leads to index 2, THEIRS, while 4 leads back to index 1, since the merged
        // library is written over OURS. The subtraction needs failedFile to be at least 1 here.
        const char* name = out.failedFile == 5 ? "notes" : argv[a.files[out.failedFile == 4 ? 1 : out.failedFile - 1]];
        printTo(STDERR_FILENO, "vltedit: --merge: %s (%s): %s\n", name, roles[out.failedFile],
                out.failedFile >= 4 ? "cannot be written" : "not a library that can be merged with the others");
        return 1;
    }
    // Messages name the library's own path when it is given, because git hands its driver
    // temporary files for the three versions.
    const char* library = a.fileCount == 4 ? argv[a.files[3]] : argv[a.files[1]];
    if (out.conflicts == 0) {
        printTo(STDOUT_FILENO, "%s: merged, %d %s taken from theirs\n", library, out.taken,
                plural(out.taken, "change", "changes"));
        return 0;
    }
    char numbers[64] = "";
    std::size_t used = 0;
    // Names at most five conflicts; for 7 of them the line shows five numbers and then ", ...",
    // which the message below adds.
    for (int k = 0; k < out.conflicts && k < 5; ++k)
        used += static_cast<std::size_t>(std::snprintf(numbers + used, sizeof numbers - used, "%s%d", k ? ", " : "",
                                                       out.firstConflicts[k]));
    printTo(STDOUT_FILENO, "%s: %d %s (%s%s): ours kept, both texts in %s.notes, marked for review\n", library,
            out.conflicts, plural(out.conflicts, "conflict", "conflicts"), numbers, out.conflicts > 5 ? ", ..." : "",
            library);
    // A status other than 0 tells git that the file still has conflicts, although the merged
    // library has been written.
    return 1;
}

}  // namespace

// Goes out through writeAll and not printTo, which would turn the line ends inside it into glyphs
// and cut it at 1023 characters. The percent signs in the text are not read as a format either.
const char* usageText() {
    return "Usage: vltedit [--dict NAME] [library-file] [--also other-library]...\n"
           "              [--memory FILE]... [--glossary FILE]... [--no-memory]\n"
           "       vltedit --check [--quiet] [--dict NAME] [--glossary FILE]...\n"
           "                       library-file...\n"
           "       vltedit --export library-file [-o file.po]\n"
           "       vltedit --export-memory file.tmx library-file\n"
           "       vltedit --import file.po -o library-file [--language NAME] [--use-fuzzy]\n"
           "                        [--force]\n"
           "       vltedit --merge BASE OURS THEIRS [PATH]\n"
           "Edits the texts of a VL string library (.VLT); without a file, a new library.\n"
           "A name without \".\" gets \".VLT\"; the file-name part is taken in upper case,\n"
           "and a file that differs only in letter case is found as well.\n"
           "  --also FILE    show another language's library beside the original, read-only\n"
           "                 (at most twice); F6 puts the first in the left column\n"
           "  --check        list every problem of each library: lost placeholders, hot-key\n"
           "                 markers, control characters and escapes, hot-key clashes,\n"
           "                 lengths, misspelt words, as FILE:STRING: error: MESSAGE;\n"
           "                 then a summary per file\n"
           "  --quiet        with --check: errors only, then the summaries\n"
           "  --dict NAME    the spelling dictionary (de_DE; default: VLTEDIT_DICT, else\n"
           "                 the one of the library's language)\n"
           "  --memory FILE  a translation memory whose suggestions the edit dialog shows:\n"
           "                 a library (.VLT), a PO file or compendium, or a TMX file\n"
           "                 (several allowed)\n"
           "  --no-memory    neither read nor write your own translation memory\n"
           "                 ($XDG_DATA_HOME/vltedit/memory/LANGUAGE.tmx)\n"
           "  --export-memory FILE  write the library's originals and translations as TMX\n"
           "  --glossary FILE  terms and their translations, TBX or two columns of CSV or\n"
           "                 TSV (several allowed; also for --check)\n"
           "  --export       write the library as a gettext PO file (standard output\n"
           "                 unless -o names a file)\n"
           "  --import       build a library from a PO file; nothing is written when an\n"
           "                 entry cannot be stored or the file has none\n"
           "  --merge        git's merge driver (%O %A %B %P): a string changed on one\n"
           "                 side is taken; changed differently on both, ours is kept and\n"
           "                 both texts go into PATH.notes with a review mark (status 1)\n"
           "  -o, --output FILE  the file --export or --import writes, exactly as named;\n"
           "                 never the file that is read\n"
           "  --language NAME  the language name of the imported library (default: the\n"
           "                 PO file's Language)\n"
           "  --use-fuzzy    take fuzzy entries as translations (they are left out)\n"
           "  --force        let --import replace a library whose translated strings the\n"
           "                 PO file has no entry for\n"
           "  --help         show this help and exit\n"
           "  --version      show the version and exit\n"
           "  --             what follows is a file name, even when it begins with \"-\"\n"
           "Exit status: 0 done; 1 a file could not be read or written or has errors,\n"
           "or --merge kept a conflict; 2 a bad command line.\n";
}

// Must agree with readArguments: an option that takes the next argument there has to be named here
// too. The forms with "=" give false, because their value is part of the same argument.
bool optionTakesValue(std::string_view option) {
    return option == "-o" || option == "--output" || option == "--language" || option == "--dict" ||
           option == "--also" || memoryOptionTakesValue(option);
}

// False means that the editor should start, with exitCode set to 0. True means that everything is
// done, a bad command line included, and the program should end with exitCode.
bool runCommandLine(int argc, char** argv, int& exitCode) {
    Arguments a;
    if (!readArguments(argc, argv, a)) {
        exitCode = 2;
        return true;
    }
    exitCode = 0;
    // Done before the editor is told apart from the commands, since the dictionary and the memory
    // options count for both. The name is null when --dict was not given.
    requestDictionary(a.dictionary);
    takeMemoryOptions(argc, argv);
    if (a.command == commandEdit) return false;
    // These modes use the standard library, whose allocations end in an exception when the
    // address space is exhausted: that is a failure of the command, not of the program.
    try {
        switch (a.command) {
            case commandEdit: break;
            case commandHelp: writeAll(STDOUT_FILENO, usageText()); break;
            case commandVersion: writeAll(STDOUT_FILENO, versionText()); break;
            case commandCheck: exitCode = runCheck(argv, a); break;
            case commandExport: exitCode = runExport(argv, a); break;
            case commandExportMemory: exitCode = runExportMemory(argv, a); break;
            case commandImport: exitCode = runImport(argv, a); break;
            case commandMerge: exitCode = runMerge(argv, a); break;
        }
    } catch (const std::bad_alloc&) {
        printTo(STDERR_FILENO, "vltedit: not enough memory to finish the command\n");
        exitCode = 1;
    }
    // Looked at after the command, when all its lines have been written. A check that found no
    // errors still ends with 1 if its listing did not arrive.
    if (outputError() != 0) {
        printTo(STDERR_FILENO, "vltedit: the standard output could not be written: %s\n", std::strerror(outputError()));
        exitCode = 1;
    }
    // Reached after a command that failed or ran out of memory as well. The editor has returned
    // above, so nothing is released before it starts.
    releaseLibraryStrings();
    releaseReferenceStrings();
    return true;
}
