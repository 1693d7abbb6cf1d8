// The run loop: key routing and the key scan, focus moves, Alt, mouse capture and
// tracking, the remembered pointer position. Probes record what the loop asks of them and
// answer from a script, so that the loop's own decisions are seen one by one.
#include <map>

#include "tests/dialogs/dialog_fixture.h"

namespace {

struct Probe : Control {
    char name = '?';
    std::string* log = nullptr;
    std::map<uint16_t, ControlResult> keyAnswers;  // keys it does not list are not its
    uint16_t pressAnswer = codeNotMine;             // to the press itself
    int doneAfter = 0;                              // tracking calls until codeDone, 0 never
    int trackingCalls = 0;
    ControlResult trackAnswer{codeHandled, 0};      // to every tracking call
    ControlResult releaseAnswer{codeHandled, 0};    // to the tracking call with the button up

    void add(const std::string& s) { *log += std::string(1, name) + s + " "; }
    void draw() override { add("draw"); }
    void showHotKeys() override {
        Control::showHotKeys();
        placeCursor(0, 0);  // as real controls do when they redraw their labels
        add("hot");
    }
    void focus(uint8_t how) override {
        Control::focus(how);
        add("+" + std::to_string(how));
    }
    void unfocus() override {
        Control::unfocus();
        add("-");
    }
    void handleKey(uint16_t key) override {
        add("k" + std::to_string(key));
        auto it = keyAnswers.find(key);
        code = it == keyAnswers.end() ? codeNotMine : it->second.code;
        value = it == keyAnswers.end() ? 0 : it->second.value;
    }
    void handleMouse(uint8_t x, uint8_t y, uint8_t px, uint8_t py, bool first, bool down) override {
        add(std::string(first ? "p" : "t") + std::to_string(x) + "," + std::to_string(y) + "/" +
            std::to_string(px) + "," + std::to_string(py) + (down ? "d" : "u"));
        ControlResult r = first ? ControlResult{pressAnswer, 0} : down ? trackAnswer : releaseAnswer;
        if (!first && doneAfter > 0 && ++trackingCalls == doneAfter) r = {codeDone, 77};
        code = r.code;
        value = r.value;
    }
};

class RunDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            probes[i].name = static_cast<char>('A' + i);
            probes[i].log = &log;
        }
        dialog = newDialog(10, 5, 50, 15);
        for (Probe& p : probes) addControl(dialog, p);
        drawDialog(dialog);
        log.clear();
    }
    void TearDown() override {
        closeDialog(dialog);
        disposeDialog(dialog);
        DialogTest::TearDown();
    }
    // Gives every probe Esc to end the dialog with value 99 when nothing else did.
    void endOnEsc() {
        probes[2].keyAnswers[keyEsc] = {codeDone, 99};
        key(keyEsc);
    }
    // The log without the closing Esc scan, for reading the interesting part.
    std::string logUntilEsc() const { return log.substr(0, log.find("k27")); }

    Probe probes[3];
    Dialog dialog{};
    std::string log;
};

TEST_F(RunDialogTest, StartsOnTheGivenControlAndEndsUnfocused) {
    struct Case {
        uint8_t start;
        const char* log;
    };
    const Case cases[] = {
        {1, "A+1 Ak27 Ak27 Bk27 Ck27 A- C- "},
        {2, "B+1 Bk27 Ak27 Bk27 Ck27 B- C- "},
        {3, "C+1 Ck27 C- "},
        {0, "A+1 Ak27 Ak27 Bk27 Ck27 A- C- "},  // brought into range
        {9, "C+1 Ck27 C- "},
    };
    for (const Case& c : cases) {
        log.clear();
        endOnEsc();
        EXPECT_EQ(runDialog(dialog, c.start), 99);
        EXPECT_EQ(log, c.log) << int(c.start);
        for (Probe& p : probes) EXPECT_FALSE(p.focused);
    }
}

TEST_F(RunDialogTest, NextAndPreviousMoveTheFocusWithWrap) {
    struct Case {
        uint8_t start;
        uint16_t answer;  // what the focused probe answers to Tab
        const char* log;
    };
    const Case cases[] = {
        {1, codeNext, "A+1 Ak9 A- B+1 "},
        {3, codeNext, "C+1 Ck9 C- A+1 "},      // past the last to the first
        {2, codePrevious, "B+1 Bk9 B- A+2 "},
        {1, codePrevious, "A+1 Ak9 A- C+2 "},  // before the first to the last
    };
    for (const Case& c : cases) {
        log.clear();
        for (Probe& p : probes) p.keyAnswers = {{keyTab, {c.answer, 0}}};
        key(keyTab);
        endOnEsc();
        runDialog(dialog, c.start);
        EXPECT_EQ(logUntilEsc().substr(0, std::string(c.log).size()), c.log) << log;
    }
}

TEST_F(RunDialogTest, KeyNobodyOwnsIsOfferedToAllInOrderAndChangesNothing) {
    key(keyF7);
    endOnEsc();
    runDialog(dialog, 2);
    EXPECT_EQ(logUntilEsc(), "B+1 Bk321 Ak321 Bk321 Ck321 B");
}

TEST_F(RunDialogTest, KeyScanGivesTheFocusToAHotKeyOwner) {
    probes[2].keyAnswers[keyAltO] = {codeTakeFocus, 0};
    key(keyAltO);
    endOnEsc();
    runDialog(dialog, 1);
    EXPECT_EQ(logUntilEsc(), "A+1 Ak280 Ak280 Bk280 Ck280 A- C+3 C");
}

// Enter in an input line is not the line's: the scan reaches the group, which ends the
// dialog; the control that ended it becomes current without focus and is unfocused.
TEST_F(RunDialogTest, KeyScanThatEndsTheDialogGivesNoFocus) {
    probes[2].keyAnswers[keyEnter] = {codeDone, 5};
    key(keyEnter);
    EXPECT_EQ(runDialog(dialog, 1), 5);
    EXPECT_EQ(log, "A+1 Ak13 Ak13 Bk13 Ck13 A- C- ");
}

TEST_F(RunDialogTest, AnswersOfTheFocusedControlNeedNothingMore) {
    probes[0].keyAnswers = {{'x', {codeHandled, 0}}, {keyAltA, {codeTakeFocus, 0}}};
    keys({'x', keyAltA});
    endOnEsc();
    runDialog(dialog, 1);
    EXPECT_EQ(logUntilEsc(), "A+1 Ak120 Ak286 A");
}

TEST_F(RunDialogTest, AltAloneShowsHotKeysEverywhereAndKeepsTheCursor) {
    struct Case {
        uint8_t held;                // shift flags already down before the dialog runs
        std::vector<uint8_t> flags;  // successive shift flag bytes while it runs
        bool shown;
    };
    const Case cases[] = {
        {0, {shiftAlt}, true},
        {shiftCtrl, {shiftCtrl | shiftAlt}, true},        // Alt pressed with Ctrl held
        {shiftNumLock, {shiftNumLock | shiftAlt}, true},  // a lock key on does not matter
        {shiftAlt, {shiftAlt | shiftCtrl}, false},        // Ctrl pressed with Alt held
        {0, {shiftCtrl}, false},
        {0, {shiftLeft | shiftAlt}, false},               // change 0Ah, not Alt alone
        {0, {shiftAlt | shiftNumLock}, false},
        {0, {shiftInsert}, false},
    };
    for (const Case& c : cases) {
        log.clear();
        for (Probe& p : probes) p.hotKeysShown = false;
        shiftFlags(0, 0xB8);
        shiftFlags(c.held);
        while (pendingEvents() > 0) takeEvent();
        for (uint8_t f : c.flags) shiftFlags(f);
        shiftFlags(0, 0xB8);
        probes[0].keyAnswers['q'] = {codeHandled, 0};
        key('q');
        endOnEsc();
        // The probes move the cursor when they show their hot keys; the loop brings it back.
        placeCursor(23, 9);
        runDialog(dialog, 1);
        EXPECT_EQ(probes[0].hotKeysShown, c.shown) << log;
        EXPECT_EQ(probes[2].hotKeysShown, c.shown) << log;
        if (c.shown) {
            EXPECT_NE(log.find("Ahot Bhot Chot"), std::string::npos) << log;
            EXPECT_EQ(cursorX(), 23);
            EXPECT_EQ(cursorY(), 9);
            EXPECT_EQ(hardwareCursorX(), 23);
            EXPECT_EQ(dialog.savedMouseX, 23);  // the position pair took the cursor
            EXPECT_EQ(dialog.savedMouseY, 9);
        }
    }
}

TEST_F(RunDialogTest, PressOutsideEveryControlIsIgnored) {
    press(70, 20);
    release(70, 20);
    endOnEsc();
    runDialog(dialog, 2);
    EXPECT_EQ(logUntilEsc(), "B+1 Ap70,20/70,20d Bp70,20/70,20d Cp70,20/70,20d B");
}

TEST_F(RunDialogTest, CapturedPressIsTrackedWithMovesAndReleaseOnly) {
    probes[1].pressAnswer = codeCapture;
    press(20, 8);
    dragTo(21, 8);
    mouse(kindRightDown, 3, 21, 8);  // lost while the left button is held
    dragTo(22, 9);
    release(22, 9);
    endOnEsc();
    runDialog(dialog, 1);
    std::string expect =
        "A+1 Ap20,8/20,8d Bp20,8/20,8d A- B+4 "
        "Bt21,8/20,8d Bt21,8/21,8d Bt22,9/21,8d Bt22,9/22,9u ";
    EXPECT_EQ(logUntilEsc().substr(0, expect.size()), expect) << log;
    EXPECT_EQ(dialog.savedMouseX, 22);
    EXPECT_EQ(dialog.savedMouseY, 9);
}

// A terminal that lost the release: the next key releases the button where the pointer
// last stood, and is then handled like any key.
TEST_F(RunDialogTest, KeyWhileTheButtonIsHeldEndsTrackingAndActs) {
    probes[1].pressAnswer = codeCapture;
    probes[1].keyAnswers[keyEsc] = {codeDone, 99};
    press(20, 8);
    dragTo(21, 8);
    key(keyEsc);
    EXPECT_EQ(runDialog(dialog, 1), 99);
    EXPECT_EQ(log,
              "A+1 Ap20,8/20,8d Bp20,8/20,8d A- B+4 "
              "Bt21,8/20,8d Bt21,8/21,8u Bk27 B- ")
        << log;
    EXPECT_EQ(pendingEvents(), 0);
}

TEST_F(RunDialogTest, EveryMoveIsOneTrackingCall) {
    probes[0].pressAnswer = codeCapture;
    press(20, 8);
    for (int i = 0; i < 6; ++i) dragTo(static_cast<uint8_t>(30 + i % 2), 8);
    release(31, 8);
    endOnEsc();
    runDialog(dialog, 1);
    size_t calls = 0;
    for (size_t at = log.find("At"); at != std::string::npos; at = log.find("At", at + 1)) ++calls;
    EXPECT_EQ(calls, 7u) << log;  // six moves and the release, one call each
}

// The captured control is called on and on while nothing happens (the input line paces
// its scrolling by these calls).
TEST_F(RunDialogTest, TrackingGoesOnWithoutEvents) {
    probes[0].pressAnswer = codeCapture;
    probes[0].doneAfter = 30;
    press(20, 8);
    EXPECT_EQ(runDialog(dialog, 1), 77);
    EXPECT_EQ(probes[0].trackingCalls, 30);
    EXPECT_NE(log.find("At20,8/20,8d"), std::string::npos) << log;
}

TEST_F(RunDialogTest, DoneWhileTrackingEndsTheDialog) {
    probes[1].pressAnswer = codeCapture;
    probes[1].trackAnswer = {codeDone, 42};
    press(20, 8);
    dragTo(25, 8);
    release(25, 8);
    EXPECT_EQ(runDialog(dialog, 1), 42);
    EXPECT_EQ(log, "A+1 Ap20,8/20,8d Bp20,8/20,8d A- B+4 Bt25,8/20,8d B- ");
    EXPECT_EQ(pendingEvents(), 1);  // the release is still queued
}

TEST_F(RunDialogTest, PressAnsweredOtherwiseGivesNoFocus) {
    probes[1].pressAnswer = codeHandled;
    press(20, 8);
    release(20, 8);
    endOnEsc();
    runDialog(dialog, 1);
    EXPECT_EQ(logUntilEsc(), "A+1 Ap20,8/20,8d Bp20,8/20,8d A");
}

TEST_F(RunDialogTest, RunningAgainPutsThePointerWhereTheLastRunLeftIt) {
    dialog.savedMouseX = 12;
    dialog.savedMouseY = 6;
    press(44, 13);
    release(44, 13);
    endOnEsc();
    runDialog(dialog, 1);
    EXPECT_EQ(dialog.savedMouseX, 44);
    EXPECT_EQ(dialog.savedMouseY, 13);
    setMousePos(0, 0);
    log.clear();
    endOnEsc();
    runDialog(dialog, 1);
    EXPECT_EQ(lastMouseX(), 44);
    EXPECT_EQ(lastMouseY(), 13);
    EXPECT_EQ(dialog.savedMouseX, 44);  // nothing moved it this time
}

}  // namespace
