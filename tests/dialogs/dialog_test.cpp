// The framework: hot keys and labels, the colours, building, drawing, closing and
// disposing dialogs, and what happens when the heap has no room for them.
#include "dialogs/buttons.h"
#include "dialogs/dialog.h"
#include "dialogs/input_line.h"
#include "tests/dialogs/dialog_fixture.h"

namespace {

// Checks the dialog toolkit from its label helpers up to whole dialogs, by screen cells, node
// links, free heap and window counts. A dialog passes through newDialog, addControl, drawDialog,
// runDialog, closeDialog and disposeDialog: closing restores the screen, disposing returns the
// list nodes. The controls are locals of the tests and outlive the dialog's list. Where a dialog
// could not be shown or was never drawn, runDialog has to return at once instead of waiting for
// input.
struct HotKeyCase {
    const char* label;
    // 0 when the label has no hot key.
    uint16_t key;
};

// Only the character after the first '#' counts, in either case, and it must be a digit or a
// letter. The zero cases probe the edges: ':' and '@' lie between '9' and 'A', '[' follows 'Z',
// '{' follows 'z', '-' comes before '0', and "Save#" has nothing after its marker.
TEST(HotKeyOf, FindsTheLetterAfterTheFirstMarker) {
    const HotKeyCase cases[] = {
        {"#OK", keyAltO},          {"#Abort", keyAltA},     {"Old #string:", keyAltS},
        {"old #STRING:", keyAltS}, {"#Filename: ", keyAltF}, {"#0", keyAlt0},
        {"#9 lives", keyAlt9},     {"#z", keyAltZ},          {"a#b#c", keyAltB},
        {"OK", 0},                 {"", 0},                  {"Save#", 0},
        {"#:x", 0},                {"#@", 0},                {"#[", 0},
        {"#-", 0},                 {"# x", 0},               {"#\x84", 0},
        {"#{", 0},
    };
    for (const HotKeyCase& c : cases) EXPECT_EQ(hotKeyOf(c.label), c.key) << c.label;
}

// The table is indexed by character minus '0' and runs to 'Z', 43 entries. The seven characters
// between '9' and 'A' hold 0. An entry is 256 plus the scan code: 'A' is index 17 and holds 286 =
// 256 + 30.
TEST(HotKeyOf, TableHoldsTheAltCodesOfDigitsAndLetters) {
    const char* order = "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const uint16_t expected[43] = {385, 376, 377, 378, 379, 380, 381, 382, 383, 384, 0,   0,   0,   0,   0,
                                   0,   0,   286, 304, 302, 288, 274, 289, 290, 291, 279, 292, 293, 294, 306,
                                   305, 280, 281, 272, 275, 287, 276, 278, 303, 273, 301, 277, 300};
    for (int i = 0; i < 43; ++i) EXPECT_EQ(hotKeyTable[i], expected[i]) << order[i];
}

class LabelTest : public DialogTest {};

TEST_F(LabelTest, DrawsWithoutTheFirstMarkerAndHighlightsTheLetterOnRequest) {
    struct Case {
        const char* text;
        bool show;
        const char* shown;
        // Counted in the text as shown: in "Old #string:" the marker is at offset 4, and once it
        // is dropped the s takes that place.
        int hotCell;  // offset of the cell in the hot-key colour, -1 for none
    };
    const Case cases[] = {
        {"#OK", false, "OK", -1},          {"#OK", true, "OK", 0},
        {"Old #string:", true, "Old string:", 4}, {"a#b#c", true, "ab#c", 1},
        {"plain", true, "plain", -1},         {"end#", true, "end", -1},
    };
    for (const Case& c : cases) {
        resetScreen(true);
        // A background of dots shows whether the label writes past its end, as it would if the
        // dropped marker still counted in the length.
        fillRect(0, 0, 79, 24, '.', 0x01);
        drawLabel(10, 3, c.text, c.show);
        std::string expected = c.shown;
        EXPECT_EQ(rowText(3, 10, static_cast<uint8_t>(9 + expected.size())), expected) << c.text;
        EXPECT_EQ(cellChar(static_cast<uint8_t>(10 + expected.size()), 3), '.') << c.text;
        for (size_t i = 0; i < expected.size(); ++i) {
            uint8_t want = static_cast<int>(i) == c.hotCell ? 0x3E : 0x30;
            EXPECT_EQ(cellAttr(static_cast<uint8_t>(10 + i), 3), want) << c.text << " cell " << i;
        }
        // The cursor goes back to the label's first cell, in the toolkit's own position as well as
        // the hardware's.
        EXPECT_EQ(cursorX(), 10);
        EXPECT_EQ(cursorY(), 3);
        EXPECT_EQ(hardwareCursorX(), 10);
        EXPECT_EQ(hardwareCursorY(), 3);
    }
}

struct ColourCase {
    bool colour;
    DialogColours expected;
};

// The expected values stand in the order hot key, text, frame, fill, focus. Without colour, hot
// keys differ from text only by the intensity bit, 0x7F against 0x70, and focus is the text colour
// reversed.
TEST_F(DialogTest, ColoursFollowTheDisplayKind) {
    const ColourCase cases[] = {
        {true, {0x3E, 0x30, 0x3F, 0x30, 0x03}},
        {false, {0x7F, 0x70, 0x70, 0x70, 0x07}},
    };
    for (const ColourCase& c : cases) {
        // The display kind has to be set before the colours are reset, because they are chosen
        // from it.
        resetScreen(c.colour);
        resetDialogState();
        resetDialogColours();
        const DialogColours& got = dialogColours();
        EXPECT_EQ(got.dialogHotKeyColour, c.expected.dialogHotKeyColour) << c.colour;
        EXPECT_EQ(got.dialogTextColour, c.expected.dialogTextColour) << c.colour;
        EXPECT_EQ(got.dialogFrameColour, c.expected.dialogFrameColour) << c.colour;
        EXPECT_EQ(got.dialogFillColour, c.expected.dialogFillColour) << c.colour;
        EXPECT_EQ(got.dialogFocusColour, c.expected.dialogFocusColour) << c.colour;
    }
}

// Creating a dialog draws nothing and takes no nodes; it only stores the corners and the mouse
// cell, from which savedMouseX and savedMouseY start.
TEST_F(DialogTest, NewDialogRemembersTheLastMouseCell) {
    setMousePos(33, 17);
    Dialog d = newDialog(20, 4, 60, 12);
    EXPECT_EQ(d.x1, 20);
    EXPECT_EQ(d.y2, 12);
    EXPECT_EQ(d.savedMouseX, 33);
    EXPECT_EQ(d.savedMouseY, 17);
    EXPECT_EQ(d.controlCount, 0);
    EXPECT_EQ(d.firstNode, nullptr);
    EXPECT_EQ(d.lastNode, nullptr);
    EXPECT_FALSE(dialogShown(d));
}

TEST_F(DialogTest, DrawsBoxFrameShadowAndControlsUnfocused) {
    fillRect(0, 0, 79, 24, '.', 0x1E);
    Button buttons[2] = {newButton(3, 4, keyEnter, 0, "#OK"), newButton(12, 4, keyEsc, 1, "#Abort")};
    ButtonControl group = newButtonControl(1, 2, buttons);
    InputLine line = newInputLine(2, 2, 10, 10, "#Name: ", "abc");
    Dialog d = newDialog(10, 5, 40, 11);
    ASSERT_TRUE(addControl(d, line));
    ASSERT_TRUE(addControl(d, group));
    EXPECT_EQ(d.controlCount, 2);
    drawDialog(d);
    ASSERT_TRUE(dialogShown(d));
    EXPECT_EQ(winX(0), 10);
    EXPECT_EQ(winY(0), 5);
    // Single-line frame characters of code page 437: top left and bottom right corners, then a
    // horizontal and a vertical edge.
    EXPECT_EQ(cellChar(10, 5), 0xDA);
    EXPECT_EQ(cellChar(40, 11), 0xD9);
    EXPECT_EQ(cellChar(25, 5), 0xC4);
    EXPECT_EQ(cellChar(10, 8), 0xB3);
    EXPECT_EQ(cellAttr(10, 5), 0x3F);
    EXPECT_EQ(cellChar(20, 9), ' ');
    EXPECT_EQ(cellAttr(20, 9), 0x30);
    // The shadow keeps the character colour without its intensity bit: 0x1E becomes 0x06.
    EXPECT_EQ(cellAttr(41, 6), 0x06);  // shadow: background black, no intensity
    EXPECT_EQ(cellAttr(41, 5), 0x1E);  // the shadow starts a row below the top
    // Box (2, 2) is screen (12, 7). "Name: [" takes columns 12 to 18, the ten-cell field 19 to 28
    // and the bracket 29.
    EXPECT_EQ(rowText(7, 12, 29), "Name: [abc       ]");
    EXPECT_EQ(cellAttr(19, 7), 0x30);  // unfocused text colour
    EXPECT_FALSE(line.focused);
    EXPECT_FALSE(group.focused);
    EXPECT_EQ(rowText(9, 13, 30), "< OK >   < Abort >");
    closeDialog(d);
    EXPECT_FALSE(dialogShown(d));
    EXPECT_EQ(cellChar(10, 5), '.');
    // The shadow lies outside the box but is restored along with it.
    EXPECT_EQ(cellAttr(41, 6), 0x1E);
    EXPECT_EQ(windowCount(), 0);
    disposeDialog(d);
}

TEST_F(DialogTest, DisposeGivesEveryNodeBackAndLeavesTheControls) {
    Button buttons[1] = {newButton(3, 4, keyEnter, 7, "#OK")};
    ButtonControl a = newButtonControl(1, 1, buttons);
    ButtonControl b = newButtonControl(1, 1, buttons);
    ButtonControl c = newButtonControl(1, 1, buttons);
    a.value = 11;
    Dialog d = newDialog(10, 5, 40, 11);
    // Measured after newDialog, so the difference is the memory of the nodes alone.
    size_t before = totalFree();
    addControl(d, a);
    addControl(d, b);
    addControl(d, c);
    EXPECT_EQ(d.controlCount, 3);
    EXPECT_LT(totalFree(), before);
    ASSERT_NE(d.firstNode, nullptr);
    EXPECT_EQ(d.firstNode->control, &a);
    EXPECT_EQ(d.firstNode->next->control, &b);
    EXPECT_EQ(d.lastNode->control, &c);
    EXPECT_EQ(d.lastNode->prev->control, &b);
    EXPECT_EQ(d.firstNode->prev, nullptr);
    EXPECT_EQ(d.lastNode->next, nullptr);
    disposeDialog(d);
    EXPECT_EQ(totalFree(), before);
    EXPECT_EQ(d.firstNode, nullptr);
    EXPECT_EQ(d.lastNode, nullptr);
    // The value 11 and the button array must survive, since the dialog frees its nodes and not the
    // controls they point to.
    EXPECT_EQ(a.value, 11);
    EXPECT_EQ(a.buttonArray, buttons);
}

// Taking the result clears it, so one key press cannot be reported twice.
TEST_F(DialogTest, TakeResultHandsOverAndClears) {
    Button buttons[1] = {newButton(3, 4, keyEnter, 7, "#OK")};
    ButtonControl g = newButtonControl(1, 1, buttons);
    g.handleKey(keyEnter);
    ControlResult r = takeResult(g);
    EXPECT_EQ(r.code, codeDone);
    EXPECT_EQ(r.value, 7);
    EXPECT_EQ(g.code, 0);
    EXPECT_EQ(g.value, 0);
}

// With the heap too full for the dialog's window, nothing is drawn anywhere, the stack
// is untouched, running it gives what Esc would, and closing it leaves the screen alone.
TEST_F(DialogTest, DialogWithoutRoomForItsWindowIsNotShownAndCancels) {
    fillRect(0, 0, 79, 24, '.', 0x1E);
    // With this window below, a closeDialog that simply closed the top window would take the main
    // screen, and the count would show it.
    ASSERT_GE(openWindow(0, 0, 79, 24), 0);  // the main screen stays the top window
    Button buttons[2] = {newButton(3, 4, keyEnter, 0, "#OK"), newButton(12, 4, keyEsc, 1, "#Abort")};
    ButtonControl group = newButtonControl(1, 2, buttons);
    Dialog d = newDialog(10, 5, 40, 11);
    // Added while the heap still has room, as the control needs a node of its own.
    ASSERT_TRUE(addControl(d, group));
    // Leave less than the dialog's window needs.
    std::vector<std::pair<void*, size_t>> taken;
    // Takes blocks of 64K until none is left, then halves the size down to one byte, so that no
    // gap remains for the window. Each size is kept with its block because heapRelease needs both.
    for (size_t size = 1 << 16; size > 0; size /= 2)
        while (void* block = heapAllocate(size)) taken.push_back({block, size});
    drawDialog(d);
    EXPECT_FALSE(dialogShown(d));
    EXPECT_EQ(windowCount(), 1);
    for (int y = 0; y < 25; ++y) EXPECT_EQ(rowText(static_cast<uint8_t>(y), 0, 79), std::string(80, '.')) << y;
    key('x');  // nobody can see the dialog: it must not wait for this
    // 1 is the value of the button whose key is Esc. The 'x' stays queued, which proves that
    // runDialog read no input.
    EXPECT_EQ(runDialog(d, 1), 1);
    EXPECT_EQ(pendingEvents(), 1);
    for (int y = 0; y < 25; ++y) EXPECT_EQ(rowText(static_cast<uint8_t>(y), 0, 79), std::string(80, '.')) << y;
    closeDialog(d);
    EXPECT_EQ(windowCount(), 1);  // the main screen was not taken instead
    disposeDialog(d);
    for (auto& [block, size] : taken) heapRelease(block, size);
}

// With no button on Esc there is no value to cancel with, so resultNotShown is returned instead. A
// drawn dialog without controls gets the same answer, since nothing in it could ever end the loop.
TEST_F(DialogTest, CancelWithoutAnEscButtonReportsNotShown) {
    Button ok[1] = {newButton(3, 4, keyEnter, 0, "#OK")};
    ButtonControl group = newButtonControl(1, 1, ok);
    Dialog d = newDialog(10, 5, 40, 11);
    addControl(d, group);
    EXPECT_EQ(runDialog(d, 1), resultNotShown);  // never drawn
    Dialog empty = newDialog(10, 5, 40, 11);
    drawDialog(empty);
    EXPECT_EQ(runDialog(empty, 1), resultNotShown);  // no control at all
    closeDialog(empty);
    disposeDialog(d);
    EXPECT_EQ(windowCount(), 0);
}

// A node the heap cannot give: the control is not silently dropped; the dialog knows,
// is not shown, and cancels at once.
TEST_F(DialogTest, ControlWithoutItsNodeKeepsTheDialogFromShowing) {
    Button buttons[2] = {newButton(3, 4, keyEnter, 0, "#OK"), newButton(12, 4, keyEsc, 1, "#Abort")};
    ButtonControl group = newButtonControl(1, 2, buttons);
    InputLine line = newInputLine(2, 2, 10, 10, "#Name: ", "");
    Dialog d = newDialog(10, 5, 40, 11);
    ASSERT_TRUE(addControl(d, group));
    std::vector<std::pair<void*, size_t>> taken;
    for (size_t size = 1 << 16; size > 0; size /= 2)
        while (void* block = heapAllocate(size)) taken.push_back({block, size});
    EXPECT_FALSE(addControl(d, line));
    EXPECT_EQ(d.controlCount, 1);
    EXPECT_EQ(d.nodesMissing, 1);
    // The heap is freed before drawing, so the window would fit; only the missing node keeps the
    // dialog off the screen.
    for (auto& [block, size] : taken) heapRelease(block, size);
    size_t free = totalFree();
    drawDialog(d);
    EXPECT_FALSE(dialogShown(d));
    EXPECT_EQ(windowCount(), 0);
    // The group did get its node, so its Esc button still supplies the result.
    EXPECT_EQ(runDialog(d, 1), 1);
    closeDialog(d);
    disposeDialog(d);
    EXPECT_EQ(d.nodesMissing, 0);
    // The count in free was taken while the group's node was allocated, so disposing must raise
    // it.
    EXPECT_GT(totalFree(), free);
}

// A dialog closes only while its window is the top one. Until the window above is gone,
// closeDialog changes nothing and the dialog still counts as shown, so the call can be repeated
// later.
TEST_F(DialogTest, CloseLeavesAWindowOpenedOnTopAlone) {
    Button ok[1] = {newButton(3, 4, keyEnter, 0, "#OK")};
    ButtonControl group = newButtonControl(1, 1, ok);
    Dialog d = newDialog(10, 5, 40, 11);
    addControl(d, group);
    drawDialog(d);
    ASSERT_GE(openWindow(0, 0, 5, 5), 0);
    closeDialog(d);
    EXPECT_EQ(windowCount(), 2);
    EXPECT_TRUE(dialogShown(d));
    closeWindow(true);
    closeDialog(d);
    EXPECT_EQ(windowCount(), 0);
    closeDialog(d);  // twice does nothing
    disposeDialog(d);
}

}  // namespace
