// Event records and the two event queues: how keyboard and mouse input reaches the editor.
// The captures (events/capture.h) put time-stamped records into the keyboard and mouse
// rings; the program takes them out in time order, peeks at the next one, or waits for
// one of given kinds. Waiting sleeps in poll() on the terminal; it never spins.
#pragma once
#include <cstdint>

// ---- Event kinds ----------------------------------------------------------------------
// The five mouse kinds are the mouse condition bits 0 to 4.
constexpr std::uint16_t kindNone = 0;  // only in the no-event record
constexpr std::uint16_t kindMouseMove = 1;
constexpr std::uint16_t kindLeftDown = 2;
constexpr std::uint16_t kindLeftUp = 4;
constexpr std::uint16_t kindRightDown = 8;
constexpr std::uint16_t kindRightUp = 16;
constexpr std::uint16_t kindKey = 256;
constexpr std::uint16_t kindRawKey = 512;
constexpr std::uint16_t kindShiftKey = 1024;
constexpr std::uint16_t kindMouse = 31;     // any of the five mouse kinds
constexpr std::uint16_t kindAll = 1823;     // every kind: the dialog run loop's mask
constexpr std::uint16_t kindCommand = 266;  // key, left press, right press: the main loop's mask

// ---- Shift flags byte (the PC keyboard flag layout) -----------------------------------
constexpr std::uint8_t shiftRight = 0x01;
constexpr std::uint8_t shiftLeft = 0x02;
constexpr std::uint8_t shiftCtrl = 0x04;
constexpr std::uint8_t shiftAlt = 0x08;
constexpr std::uint8_t shiftScrollLock = 0x10;
constexpr std::uint8_t shiftNumLock = 0x20;
constexpr std::uint8_t shiftCapsLock = 0x40;
constexpr std::uint8_t shiftInsert = 0x80;

// ---- Key codes: the character code, else 256 + the PC scan code ------------------------
constexpr std::uint16_t keyBackspace = 8;
constexpr std::uint16_t keyTab = 9;
constexpr std::uint16_t keyCtrlB = 2;  // the edit dialog: VL's original into the field, as Poedit has it
constexpr std::uint16_t keyCtrlEnter = 10;
constexpr std::uint16_t keyEnter = 13;
constexpr std::uint16_t keyEsc = 27;
constexpr std::uint16_t keyCtrlBackspace = 127;
constexpr std::uint16_t keyAltEsc = 257;
constexpr std::uint16_t keyCtrlAt = 259;
constexpr std::uint16_t keyAltBackspace = 270;
constexpr std::uint16_t keyShiftTab = 271;
constexpr std::uint16_t keyAltEnter = 284;
constexpr std::uint16_t keyHome = 327;
constexpr std::uint16_t keyUp = 328;
constexpr std::uint16_t keyPgUp = 329;
constexpr std::uint16_t keyLeft = 331;
constexpr std::uint16_t keyRight = 333;
constexpr std::uint16_t keyEnd = 335;
constexpr std::uint16_t keyDown = 336;
constexpr std::uint16_t keyPgDn = 337;
constexpr std::uint16_t keyInsert = 338;
constexpr std::uint16_t keyDelete = 339;
constexpr std::uint16_t keyF1 = 315;  // F1 to F10 are 315 to 324
constexpr std::uint16_t keyF2 = 316;
constexpr std::uint16_t keyF3 = 317;
constexpr std::uint16_t keyF4 = 318;
constexpr std::uint16_t keyF5 = 319;
constexpr std::uint16_t keyF6 = 320;
constexpr std::uint16_t keyF7 = 321;
constexpr std::uint16_t keyF8 = 322;
constexpr std::uint16_t keyF9 = 323;
constexpr std::uint16_t keyF10 = 324;
constexpr std::uint16_t keyF11 = 389;
constexpr std::uint16_t keyF12 = 390;
constexpr std::uint16_t keyShiftF1 = 340;  // Shift-F1 to Shift-F10 are 340 to 349
constexpr std::uint16_t keyShiftF8 = 347;
constexpr std::uint16_t keyShiftF9 = 348;
constexpr std::uint16_t keyCtrlF1 = 350;   // Ctrl-F1 to Ctrl-F10 are 350 to 359
constexpr std::uint16_t keyAltF1 = 360;    // Alt-F1 to Alt-F10 are 360 to 369
constexpr std::uint16_t keyShiftF11 = 391;
constexpr std::uint16_t keyShiftF12 = 392;
constexpr std::uint16_t keyCtrlF11 = 393;
constexpr std::uint16_t keyCtrlF12 = 394;
constexpr std::uint16_t keyAltF11 = 395;
constexpr std::uint16_t keyAltF12 = 396;
constexpr std::uint16_t keyCtrlLeft = 371;
constexpr std::uint16_t keyCtrlRight = 372;
constexpr std::uint16_t keyCtrlEnd = 373;
constexpr std::uint16_t keyCtrlPgDn = 374;
constexpr std::uint16_t keyCtrlHome = 375;
constexpr std::uint16_t keyCtrlPgUp = 388;
constexpr std::uint16_t keyCtrlUp = 397;
constexpr std::uint16_t keyCtrlDown = 401;
constexpr std::uint16_t keyCtrlInsert = 402;
constexpr std::uint16_t keyCtrlDelete = 403;
constexpr std::uint16_t keyCtrlTab = 404;
constexpr std::uint16_t keyAltHome = 407;
constexpr std::uint16_t keyAltUp = 408;
constexpr std::uint16_t keyAltPgUp = 409;
constexpr std::uint16_t keyAltLeft = 411;
constexpr std::uint16_t keyAltRight = 413;
constexpr std::uint16_t keyAltEnd = 415;
constexpr std::uint16_t keyAltDown = 416;
constexpr std::uint16_t keyAltPgDn = 417;
constexpr std::uint16_t keyAltInsert = 418;
constexpr std::uint16_t keyAltDelete = 419;
constexpr std::uint16_t keyAltTab = 421;
// Alt with a digit: Alt-1 to Alt-9 are 376 to 384, Alt-0 is 385.
constexpr std::uint16_t keyAlt0 = 385;
constexpr std::uint16_t keyAlt1 = 376;
constexpr std::uint16_t keyAlt2 = 377;
constexpr std::uint16_t keyAlt3 = 378;
constexpr std::uint16_t keyAlt4 = 379;
constexpr std::uint16_t keyAlt5 = 380;
constexpr std::uint16_t keyAlt6 = 381;
constexpr std::uint16_t keyAlt7 = 382;
constexpr std::uint16_t keyAlt8 = 383;
constexpr std::uint16_t keyAlt9 = 384;
constexpr std::uint16_t keyAltMinus = 386;
constexpr std::uint16_t keyAltEquals = 387;
// Alt with a letter: 256 + the scan code of the letter's key.
constexpr std::uint16_t keyAltQ = 272;
constexpr std::uint16_t keyAltW = 273;
constexpr std::uint16_t keyAltE = 274;
constexpr std::uint16_t keyAltR = 275;
constexpr std::uint16_t keyAltT = 276;
constexpr std::uint16_t keyAltY = 277;
constexpr std::uint16_t keyAltU = 278;
constexpr std::uint16_t keyAltI = 279;
constexpr std::uint16_t keyAltO = 280;
constexpr std::uint16_t keyAltP = 281;
constexpr std::uint16_t keyAltA = 286;
constexpr std::uint16_t keyAltS = 287;
constexpr std::uint16_t keyAltD = 288;
constexpr std::uint16_t keyAltF = 289;
constexpr std::uint16_t keyAltG = 290;
constexpr std::uint16_t keyAltH = 291;
constexpr std::uint16_t keyAltJ = 292;
constexpr std::uint16_t keyAltK = 293;
constexpr std::uint16_t keyAltL = 294;
constexpr std::uint16_t keyAltZ = 300;
constexpr std::uint16_t keyAltX = 301;
constexpr std::uint16_t keyAltC = 302;
constexpr std::uint16_t keyAltV = 303;
constexpr std::uint16_t keyAltB = 304;
constexpr std::uint16_t keyAltN = 305;
constexpr std::uint16_t keyAltM = 306;
// A character was typed that code page 437 has no code for. Past every 256 + scan code, so
// that no real key has it: the character itself is gone, but a field may note the loss.
constexpr std::uint16_t keyForeignChar = 512;
// A byte that the locale's character set cannot read (LANG=C and a UTF-8 terminal, say):
// lost like a foreign character, but only another locale mends it.
constexpr std::uint16_t keyUnreadableChar = 513;

// ---- The event record -----------------------------------------------------------------
// Which fields mean something depends on kind; the others stay 0.
struct EventRecord {
    std::uint16_t kind = kindNone;  // exactly one kind bit; 0 only in the no-event record
    std::int32_t time = 0;          // tick count when captured (platform/clock.h: milliseconds)
    // kindKey
    std::uint16_t keyCode = 0;  // character code, or 256 + scan code for keys without one
    std::uint8_t paste = 0;     // the number of the bracketed paste it came from, 0 when typed
    // kindRawKey
    std::uint8_t scanCode = 0;    // the key's scan byte
    std::uint8_t shiftState = 0;  // the shift flags byte at that moment
    // kindShiftKey
    std::uint8_t shiftChange = 0;  // shift flag bits that changed (old XOR new)
    // mouse kinds; note the row comes before the column
    std::uint8_t relY = 0;     // row relative to the owning window
    std::uint8_t relX = 0;     // column relative to the owning window
    std::uint8_t mouseY = 0;   // row of the pointer's cell
    std::uint16_t mouseX = 0;  // column of the pointer's cell (in the screen, from its corner)
    std::uint8_t owner = 0;    // owner of that cell in the screen owner map, 255 = none
    std::uint8_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
};

constexpr std::int32_t noEventTime = 0x7FFFFFFF;
// kind 0 and the largest time, so that any real event sorts before it.
EventRecord noEvent();

// ---- Queues ---------------------------------------------------------------------------
constexpr int queueSlots = 100;  // slots 1 to 100; empty when head = tail, so 99 events at most

struct EventQueue {
    std::int16_t head;  // slot of the oldest event; written by the consumer only
    std::int16_t tail;  // free slot the next event goes into; written by the producer only
    EventRecord slots[queueSlots];  // slot n is slots[n - 1]
};

// Appends an event; a full queue keeps its 99 oldest events and drops the new one.
void queuePut(EventQueue& queue, const EventRecord& event);
// Removes and returns the oldest event, or the no-event record when empty.
EventRecord queueTake(EventQueue& queue);
// The oldest event without removing it, or the no-event record.
EventRecord queuePeek(const EventQueue& queue);
// Number of events queued.
int queueCount(const EventQueue& queue);

// The two queues, one heap block each, while the input layer runs (nullptr otherwise).
EventQueue* keyboardQueue();
EventQueue* mouseQueue();
// Made by startEvents: both queues empty (head = tail = 1), all hooks inactive.
// false when the heap has no room; nothing is then allocated.
bool createEventQueues();
void releaseEventQueues();

// ---- Hooks ----------------------------------------------------------------------------
// 16 slots numbered 1 to 16, one per kind bit; the handler may change the event it is given.
constexpr int hookSlots = 16;
struct EventHook {
    bool active = false;
    void (*handler)(EventRecord& event) = nullptr;
};
EventHook& eventHooks(int slot);  // slot 1 to 16

// Number, counted from 1, of the highest set bit of kind: 1 -> 1, 256 -> 9, 1024 -> 11.
std::uint8_t kindSlot(std::uint16_t kind);
