#include "app/boxes/program_name.h"

// The build passes the date of the changelog's top entry (or of SOURCE_DATE_EPOCH), so
// that the same sources give the same program on any day.
#ifndef VLT_RELEASE_DATE
#error "VLT_RELEASE_DATE (YYYY-MM-DD) comes from the build"
#endif

ShortString releaseDate() { return ShortString(VLT_RELEASE_DATE); }

ShortString authorCredit() { return ShortString("by the VLT-Edit project"); }

ShortString titleLine() {
    ShortString line(titleText);
    line.append(" (");
    line.append(releaseDate());
    line.append(") ");
    line.append(authorCredit());
    return line;
}

const char* versionText() {
    return "vltedit (VLT-Edit) 1.01\n"
           "Copyright (C) 2026 the VLT-Edit project\n"
           "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}
