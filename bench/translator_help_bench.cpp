// What the translator's helps cost over VL's real texts and limits: the checks the edit
// dialog runs after every key, a search through both columns that finds nothing, and the
// search for the next string that wants work in a library without any. Prints figures.
#include <cstdio>
#include <string>

#include "app/translate/string_search.h"
#include "archive/archive.h"
#include "checks/checks.h"
#include "library/library.h"
#include "library/reference.h"
#include "platform/heap.h"
#include "originals.h"
#include "timing.h"

int main() {
    if (!loadOriginalsAndANewLibrary()) return 1;
    // Every string translated as VL's own text: no string is empty, none has an error.
    for (int i = 0; i < library().stringCount; ++i) replaceLibraryString(i, referenceString(i));

    int findings = 0;
    const double check = average(20 * 314, [&](int i) {
        findings += checkLibraryString(i % 314, referenceString(i % 314)).count;
    });
    const double search = average(200, [](int i) { findStringWith("no such text", i % 314); });
    const double work = average(200, [](int i) { findStringNeedingWork(i % 314, 1); });
    std::printf("checks of one string as typed: %.1f us (%d findings over %d calls)\n", check, findings, 20 * 314);
    std::printf("find through both columns, nothing found: %.1f us\n", search);
    std::printf("next string that wants work, none there: %.1f us\n", work);
    return 0;
}
