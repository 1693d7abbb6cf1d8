#include "memory/tmx_file.h"

#include <cerrno>

#include "library/language_codes.h"
#include "memory/unicode_text.h"
#include "memory/xml_input.h"
#include "platform/files.h"

#include <libxml/xmlwriter.h>

namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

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
    bool tmxSeen = false;
    std::vector<UnitVariant> variants;
    std::string language;  // of the variant being read
    std::string text;
    bool inSegment = false;
    int codeDepth = 0;     // inside inline codes (bpt, ept, ph, it, ut): their text is markup of the source
};

bool isInlineCode(std::string_view name) {
    return name == "bpt" || name == "ept" || name == "ph" || name == "it" || name == "ut";
}

// The English variant and one of the target language; with an English target, the first
// two English variants.
void finishUnit(TmxState& s, TmxReading& reading) {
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
    s.variants.clear();
    if (!whole) {
        ++reading.leftOut;
        return;
    }
    ++reading.pairs;
    s.sink(s.context, pair);
}

void startElement(TmxState& s, const XmlInput& input) {
    const std::string_view name = xmlInputName(input);
    if (name == "tmx") s.tmxSeen = true;
    if (name == "tuv") {
        // TMX 1.4 names the language with xml:lang, 1.1 with lang.
        s.language = xmlInputAttribute(input, "xml:lang");
        if (s.language.empty()) s.language = xmlInputAttribute(input, "lang");
        s.text.clear();
        if (xmlInputEmpty(input)) s.variants.push_back({s.language, {}});
    } else if (name == "seg" && !xmlInputEmpty(input)) {
        s.inSegment = true;
    } else if (s.inSegment && isInlineCode(name) && !xmlInputEmpty(input)) {
        ++s.codeDepth;
    }
}

void endElement(TmxState& s, const XmlInput& input, TmxReading& reading) {
    const std::string_view name = xmlInputName(input);
    if (name == "seg") s.inSegment = false;
    else if (s.inSegment && isInlineCode(name)) --s.codeDepth;
    else if (name == "tuv") s.variants.push_back({s.language, s.text});
    else if (name == "tu") finishUnit(s, reading);
}

}  // namespace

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

bool sameLanguageTag(std::string_view a, std::string_view b) {
    const bool privateA = a.size() > 2 && sameIgnoringCase(a.substr(0, 2), "x-");
    const bool privateB = b.size() > 2 && sameIgnoringCase(b.substr(0, 2), "x-");
    if (privateA || privateB) return privateA && privateB && sameIgnoringCase(a, b);
    return !languageSubtag(a).empty() && sameIgnoringCase(languageSubtag(a), languageSubtag(b));
}

bool readTmxFile(std::string_view path, std::string_view languageTag, TextPairSink sink, void* context,
                 TmxReading& reading) {
    reading = TmxReading{};
    XmlInput input;
    TmxState s;
    s.target = languageTag;
    s.sink = sink;
    s.context = context;
    if (openXmlInput(input, path)) {
        XmlInputKind kind;
        while (nextXmlInput(input, kind)) {
            if (kind == xmlInputStart) startElement(s, input);
            else if (kind == xmlInputEnd) endElement(s, input, reading);
            else if (kind == xmlInputText && s.inSegment && s.codeDepth == 0) s.text += xmlInputValue(input);
        }
    }
    closeXmlInput(input);
    if (input.problem.empty() && !s.tmxSeen) input.problem = "not a TMX file (no <tmx> element)";
    reading.problem = input.problem;
    reading.problemLine = input.problemLine;
    return reading.problem.empty();
}

// ---- writing ---------------------------------------------------------------------------

namespace {

const xmlChar* x(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

void writeVariant(xmlTextWriterPtr writer, const std::string& tag, const ShortString& text) {
    xmlTextWriterStartElement(writer, x("tuv"));
    xmlTextWriterWriteAttribute(writer, x("xml:lang"), x(tag.c_str()));
    xmlTextWriterWriteElement(writer, x("seg"), x(textToUtf8(text).c_str()));
    xmlTextWriterEndElement(writer);
}

void writeHeader(xmlTextWriterPtr writer) {
    xmlTextWriterStartElement(writer, x("header"));
    const char* attributes[][2] = {{"creationtool", "VLT-Edit"}, {"creationtoolversion", "1"},
                                   {"segtype", "sentence"},      {"o-tmf", "VLT"},
                                   {"adminlang", "en"},          {"srclang", "en"},
                                   {"datatype", "plaintext"}};
    for (const auto& a : attributes) xmlTextWriterWriteAttribute(writer, x(a[0]), x(a[1]));
    xmlTextWriterEndElement(writer);
}

}  // namespace

std::string tmxDocument(const std::vector<TextPair>& pairs, std::string_view languageTag) {
    xmlBufferPtr buffer = xmlBufferCreate();
    if (!buffer) return {};
    xmlTextWriterPtr writer = xmlNewTextWriterMemory(buffer, 0);
    if (!writer) {
        xmlBufferFree(buffer);
        return {};
    }
    const std::string tag(languageTag);
    xmlTextWriterSetIndent(writer, 1);
    xmlTextWriterSetIndentString(writer, x("  "));
    xmlTextWriterStartDocument(writer, "1.0", "UTF-8", nullptr);
    xmlTextWriterWriteDTD(writer, x("tmx"), nullptr, x("tmx14.dtd"), nullptr);
    xmlTextWriterStartElement(writer, x("tmx"));
    xmlTextWriterWriteAttribute(writer, x("version"), x("1.4"));
    writeHeader(writer);
    xmlTextWriterStartElement(writer, x("body"));
    for (const TextPair& pair : pairs) {
        xmlTextWriterStartElement(writer, x("tu"));
        writeVariant(writer, "en", pair.original);
        writeVariant(writer, tag, pair.translation);
        xmlTextWriterEndElement(writer);
    }
    xmlTextWriterEndDocument(writer);
    xmlFreeTextWriter(writer);
    std::string document(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                         static_cast<std::size_t>(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    return document;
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
        error = errno != 0 ? errno : EIO;
        abandonSafeSave(save);
        return false;
    }
    if (!commitSafeSave(save)) {
        error = save.error;
        return false;
    }
    return true;
}
