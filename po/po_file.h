// gettext PO files of a string library, for translators who work in Poedit, with msgfmt or
// on a translation platform. One entry a string: msgctxt its number, msgid VL's original,
// msgstr the translation, both in escape notation and converted from code page 437 to
// UTF-8. Lines are wrapped exactly as msgcat wraps them, so gettext's tools leave an
// export as it is.
#pragma once
#include <cstdint>
#include <string_view>

#include "library/library.h"
#include "platform/files/files.h"
#include "platform/short_string.h"

// What the export names in its header.
struct PoExportInfo {
    ShortString libraryName;   // the library file as the translator knows it (code page 437)
    int64_t revisionTime = 0;  // the library file's last change, seconds since 1970 (UTC)
};

// Writes the loaded library with its reference texts and limits to out. False when a write
// fails.
bool exportPo(FileHandle& out, const PoExportInfo& info);

// One value (UTF-8, unescaped) as msgcat writes it under keyword: on one line when it fits
// into 79 columns, else an empty first string and continuation lines broken where the
// Unicode line-breaking rules allow. Appends to text; a tool for the tests as well.
struct PoText {
    char* data = nullptr;   // not owned
    std::size_t size = 0;
    std::size_t capacity = 0;
    bool overflow = false;  // something did not fit
};
void appendWrapped(PoText& text, const char* keyword, std::string_view value);
