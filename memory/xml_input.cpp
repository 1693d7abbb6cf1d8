#include "memory/xml_input.h"

#include <libxml/xmlreader.h>

#include "platform/files.h"

namespace {

xmlTextReaderPtr readerOf(const XmlInput& input) { return static_cast<xmlTextReaderPtr>(input.reader); }

// libxml2's message for the first error; its line is that of the error.
void noteError(void* context, xmlErrorPtr error) {
    XmlInput& input = *static_cast<XmlInput*>(context);
    if (!error || error->level < XML_ERR_ERROR || !input.problem.empty()) return;
    std::string message = error->message ? error->message : "not well-formed";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    input.problem = message.empty() ? "not well-formed" : message;
    input.problemLine = error->line;
}

}  // namespace

bool openXmlInput(XmlInput& input, std::string_view path) {
    input = XmlInput{};
    const std::string name(path);
    FileHandle file;
    if (!fileOpenRead(file, name)) {
        input.problem = "cannot be opened";
        return false;
    }
    const int64_t size = fileSize(file);
    fileClose(file);
    if (size > largestXmlFile) {
        input.problem = "too large (more than 64 MB)";
        return false;
    }
    const std::string found = resolveFileName(name);
    xmlTextReaderPtr reader = xmlReaderForFile(found.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOBLANKS);
    if (!reader) {
        input.problem = "cannot be read";
        return false;
    }
    xmlTextReaderSetStructuredErrorHandler(reader, noteError, &input);
    input.reader = reader;
    return true;
}

bool nextXmlInput(XmlInput& input, XmlInputKind& kind) {
    if (!input.reader || !input.problem.empty()) return false;
    const int result = xmlTextReaderRead(readerOf(input));
    if (result != 1) {
        if (result < 0 && input.problem.empty()) input.problem = "not well-formed";
        return false;
    }
    if (!input.problem.empty()) return false;
    switch (xmlTextReaderNodeType(readerOf(input))) {
        case XML_READER_TYPE_ELEMENT: kind = xmlInputStart; break;
        case XML_READER_TYPE_END_ELEMENT: kind = xmlInputEnd; break;
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA:
        case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
        case XML_READER_TYPE_WHITESPACE: kind = xmlInputText; break;
        default: kind = xmlInputOther; break;
    }
    return true;
}

std::string_view xmlInputName(const XmlInput& input) {
    const xmlChar* name = xmlTextReaderConstLocalName(readerOf(input));
    return name ? std::string_view(reinterpret_cast<const char*>(name)) : std::string_view();
}

std::string xmlInputValue(const XmlInput& input) {
    const xmlChar* value = xmlTextReaderConstValue(readerOf(input));
    return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
}

std::string xmlInputAttribute(const XmlInput& input, const char* name) {
    xmlChar* value = xmlTextReaderGetAttribute(readerOf(input), reinterpret_cast<const xmlChar*>(name));
    if (!value) return {};
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

bool xmlInputEmpty(const XmlInput& input) { return xmlTextReaderIsEmptyElement(readerOf(input)) == 1; }

int xmlInputLine(const XmlInput& input) { return input.reader ? xmlTextReaderGetParserLineNumber(readerOf(input)) : 0; }

void closeXmlInput(XmlInput& input) {
    if (input.reader) xmlFreeTextReader(readerOf(input));
    input.reader = nullptr;
}
