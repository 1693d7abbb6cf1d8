// Figures for the library file code and the start-up: how long a load, a save (with its
// flush to disk) and a checksum take, what a library holds in the heap, and how long the
// editor needs from exec to the end of its start-up lines without a terminal.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "archive/archive.h"
#include "library/library.h"
#include "library/reference.h"
#include "platform/heap.h"
#include "timing.h"

namespace {

void fill(int characters) {
    libraryReset();
    loadLibrary(ShortString());
    for (int i = 0; i < 314; ++i) replaceLibraryString(i, ShortString(std::string(characters, 'a' + i % 26)));
}

}  // namespace

int main() {
    heapReset(defaultHeapSize);
    std::string dir = std::filesystem::temp_directory_path().string() + "/vlt-bench-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    std::string path = dir + "/BENCH.VLT";

    for (int characters : {20, 80, 180}) {
        fill(characters);
        double save = average(20, [&] { saveLibrary(ShortString(path), ShortString("BENCH")); });
        auto size = std::filesystem::file_size(path);
        double load = average(200, [&] { loadLibrary(ShortString(path)); });
        double sum = average(200, [&] { libraryChecksum(ShortString(path)); });
        std::printf("314 strings of %3d: file %6zu bytes, load %7.1f us, checksum %7.1f us, save %8.1f us (with fsync)\n",
                    characters, static_cast<std::size_t>(size), load, sum, save);
        std::printf("                    heap held by the strings: %zu bytes\n", heapSize() - totalFree());
    }

    libraryReset();
    heapReset(defaultHeapSize);
    openArchive(VLT_BINARY);
    std::size_t before = totalFree();
    double reference = average(1, [] { loadReferenceLibrary(); });
    std::printf("reference library: load %.1f us, heap %zu bytes\n", reference, before - totalFree());
    referenceReset();
    archiveReset();

    // exec to exit, standard output to /dev/null, no terminal: the whole start-up.
    const int runs = 20;
    std::fflush(stdout);
    double startup = average(runs, [] {
        pid_t child = fork();
        if (child == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            std::freopen("/dev/null", "r", stdin);
            execl(VLT_BINARY, VLT_BINARY, "BENCH", static_cast<char*>(nullptr));
            _exit(127);
        }
        int status;
        waitpid(child, &status, 0);
    });
    std::printf("start-up of vltedit without a terminal: %.2f ms\n", startup / 1000.0);

    std::filesystem::remove_all(dir);
    return 0;
}
