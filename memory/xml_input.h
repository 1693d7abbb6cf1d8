// Reading the exchange files (TMX, TBX) through expat, a streaming XML parser: the file is
// fed in pieces and its elements and texts go to handlers as they come, so that a memory
// of many megabytes is never held as a tree. No network, no entities or DTD from outside
// the file: a file says only what it holds. A file that is not well-formed, not in an
// encoding it declares that expat reads (UTF-8, UTF-16, ISO-8859-1, US-ASCII), or too
// large gives one problem with its line, and the reading stops there.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Files larger than this are refused whole: no memory of VL's 314 texts needs one.
constexpr int64_t largestXmlFile = 64ll * 1024 * 1024;

// Names come without a namespace prefix ("tbx:term" is "term"); attributes as expat gives
// them: name, value, name, value, ..., nullptr. Texts in UTF-8, possibly in several pieces.
struct XmlHandlers {
    void* context = nullptr;
    void (*start)(void* context, std::string_view name, const char** attributes) = nullptr;
    void (*end)(void* context, std::string_view name) = nullptr;
    void (*text)(void* context, std::string_view text) = nullptr;
};

struct XmlReading {
    int problemLine = 0;  // of the problem, 0 for the whole file
    std::string problem;  // empty when the file was read to its end
};

// False, with the problem, when the file cannot be opened, is too large or is not
// well-formed; what came before the problem has gone to the handlers. When memory runs
// out, in expat or in a handler, std::bad_alloc as from the standard containers that the
// readers fill: the memory's entry points catch it.
bool readXmlFile(std::string_view path, const XmlHandlers& handlers, XmlReading& reading);
// An attribute's value, "" when it is not there.
std::string_view xmlAttribute(const char** attributes, const char* name);
// Text with &, <, > and " as entities, for elements and attributes.
void appendXmlEscaped(std::string& out, std::string_view text);
