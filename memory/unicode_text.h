// Texts of the exchange files (UTF-8) against the editor's (code page 437, escape notation).
#pragma once
#include <string>
#include <string_view>

#include "platform/short_string.h"

// The text in code page 437. False when it is not UTF-8, has a character that code page 437
// lacks or a control character (the escape notation writes those as $G and the like), or
// is longer than 255 characters: such an entry is left out.
bool textFromUtf8(std::string_view utf8, ShortString& text);
std::string textToUtf8(const ShortString& text);
// The length of a UTF-8 sequence that begins with this byte and is whole in what follows; 0
// when it is none.
int utf8SequenceLength(std::string_view text, std::size_t at, char32_t& ch);
