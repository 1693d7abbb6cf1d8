// Figures for the translation checks and the PO files: how long the checks of one string
// take while typing, a pass over the whole library (finding the next problem), and an
// export and import of a fully translated library.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "archive/archive.h"
#include "checks/checks.h"
#include "library/library.h"
#include "library/reference.h"
#include "platform/heap.h"
#include "po/po_file.h"
#include "po/po_import.h"
#include "originals.h"
#include "timing.h"

int main() {
    if (!loadOriginalsAndANewLibrary()) return 1;
    // Every string translated as its original with a word in front: all checks have work.
    for (int i = 0; i < library().stringCount; ++i) {
        ShortString text("X ");
        text.append(referenceString(i));
        text.cutTo(lengthTable()[static_cast<std::size_t>(i)].maxLength);
        replaceLibraryString(i, text);
    }
    const ShortString typed = libraryString(141);
    double one = average(20000, [&] { checkLibraryString(141, typed); });
    double menu = average(20000, [&] { checkLibraryString(183, libraryString(183)); });
    int withErrors = 0;
    double pass = average(200, [&] {
        withErrors = 0;
        for (int i = 0; i < library().stringCount; ++i) withErrors += libraryStringHasError(i);
    });
    double count = average(2000, [&] { translatedCount(); });
    std::printf("checks of one string (141, 90 characters): %.1f us; of a menu line (183): %.1f us\n", one, menu);
    std::printf("has-error pass over all %d strings: %.0f us (%d with errors); translated count: %.1f us\n",
                library().stringCount, pass, withErrors, count);

    std::string dir = std::filesystem::temp_directory_path().string() + "/vlt-bench-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    std::string po = dir + "/bench.po";
    double exported = average(50, [&] {
        FileHandle out;
        fileCreate(out, po);
        PoExportInfo info;
        info.libraryName = "BENCH.VLT";
        exportPo(out, info);
        fileClose(out);
    });
    auto size = std::filesystem::file_size(po);
    double imported = average(50, [&] {
        PoImport import;
        importPo(po, import, nullptr, nullptr);
    });
    std::printf("PO export of %d strings (%ju bytes): %.0f us; import: %.0f us\n", library().stringCount,
                static_cast<uintmax_t>(size), exported, imported);
    std::filesystem::remove_all(dir);
    return 0;
}
