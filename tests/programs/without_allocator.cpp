// Runs parts of the program with every allocation of the standard library failing from
// the moment they begin, as in an exhausted address space; the program's own heap works.
// Standard error goes where standard output goes, so that a test reads both together.
//
//   without_allocator command ARGS...  the command-line modes with ARGS
//   without_allocator save             in the working directory: saves GERMAN.VLT, a
//                                      symbolic link to real.vlt, loads it again, writes
//                                      a recovery file and finds it as the newer one;
//                                      prints what it got
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "app/start/command_line.h"
#include "library/library.h"
#include "library/recovery.h"
#include "platform/heap.h"

namespace {

bool allocationsFail = false;

void say(const char* what, std::string_view text) {
    char line[1024];
    int n = std::snprintf(line, sizeof line, "%s: %.*s\n", what, static_cast<int>(text.size()), text.data());
    if (n > 0) (void)!::write(STDOUT_FILENO, line, static_cast<std::size_t>(n) < sizeof line ? n : sizeof line - 1);
}

int saveAndRecover() {
    const int real = ::open("real.vlt", O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (real < 0 || ::close(real) != 0 || ::symlink("real.vlt", "GERMAN.VLT") != 0) return 2;
    allocationsFail = true;
    if (loadLibrary(ShortString()) != statusNewLibrary || !replaceLibraryString(0, "Eins")) return 3;
    say("save", saveLibrary("german.vlt", "DEUTSCH") == statusDone ? "done" : "failed");
    library().libraryLanguage = "";
    say("load", loadLibrary("GERMAN.VLT") == statusDone ? library().libraryLanguage.view() : "failed");
    say("kept", keepRecoveryFile("GERMAN.VLT", OpenText{}) ? ownedRecoveryFile() : "failed");
    say("newer", newerRecoveryFile("german.vlt").path.view());
    return 0;
}

}  // namespace

void* operator new(std::size_t size) {
    if (allocationsFail) throw std::bad_alloc();
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

int main(int argc, char** argv) {
    ::dup2(STDOUT_FILENO, STDERR_FILENO);
    heapReset();
    if (argc >= 2 && std::strcmp(argv[1], "save") == 0) return saveAndRecover();
    if (argc < 2 || std::strcmp(argv[1], "command") != 0) return 2;
    allocationsFail = true;
    int exitCode = -1;
    argv[1] = argv[0];
    if (!runCommandLine(argc - 1, argv + 1, exitCode)) return 99;  // the editor itself would start
    return exitCode;
}
