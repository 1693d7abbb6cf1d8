#include "app/files/own_memory.h"

#include <new>
#include <string>

#include "app/boxes/boxes.h"
#include "library/file_names.h"
#include "memory/memory_sources.h"
#include "memory/user_memory.h"

void keepInOwnMemory(const ShortString& language) {
    if (!ownMemoryUsed()) return;
    // The save has succeeded whatever happens here: a read-only home must not put a box
    // in the way of every save.
    std::string note;
    try {
        if (addToOwnMemory(language, libraryTextPairs(), note) && !note.empty())
            showErrorBox(nameForScreen(note));
    } catch (const std::bad_alloc&) {
    }
}
