// The program when the standard library finds no memory: the command-line modes end with
// a one-line reason and status 1, never an abort; saving, loading and keeping unsaved work
// need nothing of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/run_program.h"
#include "e2e/editor_session.h"

namespace {

const std::string program = std::string(VLT_TEST_PROGRAM_DIR) + "/without_allocator";

TEST(WithoutAllocator, CommandLineModeEndsWithStatusOneAndItsReason) {
    // Resolving a path with a directory part takes the standard library's allocator.
    const ProgramRun check = runProgram(program, {"command", "--export", "nowhere/MISSING.VLT"});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.out, "vltedit: not enough memory to finish the command\n");
    // A command that needs no allocation is not affected.
    const ProgramRun help = runProgram(program, {"command", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--check"), std::string::npos);
}

TEST(WithoutAllocator, SaveLoadAndRecoveryFileNeedNoStandardAllocation) {
    editor_e2e::EditorCopy copy;
    const ProgramRun run = runProgram(program, {"save"}, copy.dir.string());
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, "save: done\nload: DEUTSCH\nkept: GERMAN.VLT.save\nnewer: GERMAN.VLT.save\n");
    EXPECT_TRUE(std::filesystem::is_symlink(copy.dir / "GERMAN.VLT"));
    EXPECT_TRUE(std::filesystem::is_regular_file(copy.dir / "real.vlt"));
}

}  // namespace
