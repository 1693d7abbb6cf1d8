// Looking through the strings for the translator: the strings that contain a text in
// either column, and the strings that still want work. Pure functions of the loaded
// library and reference texts; moving the selection is the caller's.
#pragma once
#include <cstdint>

#include "platform/short_string.h"

constexpr int noString = -1;

// The capital of a letter of code page 437 that has one (a to z, the accented letters with
// both forms); any other character as it is.
uint8_t capitalOf(uint8_t c);
// A capital that has a small form: A to Z and the accented capitals.
bool isCapital(uint8_t c);

// The text as searches compare it: letters in upper case (the accented letters of code
// page 437 that have both forms included), every "~" left out.
ShortString searchForm(const ShortString& text);
// Whether text holds wanted, compared in their search forms. An empty wanted text is in
// no text.
bool textContains(const ShortString& text, const ShortString& wanted);

// The first string after `selected`, going round past the last to the first and ending
// with `selected` itself, whose text in the left column (VL's, or the other language F6
// put there) or library text contains wanted; noString when there is none.
int findStringWith(const ShortString& wanted, int selected);

// A string wants work when it can hold text and is empty, or when its text has an error.
bool stringNeedsWork(int index);
// The next string that wants work after `selected` (direction 1) or before it (-1), going
// round the list and ending with `selected` itself; noString when there is none.
int findStringNeedingWork(int selected, int direction);

// What the keys that move to the next string look for: an empty string (one that can
// hold text), one with an error, one marked for review, or any of these ("to do").
enum class Wanted : uint8_t { wantEmpty, wantError, wantReview, wantToDo };
bool stringIs(int index, Wanted wanted);
// The next such string after `selected` (direction 1) or before it (-1), round the list
// and ending with `selected` itself; noString when there is none.
int findStringThat(int selected, int direction, Wanted wanted);

// A typed string number: digits only, without blanks around them. False for anything
// else, and for a number past the last string.
bool readStringNumber(const ShortString& typed, int& number);
