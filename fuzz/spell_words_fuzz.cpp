// Fuzzes the word splitter of the spelling with the input's first 255 bytes as escape
// notation: every word lies inside the text, after the one before it, has two letters or
// more, and is exactly what its place in the notation decodes to without "~".
#include <cstdlib>
#include <string>

#include "library/escapes.h"
#include "spell/spell_words.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const ShortString text(std::string_view(reinterpret_cast<const char*>(data), size));
    const SpellWords words = spellWordsOf(text);
    require(words.count >= 0 && words.count <= maxSpellWords);
    int previousEnd = 0, letters = 0;
    for (int i = 0; i < words.count; ++i) {
        const SpellWord& w = words.words[i];
        require(w.start >= previousEnd && w.start < w.end && w.end <= text.length());
        require(w.length >= 2 && w.offset == letters && w.offset + w.length <= 256);
        previousEnd = w.end;
        letters += w.length;
        const ShortString word = words.word(i);
        require(isSpellLetter(word.at(0)) && isSpellLetter(word.at(word.length() - 1)));
        ShortString decoded;
        const ShortString place = decodeEscapes(ShortString(text.view().substr(w.start, w.end - w.start)));
        for (std::size_t k = 0; k < place.length(); ++k)
            if (place.at(k) != '~') decoded.append(place.at(k));
        require(decoded == word);
        require(hasWordIgnoringCase(words, word));
    }
    return 0;
}
