// The three-way merge of a string library, for git's merge driver: what one side changed
// against the common ancestor is taken; where both changed a string differently, our text
// stays, and the string is marked for review with both texts in its note.
#pragma once
#include <cstdint>
#include <string_view>

struct MergeFiles {
    std::string_view base, ours, theirs;  // the ancestor, our side (written over), their side
    std::string_view notesOf;  // the library whose notes file takes the notes (git's %P); empty: ours
};

struct MergeOutcome {
    int taken = 0;       // strings (and the language) taken from their side
    int conflicts = 0;   // strings both sides changed differently
    int firstConflicts[5] = {};  // the numbers of the first ones
    uint8_t status = 0;  // 0 done, else the library status of the file that failed
    int failedFile = 0;  // 1 base, 2 ours, 3 theirs, 4 the writing of ours, 5 of the notes
};

// Loads our library (with its notes) into the model, merges, and writes it back to ours
// and its notes beside notesOf through the safe save.
MergeOutcome mergeLibraries(const MergeFiles& files);
