// The fixture of the PO tests: VL's texts and limits from the data files, a new empty
// library, and imports and exports through files in a scratch directory.
#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "library/library.h"
#include "library/reference.h"
#include "platform/heap.h"
#include "po/po_file.h"
#include "po/po_import.h"
#include "tests/library/test_files.h"
#include "tools/reference_data.h"

namespace {

struct Problem {
    int line;
    std::string message;
    // Both fields count, so the right message on the wrong line fails a test.
    bool operator==(const Problem& o) const { return line == o.line && message == o.message; }
};
std::ostream& operator<<(std::ostream& os, const Problem& p) { return os << p.line << ": " << p.message; }

// Here the context is the list to add to. The message is copied into a std::string, so nothing in
// the list points into the importer's memory.
void collect(void* context, int line, const char* message) {
    static_cast<std::vector<Problem>*>(context)->push_back({line, message});
}

class PoFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The heap is reset before anything is put on it: newHeapString below takes the reference
        // texts from it.
        heapReset(defaultHeapSize);
        libraryReset();
        referenceReset();
        std::vector<ShortString> references;
        std::vector<LengthEntry> limits;
        std::string error;
        ASSERT_TRUE(readReferenceTexts(std::string(VLT_SOURCE_DIR) + "/data/reference_texts.txt", references, error));
        ASSERT_TRUE(readLengthTable(std::string(VLT_SOURCE_DIR) + "/data/length_table.txt", limits, error));
        // One index serves both tables, so there must be at least as many limits as texts.
        for (std::size_t i = 0; i < references.size(); ++i) {
            reference().referenceStrings[i] = newHeapString(references[i]);
            lengthTable()[i] = limits[i];
        }
        ASSERT_EQ(loadLibrary(ShortString()), statusNewLibrary);
    }
    void TearDown() override {
        libraryReset();
        referenceReset();
        heapReset(defaultHeapSize);
    }

    std::vector<Problem> import(const std::string& po, PoImport& result) {
        writeText(dir.file("in.po"), po);
        std::vector<Problem> problems;
        bool ok = importPo(dir.file("in.po"), result, collect, &problems);
        // Checked for each import through this helper: importPo succeeds exactly when it reports
        // no problem, and its own count agrees with the list.
        EXPECT_EQ(ok, problems.empty());
        EXPECT_EQ(result.problems, static_cast<int>(problems.size()));
        return problems;
    }
    std::vector<Problem> import(const std::string& po) {
        PoImport result;
        return import(po, result);
    }

    std::string exportText() {
        FileHandle out;
        EXPECT_TRUE(fileCreate(out, dir.file("out.po")));
        PoExportInfo info;
        info.libraryName = "TEST.VLT";
        EXPECT_TRUE(exportPo(out, info));
        fileClose(out);
        return readText(dir.file("out.po"));
    }

    ScratchDir dir;
};

const std::string header = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

}  // namespace
