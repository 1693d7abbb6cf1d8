// Saves one of two large libraries over a file again and again, for tests that end it at
// random moments of a save.
//
//   save_loop write A|B FILE   writes that version once
//   save_loop loop FILE        saves B, A, B, ... over FILE until it is killed
//   save_loop signals FILE     the same on its terminal, taking end signals between saves
//   save_loop keeping FILE     the same through the editor's save, which writes a file with
//                              several hard links in place after a recovery copy
#include <cstring>
#include <string>

#include "library/keeping_save.h"
#include "library/library.h"
#include "platform/heap.h"
#include "platform/short_string.h"
#include "platform/terminal/term_reader.h"
#include "platform/terminal/term_session.h"

namespace {

// 314 strings of 190 characters: as large as the 16-bit offsets allow, and every string
// differs between the two versions.
bool makeVersion(char version) {
    if (loadLibrary(ShortString()) != statusNewLibrary) return false;
    for (int i = 0; i < library().stringCount; ++i) {
        std::string text = std::string(1, version) + std::to_string(i) + " ";
        while (text.size() < 190) text += static_cast<char>('a' + (i + text.size()) % 26);
        if (!replaceLibraryString(i, ShortString(text))) return false;
    }
    return true;
}

ShortString nothingToKeep(int) { return {}; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    heapReset();
    const std::string mode = argv[1];
    if (mode == "write" && argc == 4) {
        if (!makeVersion(argv[2][0])) return 1;
        return saveLibrary(ShortString(argv[3]), ShortString(argv[2])) == statusDone ? 0 : 1;
    }
    const bool signals = mode == "signals", keeping = mode == "keeping";
    if (!signals && !keeping && mode != "loop") return 2;
    if (signals) {
        terminalStart();
        terminalSetEndHook(nothingToKeep);
    }
    const ShortString file(argv[2]);
    for (char version = 'B';; version = version == 'A' ? 'B' : 'A') {
        if (!makeVersion(version)) return 1;
        const ShortString language(std::string(1, version));
        const uint8_t status = keeping ? saveLibraryKeeping(file, language, false).status : saveLibrary(file, language);
        if (status != statusDone) return 1;
        if (signals) readTerminalInput(0);
    }
}
