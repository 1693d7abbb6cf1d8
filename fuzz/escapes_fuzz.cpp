// Fuzzes the escape notation with the input's first 255 bytes, taken once as notation and
// once as raw text. Decoding gives at most one character per character of notation and
// stays within its 255; encoding gives the whole notation cut at 255 characters, and
// decoding that gives the raw text back whenever it holds no character 0 and its notation
// fits.
#include <cstdlib>
#include <string>

#include "library/escapes.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

// The notation of a raw text, uncut.
std::string notationOf(const ShortString& raw) {
    std::string out;
    for (std::size_t i = 0; i < raw.length(); ++i) {
        uint8_t c = raw.at(i);
        if (c == 13)
            out += "$_";
        else if (c == '$')
            out += "$$";
        else if (c <= 26)
            out += {'$', static_cast<char>(c + 64)};
        else
            out += static_cast<char>(c);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    ShortString text(std::string_view(reinterpret_cast<const char*>(data), size));

    ShortString raw = decodeEscapes(text);
    require(raw.length() <= text.length());

    std::string whole = notationOf(text);
    ShortString notation = encodeEscapes(text);
    require(notation.view() == std::string_view(whole).substr(0, 255));
    if (whole.size() <= 255 && text.view().find('\0') == std::string_view::npos)
        require(decodeEscapes(notation) == text);
    return 0;
}
