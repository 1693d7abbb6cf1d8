// Reading the exchange files (TMX, TBX) through libxml2's streaming reader, one node at a
// time, so that a memory of many megabytes is never held as a tree. No network, no
// entities from outside the file, no DTD loaded: a file says only what it holds. A file
// that is not well-formed, not in an encoding that it declares (or UTF-8), or too large
// gives one problem with its line, and the reading stops.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Files larger than this are refused whole: no memory of VL's 314 texts needs one.
constexpr int64_t largestXmlFile = 64ll * 1024 * 1024;

enum XmlInputKind : uint8_t { xmlInputStart, xmlInputEnd, xmlInputText, xmlInputOther };

struct XmlInput {
    void* reader = nullptr;  // libxml2's xmlTextReader
    int problemLine = 0;     // of the first problem, 0 for the whole file
    std::string problem;     // empty while there is none
};

// False, with the problem, when the file cannot be opened or is too large.
bool openXmlInput(XmlInput& input, std::string_view path);
// The next node; false at the end of the file, or at a problem (then `problem` is set).
bool nextXmlInput(XmlInput& input, XmlInputKind& kind);
std::string_view xmlInputName(const XmlInput& input);  // the element's name without its prefix
std::string xmlInputValue(const XmlInput& input);       // the text of a text node (UTF-8)
std::string xmlInputAttribute(const XmlInput& input, const char* name);  // "" when it is not there
bool xmlInputEmpty(const XmlInput& input);          // <seg/>: no end node follows
int xmlInputLine(const XmlInput& input);
void closeXmlInput(XmlInput& input);
