// Figures for undo and redo: what the history holds for a change, how long a store takes
// with its history note, and how long undo and redo of a step of 314 strings (a replace
// through the whole library) take.
#include <cstdio>
#include <string>

#include "library/history.h"
#include "library/library.h"
#include "platform/heap.h"
#include "timing.h"

namespace {

ShortString text(int characters, int i) { return ShortString(std::string(characters, static_cast<char>('a' + i % 26))); }

}  // namespace

int main() {
    heapReset(defaultHeapSize);
    for (int characters : {20, 80, 180}) {
        libraryReset();
        loadLibrary(ShortString());
        const double store = average(314, [&](int i) { replaceLibraryString(i, text(characters, i)); });
        const std::size_t held = historyBytes();
        int changed = 0;
        const double undo = average(314, [&] { undoLibraryChange(changed); });
        const double redo = average(314, [&] { redoLibraryChange(changed); });
        std::printf("edits of %3d characters: store %5.2f us, history %5zu bytes a change, undo %5.2f us, redo %5.2f us\n",
                    characters, store, held / 314, undo, redo);

        beginLibraryStep();
        for (int i = 0; i < 314; ++i) replaceLibraryString(i, text(characters, i + 1));
        endLibraryStep();
        const double undoAll = average(1, [&] { undoLibraryChange(changed); });
        const double redoAll = average(1, [&] { redoLibraryChange(changed); });
        std::printf("  one step of 314 strings: undo %7.1f us, redo %7.1f us; history %zu bytes of %zu allowed\n",
                    undoAll, redoAll, historyBytes(), heapSize() / 8);
    }
    libraryReset();
    return 0;
}
