#include "memory/xml_input.h"

#include <expat.h>

#include <cstring>

#include "platform/files/files.h"

namespace {

std::string_view localName(const XML_Char* name) {
    const std::string_view whole(name);
    const std::size_t colon = whole.rfind(':');
    return colon == std::string_view::npos ? whole : whole.substr(colon + 1);
}

void onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    const XmlHandlers& h = *static_cast<const XmlHandlers*>(data);
    if (h.start) h.start(h.context, localName(name), attributes);
}

void onEnd(void* data, const XML_Char* name) {
    const XmlHandlers& h = *static_cast<const XmlHandlers*>(data);
    if (h.end) h.end(h.context, localName(name));
}

void onText(void* data, const XML_Char* text, int length) {
    const XmlHandlers& h = *static_cast<const XmlHandlers*>(data);
    if (h.text) h.text(h.context, std::string_view(text, static_cast<std::size_t>(length)));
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
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser) {
        fileClose(file);
        reading.problem = "not enough memory to read it";
        return false;
    }
    XML_SetUserData(parser, const_cast<XmlHandlers*>(&handlers));
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onText);
    const bool whole = feed(file, parser, reading);
    XML_ParserFree(parser);
    fileClose(file);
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
