// Fuzzes the colour file load: any bytes as the colour file beside the program. Eight
// bytes become the scheme as they are, whatever their values; any other length is refused
// and the scheme keeps its defaults.
#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "library/colours.h"
#include "library/library.h"
#include "platform/files/own_path.h"

namespace {

std::string directory;  // where the colour file is kept for the run: the program seems to live there

void require(bool condition) {
    if (!condition) std::abort();
}

std::string buildMarker() { return directory + "/CMakeCache.txt"; }

void removeDirectory() {
    std::remove(colourFilePath().c_str());
    std::remove(buildMarker().c_str());
    ::rmdir(directory.c_str());
}

void writeColourFile(const uint8_t* data, std::size_t size) {
    int fd = ::open(colourFilePath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    require(fd >= 0);
    require(size == 0 || ::write(fd, data, size) == static_cast<ssize_t>(size));
    ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Memory-backed where the system has it: the file is written anew for every input.
    std::string pattern = "/dev/shm/vlt-colour-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        pattern = "/tmp/vlt-colour-fuzz-XXXXXX";
        require(::mkdtemp(pattern.data()) != nullptr);
    }
    directory = pattern;
    useOwnPath(directory + "/vltedit");
    // As a program in its build directory, which reads the colour file beside itself.
    int marker = ::open(buildMarker().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    require(marker >= 0);
    ::close(marker);
    // A colour file of the user's own would be read first: there is none in /proc.
    ::setenv("XDG_CONFIG_HOME", "/proc/no-config", 1);
    std::atexit(removeDirectory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    writeColourFile(data, size);
    colourSchemeReset();
    uint8_t defaults[colourEntryCount];
    for (int i = 0; i < colourEntryCount; ++i) defaults[i] = colourEntry(i);
    uint8_t status = loadColourFile();
    require(status == statusCode());
    if (size == colourEntryCount) {
        require(status == statusDone);
        for (int i = 0; i < colourEntryCount; ++i) require(colourEntry(i) == data[i]);
    } else {
        require(status == statusCorrupt);
        for (int i = 0; i < colourEntryCount; ++i) require(colourEntry(i) == defaults[i]);
    }
    colourSchemeReset();
    return 0;
}
