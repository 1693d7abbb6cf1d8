// Escape notation: control characters shown as "$" and a printable character ($G for the
// bell, $_ for a carriage return), "$" itself doubled. Loads encode, the save decodes.
#pragma once
#include "platform/short_string.h"

ShortString encodeEscapes(const ShortString& raw);       // cut at 255 characters
// How long the notation of the raw text is, uncut: more than 255 when encodeEscapes cuts it.
int escapedLength(const ShortString& raw);
ShortString decodeEscapes(const ShortString& notation);  // $A..$Z, $$, $_, $0..$255
// The character that the notation from position i stands for, or -1 for an escape that
// stands for nothing; next is where the following one starts. decodeEscapes walks this.
int decodeEscapeAt(const ShortString& notation, std::size_t i, std::size_t& next);
