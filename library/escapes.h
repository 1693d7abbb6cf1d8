// Escape notation: control characters shown as "$" and a printable character ($G for the
// bell, $_ for a carriage return), "$" itself doubled. Loads encode, the save decodes.
#pragma once
#include "platform/short_string.h"

ShortString encodeEscapes(const ShortString& raw);       // cut at 255 characters
ShortString decodeEscapes(const ShortString& notation);  // $A..$Z, $$, $_, $0..$255
