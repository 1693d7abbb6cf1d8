/*
 * Reads translation pairs out of TMX files and writes them. When reading, the XML callbacks share
 * one TmxState: a tuv collects the text of its seg, its end stores a variant, and the end of the
 * tu picks two variants and passes them to the sink at once. Pairs therefore reach the sink before
 * the rest of the file is known to be sound, and a caller that gets false must deal with those
 * already delivered. When writing, the whole document is built in memory and then stored through
 * SafeSave.
 */
#include "memory/tmx_file.h"

#include <cerrno>

#include "library/language_codes.h"
#include "memory/unicode_text.h"
#include "memory/xml_input.h"
#include "platform/files/safe_save.h"
#include "platform/files/files.h"

namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// "pt-BR" and "pt_BR" both give "pt"; a tag without a separator is returned whole.
std::string_view languageSubtag(std::string_view tag) {
    const std::size_t end = tag.find_first_of("-_");
    return tag.substr(0, end);
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// What one translation unit holds while it is read.
struct UnitVariant {
    std::string language;
    std::string text;
};
struct TmxState {
    std::string_view target;
    TextPairSink sink = nullptr;
    void* context = nullptr;
    TmxReading* reading = nullptr;
    bool tmxSeen = false;
    std::vector<UnitVariant> variants;
    std::string language;  // of the variant being read
    std::string text;
    bool inSegment = false;
    // A depth and not a flag, since inline codes can be nested and text counts again only after
    // the outermost has closed.
    int codeDepth = 0;     // inside inline codes (bpt, ept, ph, it, ut): their text is markup of the source
};

bool isInlineCode(std::string_view name) {
    return name == "bpt" || name == "ept" || name == "ph" || name == "it" || name == "ut";
}

// The English variant and one of the target language; with an English target, the first
// two English variants.
void finishUnit(TmxState& s) {
    // One variant can fill only one role, and the first match for each role wins; further variants
    // are ignored. A unit that lacks either side or has an empty text is passed over silently,
    // while leftOut counts only texts that could not be converted.
    const UnitVariant* original = nullptr;
    const UnitVariant* translation = nullptr;
    for (const UnitVariant& v : s.variants) {
        if (!original && sameLanguageTag(v.language, "en")) original = &v;
        else if (!translation && sameLanguageTag(v.language, s.target)) translation = &v;
    }
    TextPair pair;
    if (!original || !translation || original->text.empty() || translation->text.empty()) {
        s.variants.clear();
        return;
    }
    const bool whole = textFromUtf8(original->text, pair.original) && textFromUtf8(translation->text, pair.translation);
    // The variants must be gone on every way out, or the next unit would choose among those of
    // this one.
    s.variants.clear();
    if (!whole) {
        ++s.reading->leftOut;
        return;
    }
    ++s.reading->pairs;
    s.sink(s.context, pair);
}

void startElement(void* context, std::string_view name, const char** attributes) {
    TmxState& s = *static_cast<TmxState*>(context);
    if (name == "tmx") s.tmxSeen = true;
    if (name == "tuv") {
        // TMX 1.4 names the language with xml:lang, 1.1 with lang.
        s.language = xmlAttribute(attributes, "xml:lang");
        // The text is emptied here and not at seg, so a tuv without a seg ends with an empty text
        // and yields no pair.
        if (s.language.empty()) s.language = xmlAttribute(attributes, "lang");
        s.text.clear();
    } else if (name == "seg") {
        s.inSegment = true;
    } else if (s.inSegment && isInlineCode(name)) {
        ++s.codeDepth;
    }
}

void endElement(void* context, std::string_view name) {
    TmxState& s = *static_cast<TmxState*>(context);
    if (name == "seg") s.inSegment = false;
    else if (s.inSegment && isInlineCode(name)) --s.codeDepth;
    else if (name == "tuv") s.variants.push_back({s.language, s.text});
    else if (name == "tu") finishUnit(s);
}

void takeText(void* context, std::string_view text) {
    TmxState& s = *static_cast<TmxState*>(context);
    // Appends, because a segment's text arrives in parts around inline codes: a<ph>x</ph>b becomes
    // "ab". Elements that isInlineCode does not name keep their text.
    if (s.inSegment && s.codeDepth == 0) s.text += text;
}

}  // namespace

// A known language gets its locale with hyphens, as "pt_BR" becomes "pt-BR". Any other gets a
// private tag from its name in lower case, where each byte that is no ASCII letter or digit turns
// into a hyphen: "Old Norse" gives "x-old-norse".
std::string languageTagOf(const ShortString& language) {
    if (const char* locale = localeOfLanguage(language)) {
        std::string tag(locale);
        for (char& c : tag)
            if (c == '_') c = '-';
        return tag;
    }
    std::string tag = "x-";
    for (uint8_t c : language.view()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        tag.push_back(plain ? lowerAscii(static_cast<char>(c)) : '-');
    }
    return tag;
}

// Ordinary tags match on the language alone, so "en-US" equals "en_GB". Private tags are compared
// whole, for their first part is "x" in all of them and would make "x-one" equal "x-two". An empty
// tag matches nothing, so a variant without a language is never chosen.
bool sameLanguageTag(std::string_view a, std::string_view b) {
    const bool privateA = a.size() > 2 && sameIgnoringCase(a.substr(0, 2), "x-");
    const bool privateB = b.size() > 2 && sameIgnoringCase(b.substr(0, 2), "x-");
    if (privateA || privateB) return privateA && privateB && sameIgnoringCase(a, b);
    return !languageSubtag(a).empty() && sameIgnoringCase(languageSubtag(a), languageSubtag(b));
}

bool readTmxFile(std::string_view path, std::string_view languageTag, TextPairSink sink, void* context,
                 TmxReading& reading) {
    reading = TmxReading{};
    TmxState s;
    s.target = languageTag;
    s.sink = sink;
    s.context = context;
    s.reading = &reading;
    XmlReading xml;
    readXmlFile(path, XmlHandlers{&s, startElement, endElement, takeText}, xml);
    // Well-formed XML of another kind would otherwise pass as a TMX file without pairs. An earlier
    // problem is not overwritten.
    if (xml.problem.empty() && !s.tmxSeen) xml.problem = "not a TMX file (no <tmx> element)";
    reading.problem = xml.problem;
    reading.problemLine = xml.problemLine;
    return reading.problem.empty();
}

// ---- writing ---------------------------------------------------------------------------

namespace {

void appendVariant(std::string& out, std::string_view tag, const ShortString& text) {
    out += "      <tuv xml:lang=\"";
    appendXmlEscaped(out, tag);
    out += "\"><seg>";
    // The text is converted to UTF-8 first, as the XML declaration promises, and then escaped.
    appendXmlEscaped(out, textToUtf8(text));
    out += "</seg></tuv>\n";
}

}  // namespace

std::string tmxDocument(const std::vector<TextPair>& pairs, std::string_view languageTag) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE tmx SYSTEM \"tmx14.dtd\">\n"
                      "<tmx version=\"1.4\">\n"
                      "  <header creationtool=\"VLT-Edit\" creationtoolversion=\"1\" segtype=\"sentence\" "
                      "o-tmf=\"VLT\" adminlang=\"en\" srclang=\"en\" datatype=\"plaintext\"/>\n"
                      "  <body>\n";
    for (const TextPair& pair : pairs) {
        out += "    <tu>\n";
        // The original has to come first: with an English target both variants are tagged as
        // English, and finishUnit takes the first of them as the original.
        appendVariant(out, "en", pair.original);
        appendVariant(out, languageTag, pair.translation);
        out += "    </tu>\n";
    }
    out += "  </body>\n</tmx>\n";
    return out;
}

bool writeTmxFile(std::string_view path, const std::vector<TextPair>& pairs, std::string_view languageTag,
                  bool exactName, int& error) {
    error = 0;
    const std::string document = tmxDocument(pairs, languageTag);
    if (document.empty()) {
        error = ENOMEM;
        return false;
    }
    SaveOptions options;
    options.exactName = exactName;
    SafeSave save;
    if (!beginSafeSave(save, path, options)) {
        error = save.error;
        return false;
    }
    if (!fileWrite(save.file, document.data(), document.size())) {
        // Falls back to EIO so that a failed write never reports error 0, which stands for success
        // here.
        error = errno != 0 ? errno : EIO;
        abandonSafeSave(save);
        return false;
    }
    // The save is complete only once the commit succeeds; until then a failed write can still be
    // abandoned.
    if (!commitSafeSave(save)) {
        error = save.error;
        return false;
    }
    return true;
}
