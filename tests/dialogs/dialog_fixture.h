// Shared by the dialog toolkit's tests: a fresh heap, screen, toolkit and input layer, and
// input made by the capture routines themselves, so that the queues hold exactly the
// records a user's keys and mouse would produce.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "dialogs/buttons.h"
#include "dialogs/dialog.h"
#include "events/capture.h"
#include "events/event_source.h"
#include "events/events.h"
#include "platform/heap.h"
#include "screen/screen.h"
#include "screen/screen_start.h"
#include "screen/windows.h"

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        heapReset();
        resetScreen(true);
        resetDialogState();
        ASSERT_TRUE(startEvents(80, 25));
        setMousePos(0, 0);
    }
    void TearDown() override { stopEvents(); }

    // A keystroke with this key code (character, or 256 + scan code); keyForeignChar as the
    // capture gives it for a character that code page 437 lacks.
    void key(uint16_t code) {
        if (code == keyForeignChar) {
            foreignCharEvent(++tick);
            return;
        }
        Keystroke k = code < 256 ? Keystroke{static_cast<uint8_t>(code), 0}
                                 : Keystroke{0, static_cast<uint8_t>(code - 256)};
        keyboardEvent(0x1E, true, k, storedShiftState(), ++tick);
    }
    void keys(const std::vector<uint16_t>& codes) {
        for (uint16_t c : codes) key(c);
    }
    void typeText(const std::string& text) {
        for (unsigned char c : text) key(c);
    }
    // The shift flags byte changes to flags (the Alt key is scan 38h).
    void shiftFlags(uint8_t flags, uint8_t scan = 0x38) {
        keyboardEvent(scan, false, Keystroke{0, 0}, flags, ++tick);
    }
    void altTap() {
        shiftFlags(storedShiftState() | shiftAlt);
        shiftFlags(storedShiftState() & ~shiftAlt, 0xB8);
    }

    // Mouse reports as the driver gives them: a move bit whenever the cell is new.
    void mouse(uint16_t condition, uint8_t buttons, uint8_t x, uint8_t y) {
        uint16_t conditions = condition;
        if (x != mouseX || y != mouseY) conditions |= kindMouseMove;
        mouseX = x;
        mouseY = y;
        mouseEvent(conditions, buttons, x, y, ++tick);
    }
    void press(uint8_t x, uint8_t y) { mouse(kindLeftDown, 1, x, y); }
    void dragTo(uint8_t x, uint8_t y) { mouse(0, 1, x, y); }
    void release(uint8_t x, uint8_t y) { mouse(kindLeftUp, 0, x, y); }
    void click(uint8_t x, uint8_t y) {
        press(x, y);
        release(x, y);
    }

    // Characters of screen row y from x1 to x2 (255 and 0 read as blanks).
    static std::string rowText(uint8_t y, uint8_t x1, uint8_t x2) {
        std::string s;
        for (int x = x1; x <= x2; ++x) {
            uint8_t c = cellChar(static_cast<uint8_t>(x), y);
            s.push_back(c == 255 || c == 0 ? ' ' : static_cast<char>(c));
        }
        return s;
    }
    // Attributes of row y from x1 to x2.
    static std::vector<uint8_t> rowAttrs(uint8_t y, uint8_t x1, uint8_t x2) {
        std::vector<uint8_t> a;
        for (int x = x1; x <= x2; ++x) a.push_back(cellAttr(static_cast<uint8_t>(x), y));
        return a;
    }
    static int pendingEvents() {
        return queueCount(*keyboardQueue()) + queueCount(*mouseQueue());
    }

    int32_t tick = 1000;
    uint8_t mouseX = 0, mouseY = 0;
};

// A dialog with OK (Enter, 0) and Abort (Esc, 1) on box row buttonRow; the derived
// fixture adds its controls and calls show. Closed and disposed after each test.
class RunningDialogTest : public DialogTest {
protected:
    void makeButtons(uint8_t buttonRow) {
        pair[0] = newButton(3, buttonRow, keyEnter, 0, "#OK");
        pair[1] = newButton(29, buttonRow, keyEsc, 1, "#Abort");
        group = newButtonControl(1, 2, pair);
    }
    void show(std::initializer_list<Control*> controls) {
        for (Control* c : controls) addControl(dialog, *c);
        drawDialog(dialog);
    }
    void TearDown() override {
        closeDialog(dialog);
        disposeDialog(dialog);
        DialogTest::TearDown();
    }
    Button pair[2];
    ButtonControl group;
    Dialog dialog{};
};
