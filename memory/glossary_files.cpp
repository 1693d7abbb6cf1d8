/*
 * Reads a glossary file into a list of terms, either as TBX through XML callbacks or as a table
 * taken line by line. The TBX callbacks collect the terms of one concept in a shared state, and
 * the end of the concept pairs its English terms with those of the target language. The table
 * reader loads the whole file, splits each line into fields and takes the first two. Both start
 * from an empty reading and clear its terms on a problem, so that a damaged file gives none, while
 * single entries that cannot be used are only counted.
 */
#include "memory/glossary_files.h"

#include <cerrno>

#include "memory/tmx_file.h"
#include "memory/unicode_text.h"
#include "memory/xml_input.h"
#include "platform/files/files.h"

namespace {

// ---- TBX -------------------------------------------------------------------------------

struct TbxTerm {
    std::string language;
    std::string text;
};
// The target is a view of the caller's tag, which must live until the file is read.
struct TbxState {
    std::string_view target;
    bool rootSeen = false;
    std::vector<TbxTerm> terms;  // of the concept entry being read
    std::string language;        // of the language section being read
    bool inTerm = false;
    std::string text;
};

// Pairing waits for the end of the concept because its languages may come in either order. Two
// English terms and three translations give two entries with the same three translations each.
void finishConcept(TbxState& s, GlossaryReading& reading) {
    std::vector<ShortString> translations;
    // One flag for the whole concept, so leftOut grows by one however many of its texts fail.
    bool unusable = false;
    for (const TbxTerm& t : s.terms) {
        // An English term is not taken as a translation, so with English as the target no entry
        // comes out.
        if (!sameLanguageTag(t.language, s.target) || sameLanguageTag(t.language, "en")) continue;
        ShortString text;
        if (textFromUtf8(t.text, text) && !text.empty()) translations.push_back(text);
        else unusable = true;
    }
    for (const TbxTerm& t : s.terms) {
        if (!sameLanguageTag(t.language, "en")) continue;
        GlossaryTerm term;
        if (!textFromUtf8(t.text, term.term) || term.term.empty()) unusable = true;
        else if (!translations.empty()) reading.terms.push_back({term.term, translations});
    }
    if (unusable) ++reading.leftOut;
    s.terms.clear();
}

struct TbxContext {
    TbxState* state;
    GlossaryReading* reading;
};

void tbxStart(void* context, std::string_view name, const char** attributes) {
    TbxState& s = *static_cast<TbxContext*>(context)->state;
    if (name == "martif" || name == "tbx") s.rootSeen = true;
    else if (name == "termEntry" || name == "conceptEntry") s.terms.clear();
    else if (name == "langSet" || name == "langSec") s.language = xmlAttribute(attributes, "xml:lang");
    else if (name == "term") {
        s.inTerm = true;
        s.text.clear();
    }
}

void tbxEnd(void* context, std::string_view name) {
    TbxState& s = *static_cast<TbxContext*>(context)->state;
    if (name == "term" && s.inTerm) {
        s.inTerm = false;
        // The language is that of the section around the term, so several terms in one section
        // share it.
        s.terms.push_back({s.language, s.text});
    } else if (name == "termEntry" || name == "conceptEntry") {
        finishConcept(s, *static_cast<TbxContext*>(context)->reading);
    }
}

void tbxText(void* context, std::string_view text) {
    TbxState& s = *static_cast<TbxContext*>(context)->state;
    // Appended, not assigned, so that a term whose text arrives in several pieces comes out whole.
    if (s.inTerm) s.text += text;
}

// ---- CSV and TSV -----------------------------------------------------------------------

// The fields of one line: tab-separated when it holds a tab, else comma-separated with quotes.
std::vector<std::string> fieldsOf(std::string_view line) {
    // Starting with one field means that fields.back() is valid from the first character and that
    // even a blank line has a field 0.
    std::vector<std::string> fields(1);
    const char separator = line.find('\t') != std::string_view::npos ? '\t' : ',';
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (separator == ',' && c == '"') {
            // Two quotes inside a quoted field stand for one: "a ""b""",c gives the fields a "b"
            // and c. In a line with a tab, quotes are ordinary characters.
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') fields.back().push_back(line[++i]);
            else quoted = !quoted;
        } else if (c == separator && !quoted) {
            fields.emplace_back();
        } else {
            fields.back().push_back(c);
        }
    }
    return fields;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    // For two blanks, "File" and a tab, first is 2 and the last kept position 5, so 5 - 2 + 1 = 4
    // characters remain.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool wholeUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t ch = 0;
        const int length = utf8SequenceLength(text, i, ch);
        if (length == 0) return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

void takeLine(std::string_view line, int number, GlossaryReading& reading) {
    // Without this, an empty line of a file with CR LF endings would count as an entry left out.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Tested before comments are passed over, so a bad byte in a "#" line refuses the file too.
    if (!wholeUtf8(line)) {
        reading.problem = "not UTF-8 (a CSV or TSV glossary is read as UTF-8)";
        reading.problemLine = number;
        return;
    }
    if (line.empty() || line[0] == '#') return;
    const std::vector<std::string> fields = fieldsOf(line);
    GlossaryTerm term;
    ShortString translation;
    // The count comes first because fields[1] exists only with two fields. Further columns are
    // ignored.
    if (fields.size() < 2 || !textFromUtf8(trimmed(fields[0]), term.term) ||
        !textFromUtf8(trimmed(fields[1]), translation) || term.term.empty() || translation.empty()) {
        ++reading.leftOut;
        return;
    }
    term.translations.push_back(translation);
    reading.terms.push_back(term);
}

bool readWholeFile(std::string_view path, std::string& text, std::string& problem) {
    FileHandle file;
    if (!fileOpenRead(file, path)) {
        problem = "cannot be opened";
        return false;
    }
    const int64_t size = fileSize(file);
    // Checked before the buffer is sized, so the limit also bounds the memory taken.
    if (size > largestXmlFile) {
        fileClose(file);
        problem = "too large (more than 64 MB)";
        return false;
    }
    text.resize(static_cast<std::size_t>(size < 0 ? 0 : size));
    const long got = text.empty() ? 0 : fileRead(file, text.data(), text.size());
    fileClose(file);
    if (got < 0) {
        problem = "cannot be read";
        return false;
    }
    // The read may give fewer bytes than the size announced; the rest of the buffer would be
    // zeros.
    text.resize(static_cast<std::size_t>(got));
    return true;
}

}  // namespace

bool readTbxFile(std::string_view path, std::string_view languageTag, GlossaryReading& reading) {
    reading = GlossaryReading{};
    TbxState s;
    s.target = languageTag;
    TbxContext context{&s, &reading};
    XmlReading xml;
    readXmlFile(path, XmlHandlers{&context, tbxStart, tbxEnd, tbxText}, xml);
    // Well-formed XML of another kind would otherwise pass as a glossary without terms. An earlier
    // problem from the parser is kept.
    if (xml.problem.empty() && !s.rootSeen) xml.problem = "not a TBX file (no <martif> or <tbx> element)";
    reading.problem = xml.problem;
    reading.problemLine = xml.problemLine;
    // Concepts finished before the problem have already put their terms in the reading.
    if (!reading.problem.empty()) reading.terms.clear();
    return reading.problem.empty();
}

bool readTermTable(std::string_view path, GlossaryReading& reading) {
    reading = GlossaryReading{};
    std::string text;
    if (!readWholeFile(path, text, reading.problem)) return false;
    std::string_view rest(text);
    // Left in place, the byte-order mark would become part of the first term, or hide a "#" at the
    // start.
    if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
    // Lines passed over count too, so the number is the one an editor shows. A last line without a
    // line feed is still read, and one at the end of the file adds no empty line.
    for (int number = 1; !rest.empty() && reading.problem.empty(); ++number) {
        const std::size_t end = rest.find('\n');
        takeLine(rest.substr(0, end), number, reading);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    if (!reading.problem.empty()) reading.terms.clear();
    return reading.problem.empty();
}

bool readGlossaryFile(std::string_view path, std::string_view languageTag, GlossaryReading& reading) {
    const bool tbxName = path.size() > 4 && (path.substr(path.size() - 4) == ".tbx" || path.substr(path.size() - 4) == ".TBX");
    bool tbx = tbxName;
    if (!tbx) {
        FileHandle file;
        char first = 0;
        if (fileOpenRead(file, path)) {
            // Past a byte-order mark and blanks, XML begins with "<".
            char head[64] = {};
            const long got = fileRead(file, head, sizeof head);
            // Bytes from 0x80 up are passed over, which covers the byte-order mark: EF BB BF 3C
            // gives "<". If the 64 bytes hold nothing else, first stays 0 and the table reader is
            // chosen.
            for (long i = 0; i < got && !first; ++i)
                if (head[i] != ' ' && head[i] != '\n' && head[i] != '\r' && head[i] != '\t' && static_cast<uint8_t>(head[i]) < 0x80) first = head[i];
            fileClose(file);
        }
        // A file that could not be opened also goes to the table reader, which tries again and
        // reports the problem.
        tbx = first == '<';
    }
    return tbx ? readTbxFile(path, languageTag, reading) : readTermTable(path, reading);
}
