#include "memory/xml_input.h"

#include <expat.h>

#include <cstring>
#include <new>

#include "platform/files/files.h"

namespace {

std::string_view localName(const XML_Char* name) {
    const std::string_view whole(name);
    const std::size_t colon = whole.rfind(':');
    return colon == std::string_view::npos ? whole : whole.substr(colon + 1);
}

// What the handlers see, and whether one of them ran out of memory: an exception must not
// pass through expat's C frames, so it stops the parser instead.
struct Parse {
    const XmlHandlers* handlers;
    XML_Parser parser;
    bool outOfMemory = false;
};

template <typename Call>
void guarded(void* data, Call call) {
    Parse& p = *static_cast<Parse*>(data);
    try {
        call(*p.handlers);
    } catch (const std::bad_alloc&) {
        p.outOfMemory = true;
        XML_StopParser(p.parser, XML_FALSE);
    }
}

void onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    guarded(data, [&](const XmlHandlers& h) {
        if (h.start) h.start(h.context, localName(name), attributes);
    });
}

void onEnd(void* data, const XML_Char* name) {
    guarded(data, [&](const XmlHandlers& h) {
        if (h.end) h.end(h.context, localName(name));
    });
}

void onText(void* data, const XML_Char* text, int length) {
    guarded(data, [&](const XmlHandlers& h) {
        if (h.text) h.text(h.context, std::string_view(text, static_cast<std::size_t>(length)));
    });
}

void noteParserError(XML_Parser parser, XmlReading& reading) {
    reading.problem = XML_ErrorString(XML_GetErrorCode(parser));
    reading.problemLine = static_cast<int>(XML_GetCurrentLineNumber(parser));
}

// The file in pieces through the parser; false at the first problem.
bool feed(FileHandle& file, XML_Parser parser, XmlReading& reading) {
    static constexpr std::size_t pieceSize = 64 * 1024;
    for (;;) {
        void* piece = XML_GetBuffer(parser, pieceSize);
        if (!piece) {
            noteParserError(parser, reading);
            return false;
        }
        const long got = fileRead(file, piece, pieceSize);
        if (got < 0) {
            reading.problem = "cannot be read";
            return false;
        }
        if (XML_ParseBuffer(parser, static_cast<int>(got), got == 0) != XML_STATUS_OK) {
            noteParserError(parser, reading);
            return false;
        }
        if (got == 0) return true;
    }
}

}  // namespace

bool readXmlFile(std::string_view path, const XmlHandlers& handlers, XmlReading& reading) {
    reading = XmlReading{};
    FileHandle file;
    if (!fileOpenRead(file, path)) {
        reading.problem = "cannot be opened";
        return false;
    }
    if (fileSize(file) > largestXmlFile) {
        fileClose(file);
        reading.problem = "too large (more than 64 MB)";
        return false;
    }
    Parse parse{&handlers, XML_ParserCreate(nullptr)};
    if (!parse.parser) {
        fileClose(file);
        throw std::bad_alloc();
    }
    XML_SetUserData(parse.parser, &parse);
    XML_SetElementHandler(parse.parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parse.parser, onText);
    const bool whole = feed(file, parse.parser, reading);
    const bool outOfMemory = parse.outOfMemory || XML_GetErrorCode(parse.parser) == XML_ERROR_NO_MEMORY;
    XML_ParserFree(parse.parser);
    fileClose(file);
    // A file is never called damaged for want of memory.
    if (outOfMemory) throw std::bad_alloc();
    return whole;
}

std::string_view xmlAttribute(const char** attributes, const char* name) {
    for (int i = 0; attributes && attributes[i]; i += 2)
        if (std::strcmp(attributes[i], name) == 0) return attributes[i + 1];
    return {};
}

void appendXmlEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c; break;
        }
    }
}
