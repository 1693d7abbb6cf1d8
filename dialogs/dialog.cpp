// The dialog framework and the run loop. Reads from the bottom up: the toolkit's state,
// hot keys and labels, the control base, building and drawing a dialog, the run loop.
#include "dialogs/dialog.h"

#include "dialogs/dialog_draw.h"
#include "events/capture.h"
#include "events/event_source.h"
#include "events/events.h"
#include "platform/terminal/term_reader.h"
#include "platform/heap.h"
#include "screen/screen.h"
#include "screen/screen_size.h"
#include "screen/scroll.h"
#include "screen/windows.h"

// ---- The toolkit's state ----------------------------------------------------------------

namespace {

struct DialogState {
    DialogColours colours;    // what every drawing operation of the toolkit uses
    bool drawingOff = false;  // set while a dialog that is not on screen is cancelled
};

DialogState state;

constexpr DialogColours monochromeColours{0x7F, 0x70, 0x70, 0x70, 0x07};

}  // namespace

DialogColours& dialogColours() { return state.colours; }

void resetDialogColours() {
    if (!colourDisplay()) state.colours = monochromeColours;
}

void resetDialogState() { state = DialogState{}; }

// ---- Drawing that a cancelled dialog must not do ----------------------------------------

void dialogPutText(uint8_t x, uint8_t y, uint8_t attr, const ShortString& text) {
    if (!state.drawingOff) putText(x, y, attr, text);
}

void dialogPutChar(uint8_t x, uint8_t y, uint8_t attr, uint8_t ch) {
    if (!state.drawingOff) putCell(x, y, ch, attr);
}

void dialogShiftLeft(uint8_t x1, uint8_t x2, uint8_t y, uint8_t attr) {
    if (!state.drawingOff && x1 <= x2) scrollRegionLeft(x1, y, x2, y, 1, attr);
}

void dialogShiftRight(uint8_t x1, uint8_t x2, uint8_t y, uint8_t attr) {
    if (!state.drawingOff && x1 <= x2) scrollRegionRight(x1, y, x2, y, 1, attr);
}

void placeCursor(uint8_t x, uint8_t y) {
    if (state.drawingOff) return;
    moveCursor(x, y);
    setCursorPos(x, y);
}

// ---- Hot keys and labels ----------------------------------------------------------------

const uint16_t hotKeyTable[43] = {
    385, 376, 377, 378, 379, 380, 381, 382, 383, 384,  // 0 to 9
    0,   0,   0,   0,   0,   0,   0,                   // : ; < = > ? @
    286, 304, 302, 288, 274, 289, 290, 291, 279,       // A to I
    292, 293, 294, 306, 305, 280, 281, 272, 275,       // J to R
    287, 276, 278, 303, 273, 301, 277, 300,            // S to Z
};

int hotKeyMarker(const ShortString& text) {
    for (int i = 0; i < text.length(); ++i)
        if (text.at(i) == '#') return i + 1;
    return 0;
}

ShortString withoutMarker(const ShortString& text) {
    int p = hotKeyMarker(text);
    if (p == 0) return text;
    ShortString shown;
    for (int i = 0; i < text.length(); ++i)
        if (i != p - 1) shown.append(text.at(i));
    return shown;
}

uint16_t hotKeyOf(const ShortString& label) {
    int p = hotKeyMarker(label);
    if (p == 0 || p == label.length()) return 0;
    uint8_t ch = upcaseChar(label.at(p));
    if (ch < '0' || ch > 'Z') return 0;
    return hotKeyTable[ch - '0'];
}

void drawLabel(uint8_t x, uint8_t y, const ShortString& text, bool showHotKey) {
    if (state.drawingOff) return;
    placeCursor(x, y);
    int p = hotKeyMarker(text);
    putText(x, y, state.colours.dialogTextColour, withoutMarker(text));
    // A "#" at the very end marks nothing, so there is no letter to highlight.
    if (p == 0 || !showHotKey || p == text.length()) return;
    putCell(static_cast<uint8_t>(x + p - 1), y, text.at(p), state.colours.dialogHotKeyColour);
}

// ---- The control base -------------------------------------------------------------------

void initControl(Control& control) {
    control.code = 0;
    control.value = 0;
    control.focused = false;
    control.hotKeysShown = false;
}

void Control::showHotKeys() { hotKeysShown = true; }
void Control::focus(uint8_t) { focused = true; }
void Control::unfocus() { focused = false; }

ControlResult takeResult(Control& control) {
    ControlResult result{control.code, control.value};
    control.code = 0;
    control.value = 0;
    return result;
}

// ---- Building, drawing, closing and disposing -------------------------------------------

Dialog newDialog(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
    Dialog d{};
    d.x1 = x1;
    d.y1 = y1;
    d.x2 = x2;
    d.y2 = y2;
    d.savedMouseX = lastMouseX();
    d.savedMouseY = lastMouseY();
    d.controlCount = 0;
    d.firstNode = nullptr;
    d.lastNode = nullptr;
    d.windowId = -1;
    d.nodesMissing = 0;
    return d;
}

bool addControl(Dialog& dialog, Control& control) {
    auto* node = static_cast<ControlNode*>(heapAllocate(sizeof(ControlNode)));
    if (node == nullptr) {
        // Without its node the control would silently be missing from the dialog, and a
        // dialog without its buttons could never end; the dialog remembers and is not shown.
        if (dialog.nodesMissing < 255) ++dialog.nodesMissing;
        return false;
    }
    node->control = &control;
    node->next = nullptr;
    node->prev = dialog.lastNode;
    if (dialog.lastNode != nullptr)
        dialog.lastNode->next = node;
    else
        dialog.firstNode = node;
    dialog.lastNode = node;
    ++dialog.controlCount;
    return true;
}

void drawDialog(Dialog& dialog) {
    if (dialog.nodesMissing > 0 || dialog.windowId >= 0) return;
    int16_t id = openShadowWindow(dialog.x1, dialog.y1, dialog.x2, dialog.y2);
    // Without the window there is no save-under: anything drawn now would stay on the
    // screen beneath for good, so the dialog is not drawn at all.
    if (id < 0) return;
    dialog.windowId = id;
    const DialogColours& c = state.colours;
    fillRect(dialog.x1, dialog.y1, dialog.x2, dialog.y2, ' ', c.dialogFillColour);
    drawFrame(dialog.x1, dialog.y1, dialog.x2, dialog.y2, 1, c.dialogFrameColour);
    for (ControlNode* n = dialog.firstNode; n != nullptr; n = n->next) {
        n->control->draw();
        n->control->unfocus();
    }
}

bool dialogShown(const Dialog& dialog) { return dialog.windowId >= 0; }

void closeDialog(Dialog& dialog) {
    if (dialog.windowId < 0) return;
    const WindowRecord* top = windowStack().topWindow;
    // Closing while another window lies on top would take that window instead.
    if (top == nullptr || top->id != dialog.windowId) return;
    closeWindow(true);
    dialog.windowId = -1;
}

void disposeDialog(Dialog& dialog) {
    ControlNode* n = dialog.firstNode;
    while (n != nullptr) {
        ControlNode* next = n->next;
        heapRelease(n, sizeof(ControlNode));
        n = next;
    }
    dialog.firstNode = nullptr;
    dialog.lastNode = nullptr;
    dialog.controlCount = 0;
    dialog.nodesMissing = 0;
}

// ---- The run loop -----------------------------------------------------------------------

namespace {

constexpr int trackingPauseMs = 5;

// Offers a key to every control in list order; the first that answers other than
// codeNotMine is returned with its answer, or nullptr.
ControlNode* keyScan(Dialog& dialog, uint16_t key, ControlResult& result) {
    for (ControlNode* n = dialog.firstNode; n != nullptr; n = n->next) {
        n->control->handleKey(key);
        result = takeResult(*n->control);
        if (result.code != codeNotMine) return n;
    }
    return nullptr;
}

// A dialog that the user cannot see must not wait for input: it ends as Esc would end
// it, without drawing anything.
uint16_t cancelUnseen(Dialog& dialog) {
    state.drawingOff = true;
    ControlResult result{codeNotMine, 0};
    ControlNode* found = keyScan(dialog, keyEsc, result);
    state.drawingOff = false;
    if (found != nullptr && result.code == codeDone) return result.value;
    return resultNotShown;
}

struct RunState {
    ControlNode* current;  // the node whose control has the focus
    ControlResult result;  // what takeResult last collected
    uint8_t px, py;        // the position pair that becomes savedMouseX/Y at the end
};

void moveFocus(RunState& run, ControlNode* to, uint8_t how) {
    run.current->control->unfocus();
    run.current = to;
    run.current->control->focus(how);
}

// A dialog taller than the terminal shows part of its rows: the keys that move through a
// text move them, where no control takes the key.
void pageTallDialog(uint16_t key) {
    const int page = screenGeometry().shownRows - 1;
    int direction = 0;
    if (key == keyPgUp) direction = -page;
    else if (key == keyPgDn) direction = page;
    else if (key == keyUp) direction = -1;
    else if (key == keyDown) direction = 1;
    if (direction != 0) pageShownRows(direction);
}

void onKey(Dialog& dialog, RunState& run, uint16_t key) {
    Control& c = *run.current->control;
    c.handleKey(key);
    run.result = takeResult(c);
    switch (run.result.code) {
    case codeNext:
        moveFocus(run, run.current->next != nullptr ? run.current->next : dialog.firstNode,
                  focusForward);
        break;
    case codePrevious:
        moveFocus(run, run.current->prev != nullptr ? run.current->prev : dialog.lastNode,
                  focusBackward);
        break;
    case codeNotMine: {
        ControlResult found{codeNotMine, 0};
        ControlNode* n = keyScan(dialog, key, found);
        if (n == nullptr) {
            pageTallDialog(key);
            break;
        }
        run.result = found;
        run.current->control->unfocus();
        run.current = n;
        if (found.code == codeTakeFocus) run.current->control->focus(focusHotKey);
        break;
    }
    default:
        break;
    }
}

// The left button is held on the control that captured the press: call it about every
// 5 ms with the latest move or release, until the release or the end of the dialog. A key
// counts as the release where the pointer last stood and is left queued for the run loop:
// a terminal may lose a release, and the keyboard must not stay locked behind it.
// Mouse cells as the dialogs count them, from the corner of their layout area.
EventRecord inLayout(EventRecord e) {
    if ((e.kind & kindMouse) == 0) return e;
    e.mouseX = layoutX(e.mouseX);
    e.mouseY = layoutY(e.mouseY);
    return e;
}

void trackMouse(RunState& run, EventRecord tracked) {
    Control& c = *run.current->control;
    do {
        pauseMilliseconds(trackingPauseMs);
        run.px = tracked.mouseX;
        run.py = tracked.mouseY;
        EventRecord e = peekEvent();
        if ((e.kind & (kindKey | kindRawKey | kindShiftKey)) != 0) {
            tracked.kind = kindLeftUp;
            tracked.buttons = static_cast<uint8_t>(tracked.buttons & ~1);
        } else if (e.kind != kindNone) {
            e = inLayout(takeEvent());
            // Other mouse kinds mean nothing to a control that holds the button.
            if (e.kind == kindMouseMove || e.kind == kindLeftUp) tracked = e;
        }
        c.handleMouse(tracked.mouseX, tracked.mouseY, run.px, run.py, false,
                      (tracked.buttons & 1) != 0);
        run.result = takeResult(c);
    } while (tracked.kind != kindLeftUp && run.result.code != codeDone && eventsStarted());
    if (run.result.code == codeDone) hideMouse();
}

void onLeftDown(Dialog& dialog, RunState& run, const EventRecord& e) {
    run.px = e.mouseX;
    run.py = e.mouseY;
    ControlNode* found = nullptr;
    for (ControlNode* n = dialog.firstNode; n != nullptr; n = n->next) {
        n->control->handleMouse(e.mouseX, e.mouseY, run.px, run.py, true, (e.buttons & 1) != 0);
        run.result = takeResult(*n->control);
        if (run.result.code != codeNotMine) {
            found = n;
            break;
        }
    }
    if (found == nullptr || run.result.code != codeCapture) return;
    moveFocus(run, found, focusMouse);
    showMouse();
    trackMouse(run, e);
}

void onAlt(Dialog& dialog, RunState& run) {
    run.px = static_cast<uint8_t>(cursorX());
    run.py = static_cast<uint8_t>(cursorY());
    for (ControlNode* n = dialog.firstNode; n != nullptr; n = n->next) n->control->showHotKeys();
    placeCursor(run.px, run.py);
}

}  // namespace

uint16_t runDialog(Dialog& dialog, uint8_t startIndex) {
    if (dialog.controlCount == 0 || dialog.nodesMissing > 0 || dialog.windowId < 0)
        return cancelUnseen(dialog);
    if (startIndex < 1) startIndex = 1;
    if (startIndex > dialog.controlCount) startIndex = dialog.controlCount;

    RunState run{dialog.firstNode, {0, 0}, 0, 0};
    for (int i = 1; i < startIndex; ++i) run.current = run.current->next;
    run.current->control->focus(focusForward);
    run.result = {0, 0};
    setMousePos(dialog.savedMouseX, dialog.savedMouseY);
    run.px = dialog.savedMouseX;
    run.py = dialog.savedMouseY;

    while (run.result.code != codeDone) {
        showMouse();
        EventRecord e = waitEvent(kindAll);
        hideMouse();
        if (e.kind == kindNone) {
            // The input layer is not running: no event will ever come.
            run.current->control->unfocus();
            return cancelUnseen(dialog);
        }
        if (e.kind == kindShiftKey && e.shiftChange == shiftAlt)
            onAlt(dialog, run);
        else if (e.kind == kindKey)
            onKey(dialog, run, e.keyCode);
        else if (e.kind == kindLeftDown)
            onLeftDown(dialog, run, inLayout(e));
    }

    run.current->control->unfocus();
    dialog.savedMouseX = run.px;
    dialog.savedMouseY = run.py;
    return run.result.value;
}
