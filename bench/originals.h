#pragma once

#include <cstdio>

#include "archive/archive.h"
#include "library/library.h"
#include "library/reference.h"
#include "platform/heap.h"

// A fresh heap with VL's texts and limits from the archive behind the built program, and a
// new empty library. False, said on the standard output, when the archive cannot be read.
inline bool loadOriginalsAndANewLibrary() {
    heapReset(defaultHeapSize);
    openArchive(VLT_BINARY);
    if (loadLengthTable() != statusDone || loadReferenceLibrary() != statusDone) {
        std::printf("the archive of %s cannot be read\n", VLT_BINARY);
        return false;
    }
    loadLibrary(ShortString());
    return true;
}
