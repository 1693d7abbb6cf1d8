// Figures for what the careful save and the lock cost: a save by rename, the same with an
// ACL and an extended attribute carried over, a write in place (a file with two hard
// links) with its recovery copy first, the look at the file before a save, and taking and
// giving up a library's lock.
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "library/keeping_save.h"
#include "library/library.h"
#include "library/library_lock.h"
#include "platform/files/file_stamps.h"
#include "platform/heap.h"
#include "timing.h"

int main() {
    heapReset(defaultHeapSize);
    libraryReset();
    loadLibrary(ShortString());
    for (int i = 0; i < 314; ++i) replaceLibraryString(i, ShortString(std::string(40, 'a' + i % 26)));
    const std::string dir = std::filesystem::temp_directory_path().string() + "/vlt-keep-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    setenv("HOME", dir.c_str(), 1);
    const ShortString plain((dir + "/PLAIN.VLT").c_str()), marked((dir + "/MARKED.VLT").c_str()),
        linked((dir + "/LINKED.VLT").c_str());
    for (const ShortString* p : {&plain, &marked, &linked}) saveLibrary(*p, ShortString("X"));
    const std::string acl = "setfacl -m u:1234:rw " + marked.str() + " 2>/dev/null";
    const bool hasAcl = std::system(acl.c_str()) == 0;
    setxattr(marked.str().c_str(), "user.note", "kept", 4, 0);
    std::filesystem::create_hard_link(linked.str(), dir + "/OTHER.VLT");

    const int rounds = 20;
    const double rename = average(rounds, [&] { saveLibraryKeeping(plain, ShortString("X"), false); });
    const double kept = average(rounds, [&] { saveLibraryKeeping(marked, ShortString("X"), false); });
    const double inPlace = average(rounds, [&] { saveLibraryKeeping(linked, ShortString("X"), false); });
    const double look = average(1000, [&] { fileStampAt(plain.view()); fileReadOnly(plain.view()); });
    LockHolder holder;
    const double lock = average(1000, [&] {
        lockLibrary(plain, holder);
        unlockLibrary();
    });
    std::printf("save by rename (with fsync):                       %8.1f us\n", rename);
    std::printf("save by rename keeping %s and a user attribute: %8.1f us\n", hasAcl ? "an ACL" : "no ACL", kept);
    std::printf("save in place (two hard links), copy written first: %8.1f us\n", inPlace);
    std::printf("look at the file before a save (stamp, read-only):  %8.2f us\n", look);
    std::printf("take and give up the library's lock:                %8.2f us\n", lock);
    std::filesystem::remove_all(dir);
    return 0;
}
