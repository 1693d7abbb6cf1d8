#include "memory/xml_input.h"

#include <dlfcn.h>
#include <expat.h>

#include <cstring>
#include <new>

#include "platform/files/files.h"

namespace {

// expat is loaded when the first exchange file is read, not by the dynamic loader at the
// start: there a failing allocation under a tight memory limit can crash the loader itself
// before the program runs, and here it is caught like any other.
struct Expat {
    void* library = nullptr;
    decltype(&XML_ParserCreate) parserCreate = nullptr;
    decltype(&XML_ParserFree) parserFree = nullptr;
    decltype(&XML_SetUserData) setUserData = nullptr;
    decltype(&XML_SetElementHandler) setElementHandler = nullptr;
    decltype(&XML_SetCharacterDataHandler) setCharacterDataHandler = nullptr;
    decltype(&XML_GetBuffer) getBuffer = nullptr;
    decltype(&XML_ParseBuffer) parseBuffer = nullptr;
    decltype(&XML_StopParser) stopParser = nullptr;
    decltype(&XML_GetErrorCode) getErrorCode = nullptr;
    decltype(&XML_ErrorString) errorString = nullptr;
    decltype(&XML_GetCurrentLineNumber) currentLineNumber = nullptr;
};

Expat expat;

template <typename Function>
bool take(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

// True once every function is there. A library that cannot be mapped for want of memory
// is a lack of memory; one that is not installed is told as the reading's problem.
bool expatLoaded(XmlReading& reading) {
    if (expat.library) return true;
    void* library = ::dlopen("libexpat.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        if (why && std::strstr(why, "No such file")) {
            reading.problem = "cannot be read: expat (libexpat.so.1) is not installed";
            return false;
        }
        throw std::bad_alloc();
    }
    Expat e;
    e.library = library;
    const bool all = take(library, "XML_ParserCreate", e.parserCreate) && take(library, "XML_ParserFree", e.parserFree) &&
                     take(library, "XML_SetUserData", e.setUserData) &&
                     take(library, "XML_SetElementHandler", e.setElementHandler) &&
                     take(library, "XML_SetCharacterDataHandler", e.setCharacterDataHandler) &&
                     take(library, "XML_GetBuffer", e.getBuffer) && take(library, "XML_ParseBuffer", e.parseBuffer) &&
                     take(library, "XML_StopParser", e.stopParser) && take(library, "XML_GetErrorCode", e.getErrorCode) &&
                     take(library, "XML_ErrorString", e.errorString) &&
                     take(library, "XML_GetCurrentLineNumber", e.currentLineNumber);
    if (!all) {
        ::dlclose(library);
        reading.problem = "cannot be read: the installed expat lacks a function";
        return false;
    }
    expat = e;
    return true;
}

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
        expat.stopParser(p.parser, XML_FALSE);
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
    reading.problem = expat.errorString(expat.getErrorCode(parser));
    reading.problemLine = static_cast<int>(expat.currentLineNumber(parser));
}

// The file in pieces through the parser; false at the first problem.
bool feed(FileHandle& file, XML_Parser parser, XmlReading& reading) {
    static constexpr std::size_t pieceSize = 64 * 1024;
    for (;;) {
        void* piece = expat.getBuffer(parser, pieceSize);
        if (!piece) {
            noteParserError(parser, reading);
            return false;
        }
        const long got = fileRead(file, piece, pieceSize);
        if (got < 0) {
            reading.problem = "cannot be read";
            return false;
        }
        if (expat.parseBuffer(parser, static_cast<int>(got), got == 0) != XML_STATUS_OK) {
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
    if (!expatLoaded(reading)) {
        fileClose(file);
        return false;
    }
    Parse parse{&handlers, expat.parserCreate(nullptr)};
    if (!parse.parser) {
        fileClose(file);
        throw std::bad_alloc();
    }
    expat.setUserData(parse.parser, &parse);
    expat.setElementHandler(parse.parser, onStart, onEnd);
    expat.setCharacterDataHandler(parse.parser, onText);
    const bool whole = feed(file, parse.parser, reading);
    const bool outOfMemory = parse.outOfMemory || expat.getErrorCode(parse.parser) == XML_ERROR_NO_MEMORY;
    expat.parserFree(parse.parser);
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
