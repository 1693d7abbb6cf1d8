// Figures for spelling: opening a dictionary, the checks of one string with its spelling
// as the edit dialog runs them after every key, the suggestions of the F7 box, and the
// spelling of a whole library as --check does it, in this process and as the command.
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "archive/archive.h"
#include "checks/checks.h"
#include "library/library.h"
#include "library/reference.h"
#include "platform/heap.h"
#include "spell/dictionary.h"
#include "spell/spelling.h"
#include "originals.h"
#include "timing.h"

namespace {

double millisecondsOf(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    // Its exit status says whether the library has errors: the time counts either way.
    if (std::system(command.c_str()) == -1) return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The checks and the spelling of one text, as the edit dialog does them per key.
void checkAsTyped(int index, const ShortString& text) {
    CheckResult result = checkLibraryString(index, text);
    addSpellingFindings(index, text, result);
}

int misspeltInLibrary() {
    int count = 0;
    for (int i = 0; i < library().stringCount; ++i) {
        CheckResult result;
        addSpellingFindings(i, libraryString(i), result);
        count += result.count;
    }
    return count;
}

}  // namespace

int main() {
    const std::string dir = std::filesystem::temp_directory_path().string() + "/vlt-spell-bench-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);  // no personal word list of the user's
    if (!loadOriginalsAndANewLibrary()) return 1;
    for (const char* name : {"de_DE", "en_US"}) {
        const double opened = average(5, [&] { openDictionary(name); }) / 1000;
        std::printf("opening %s: %.1f ms\n", name, opened);
    }
    requestDictionary("de_DE");
    spellingReady();
    const ShortString right("      Hostmode-Terminal mit grafischer Oberfl\x84" "che$_      f\x81r IBM PC mit EGA/VGA.");
    const ShortString wrong("      Hostmode-Terminal mit grafishcer Oberfl\x84" "che$_      f\x81r IBM PC mit EGA/VGA.");
    std::printf("per key in the edit dialog (string 141, 12 words, de_DE): checks %.1f us, checks and spelling %.1f us, "
                "with a misspelt word %.1f us\n",
                average(20000, [&] { checkLibraryString(141, right); }), average(5000, [&] { checkAsTyped(141, right); }),
                average(2000, [&] { checkAsTyped(141, wrong); }));
    ShortString suggestions[5];
    std::printf("suggestions of the F7 box for \"grafishcer\": %.1f ms\n",
                average(20, [&] { dictionarySuggestions(ShortString("grafishcer"), suggestions, 5); }) / 1000);

    // The whole library: each string holds the English text of the next one, so that VL's
    // own words of a string do not cover its text; spelt with en_US.
    const int count = library().stringCount;
    for (int i = 0; i < count; ++i) {
        ShortString text = referenceString((i + 1) % count);
        text.cutTo(lengthTable()[static_cast<std::size_t>(i)].maxLength);
        replaceLibraryString(i, text);
    }
    const std::string file = dir + "/ENGLISH.VLT";
    saveLibrary(ShortString(file), ShortString("ENGLISH"));
    requestDictionary("en_US");
    spellingReady();
    int misspelt = 0;
    const double pass = average(20, [&] { misspelt = misspeltInLibrary(); }) / 1000;
    std::printf("spelling of all %d strings (en_US, VL's English texts): %.1f ms, %d words reported\n",
                library().stringCount, pass, misspelt);
    const std::string quiet = " >/dev/null 2>&1";
    const double withSpelling = millisecondsOf(std::string(VLT_BINARY) + " --check --dict en_US " + file + quiet);
    const double without = millisecondsOf("VLTEDIT_DICT=xx_XX " + std::string(VLT_BINARY) + " --check " + file + quiet);
    std::printf("vltedit --check of that library: %.0f ms with --dict en_US, %.0f ms without a dictionary\n",
                withSpelling, without);
    closeDictionary();
    std::filesystem::remove_all(dir);
    return 0;
}
