// The dialog toolkit's framework: the abstract control, the dialog record with its list of
// controls, hot keys in labels, the five dialog colours, and building, drawing, running,
// closing and disposing a dialog.
//
// A dialog is always used in the same order: build the controls and the dialog
// (newDialog), addControl for each, hideMouse, drawDialog, showMouse, runDialog,
// closeDialog, disposeDialog; then read the results from the controls. Controls and the
// dialog record belong to the caller; the toolkit allocates only the list nodes.
//
// Positions of controls are relative to the box's top-left corner (the frame's corner is
// (0, 0)); while the dialog is open its window is the current window, so winX and winY
// turn them into screen cells. Mouse positions arrive in screen cells.
#pragma once
#include <cstdint>

#include "platform/short_string.h"

// ---- Result codes a control leaves in `code` for the run loop ---------------------------
constexpr uint16_t codeHandled = 0;     // dealt with, or nothing to report; the focus stays
constexpr uint16_t codeNext = 1;        // move the focus to the next control
constexpr uint16_t codePrevious = 2;    // move the focus to the previous control
constexpr uint16_t codeTakeFocus = 3;   // its hot key was pressed: it wants the focus
constexpr uint16_t codeCapture = 4;     // a left press landed on it: it tracks the mouse
constexpr uint16_t codeNotMine = 32;    // the input does not concern this control
constexpr uint16_t codeDone = 127;      // the dialog is finished; `value` is its result

// ---- Focus reasons, the argument of focus -----------------------------------------------
constexpr uint8_t focusForward = 1;   // start of the run loop, and Tab
constexpr uint8_t focusBackward = 2;  // Shift-Tab
constexpr uint8_t focusHotKey = 3;    // the control's hot key
constexpr uint8_t focusMouse = 4;     // the control captured a mouse press

// runDialog's result for a dialog it could not run (see runDialog).
constexpr uint16_t resultNotShown = 0xFFFF;

// ---- The abstract control ---------------------------------------------------------------
struct Control;
// The base constructor's work: all four fields 0 or false. Every kind calls it first.
void initControl(Control& control);

// The six virtual operations keep this order; the input line adds two after them.
// Controls are never destroyed through this base, so it has no virtual destructor.
struct Control {
    uint16_t code;       // result of the last handleKey or handleMouse
    uint16_t value;      // result value that goes with codeDone
    bool focused;        // true while the control has the focus
    bool hotKeysShown;   // set once Alt was pressed in the running dialog; never cleared

    // Draws the whole control unfocused and resets its transient state.
    virtual void draw() {}
    // Sets hotKeysShown; the kinds then redraw their labels with the hot-key letters.
    virtual void showHotKeys();
    // Sets focused; the kinds then show their focused look.
    virtual void focus(uint8_t how);
    // Clears focused.
    virtual void unfocus();
    // Reacts to a key code and leaves a result in code (and value).
    virtual void handleKey(uint16_t key) = 0;
    // Reacts to the left button: (x, y) the pointer's cell now, (prevX, prevY) at the
    // previous call (equal on the press), first on the press itself, leftDown while held.
    virtual void handleMouse(uint8_t x, uint8_t y, uint8_t prevX, uint8_t prevY, bool first,
                             bool leftDown) = 0;

protected:
    Control() { initControl(*this); }
    ~Control() = default;
};

struct ControlResult {
    uint16_t code;
    uint16_t value;
};
// Returns the control's code and value and sets both to 0.
ControlResult takeResult(Control& control);

// ---- The dialog record ------------------------------------------------------------------
struct ControlNode {
    Control* control;
    ControlNode* next;  // nullptr at the end
    ControlNode* prev;  // nullptr at the start
};

// A plain record, but do not copy it once controls are added: the copy would share the
// nodes, and disposing both would give them back twice.
struct Dialog {
    uint8_t x1, y1, x2, y2;              // the box in screen cells, inclusive, without shadow
    uint8_t savedMouseX, savedMouseY;    // where the pointer goes when the dialog runs
    uint8_t controlCount;                // controls added
    ControlNode* firstNode;              // the list, in order of addControl = Tab order
    ControlNode* lastNode;
    int16_t windowId;                    // the dialog's window while drawn, -1 otherwise
    uint8_t nodesMissing;                // controls that got no node (the heap was full)
};

// The box rectangle; the pointer position remembered is the last mouse cell; no controls.
Dialog newDialog(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
// Appends a node for the control (referenced, not copied: it must live until
// disposeDialog). When the heap has no room for the node, the control is not added,
// the dialog counts it in nodesMissing and false is returned; such a dialog is never
// shown (drawDialog draws nothing, runDialog cancels it).
bool addControl(Dialog& dialog, Control& control);
// Opens the dialog's shadowed window and draws the box and every control (each drawn,
// then unfocused). When the window cannot be opened (the heap is full) nothing at all is
// drawn and the current window stays what it was: see dialogShown.
void drawDialog(Dialog& dialog);
// True while the dialog's window is open (after a drawDialog that could open it, until
// closeDialog). Callers draw their own titles and texts into the dialog only when it is.
bool dialogShown(const Dialog& dialog);
// Runs the dialog until a control reports codeDone and returns that control's value.
// startIndex is the 1-based list position of the control that gets the focus first
// (brought into 1..controlCount). A dialog that is not shown, lacks a node or has no
// control is cancelled without waiting, and so is a dialog whose input layer is not
// running: the result is what Esc would have given (the value of a button whose key is
// Esc), or resultNotShown when no control ends on Esc. Nothing is drawn for a dialog
// that is not shown.
uint16_t runDialog(Dialog& dialog, uint8_t startIndex);
// Removes the dialog's window and restores the screen beneath. Does nothing when the
// dialog is not shown or its window is not the top one.
void closeDialog(Dialog& dialog);
// Gives every node back and leaves the list empty; the controls are not touched.
void disposeDialog(Dialog& dialog);

// ---- Dialog colours ---------------------------------------------------------------------
struct DialogColours {
    uint8_t dialogHotKeyColour = 0x3E;  // hot-key letters; "<" ">" of the current button
    uint8_t dialogTextColour = 0x30;    // labels, button texts, unfocused input text, choice mark
    uint8_t dialogFrameColour = 0x3F;   // the frame of the box
    uint8_t dialogFillColour = 0x30;    // the background of the box
    uint8_t dialogFocusColour = 0x03;   // the focused input line; a pressed button
};
// The toolkit's colours, read by all its drawing; the main screen sets them from the
// colour scheme.
DialogColours& dialogColours();
// On a monochrome display the monochrome colours (7Fh, 70h, 70h, 70h, 07h); on a colour
// display nothing changes. Runs once at start-up after the screen and input layers.
void resetDialogColours();
// The initial colour values again (test hook, app/test_hook.h).
void resetDialogState();

// ---- Hot keys and labels ----------------------------------------------------------------
// The Alt key codes of "0" to "Z" in code order; 0 for the seven characters between.
extern const uint16_t hotKeyTable[43];
// The key code of the character after a label's first "#" (letters in either case,
// digits), or 0 when it has none.
uint16_t hotKeyOf(const ShortString& label);
// Draws text at screen cell (x, y) without its first "#", in dialogTextColour; with
// showHotKey the letter after the "#" in dialogHotKeyColour. Puts the cursor on (x, y).
void drawLabel(uint8_t x, uint8_t y, const ShortString& text, bool showHotKey);
// The text cursor and the visible cursor on the same cell.
void placeCursor(uint8_t x, uint8_t y);
