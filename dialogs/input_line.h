// The input line: a label and a bracketed field of fixed visible width in which a text of
// up to maxLength characters is edited, scrolling sideways when it is longer than the
// field, in overwrite mode (underline cursor) or insert mode (block cursor), with mouse
// placement of the cursor. The text is kept at exactly maxLength characters; positions
// not typed yet hold character 255, which shows as a blank and which getText drops at the
// end and turns into a space inside.
#pragma once
#include <cstdint>

#include "dialogs/dialog.h"
#include "platform/short_string.h"

constexpr int inputLabelLimit = 40;
constexpr uint8_t emptyCell = 255;     // a text position not typed yet
constexpr uint8_t scrollDelayReset = 20;  // tracking calls (about 5 ms each) per scroll step

// On row y from column x: the label without its "#", "[", width field cells, "]".
struct InputLine : Control {
    ShortString label;    // at most 40 characters, "#" before the hot-key letter
    ShortString text;     // from draw on, maxLength characters (255 where not typed)
    uint16_t pos;         // 1-based position in text of the character under the cursor
    uint8_t col;          // 1-based cell of the cursor in the field, 1 to width
    uint8_t fieldX;       // column of the first field cell, relative to the box
    uint8_t x, y;         // position of the label, relative to the box
    uint8_t width;        // visible field cells
    uint8_t maxLength;    // the text's fixed length while edited
    uint8_t scrollDelay;  // counts tracking calls beside the field down to the next scroll
    bool insertMode;      // false: overwrite, underline cursor; true: insert, block cursor
    bool charLost;        // a character typed since the field was last empty had no code page 437 code
    bool pastEnd;         // the last position was just typed: the cursor stands behind it, at the maximum

    void draw() override;
    void showHotKeys() override;
    void focus(uint8_t how) override;
    void unfocus() override;
    void handleKey(uint16_t key) override;
    void handleMouse(uint8_t x, uint8_t y, uint8_t prevX, uint8_t prevY, bool first,
                     bool leftDown) override;
    // Whether a typed character may enter the text: 8, 32-126, 128-175, 224-254.
    virtual bool acceptsChar(uint8_t ch);
    // The text as entered: trailing 255s dropped, inner ones as spaces, at most maxLength.
    virtual ShortString getText();

    // Draws the visible part of the text in attr and places the cursor.
    void drawField(uint8_t attr);
};

// initControl; the label cut to 40 and the text to 255 characters; fieldX from the label.
// The caller keeps 1 <= width <= maxLength: a width beyond maxLength is cut to it, a width
// of 0 becomes 1, and a line with maxLength 0 shows an empty field that takes nothing.
// A text longer than maxLength keeps its surplus hidden behind the field's last position;
// Delete and Backspace pull it back into the edited positions; getText never returns
// more than maxLength characters. A keyForeignChar in the focused field takes nothing but
// sets charLost, which stays until the field is empty again (Ctrl-Home, or everything
// deleted): a name that lost characters must not be taken for the one that was typed.
InputLine newInputLine(uint8_t x, uint8_t y, uint8_t maxLength, uint8_t width,
                       const ShortString& label, const ShortString& text);
