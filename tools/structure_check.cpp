// Lists what keeps the program's code from reading top down: circles between modules (a
// header with the source beside it), found through their includes and through the names
// one takes from another's header; arrows that run up the folders' order; the library
// model's fields reached from outside library/ (through its test hook, library()); and
// functions longer than 60 lines; source files longer than 800 lines, folders of more than
// 12 modules, and folders whose module list in the README differs from their modules.
// Exits 1 when it lists anything. Only the program's own folders are read (each subfolder a
// folder of its own), not the tests, the fuzz targets or the benchmarks.
//
//   structure_check ROOT            the lists, exit 1 when there is anything in them
//   structure_check --folders ROOT  which folder uses which, for the README's drawing
//   structure_check --modules ROOT  each folder's modules with the first line of their
//                                   header, in the form of the README's lists
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int longestFunction = 60;
constexpr int longestFile = 800;
constexpr int mostModules = 12;

// Bottom up; a folder may use its own files and those of lower floors. The folders read
// are those the build puts into the program (VLT_FOLDERS in CMakeLists.txt), with their
// subfolders, and tools/; one that is missing here is listed, so that a new folder gets
// its place. A subfolder stands on its folder's floor unless it has one of its own here.
// The editor's feature folders stand on floors of their own within app/, so that two of
// them never use each other; a file directly in app/ stands above them all. platform/'s
// terminal/ and files/ stand above the heap, short strings and code page 437 beside them.
const std::map<std::string, int> floors = {
    {"platform", 0},    {"platform/files", 1}, {"platform/terminal", 1}, {"archive", 2},
    {"screen", 2},      {"library", 3},        {"events", 3},            {"dialogs", 4},
    {"checks", 4},      {"po", 5},             {"spell", 5},             {"review", 5},
    {"memory", 6},      {"app/list", 7},       {"app/boxes", 8},         {"app/translate", 9},
    {"app/edit", 10},   {"app/files", 11},     {"app/main", 12},         {"app/start", 13},
    {"app", 14},        {"tools", 15},
};

// line counts from 1 and is the line the token begins on; the reports print it.
struct Token {
    std::string text;
    int line;
};

struct SourceFile {
    std::string path;    // relative to the root, "app/boxes/boxes.cpp"
    std::string module;  // "app/boxes/boxes"
    std::vector<std::string> includes;
    std::vector<Token> tokens;
    int lines = 0;
    std::string firstLine;  // of the file, its comment mark and trailing blanks taken off
};

// ---- reading ---------------------------------------------------------------------------

std::string readWhole(const fs::path& path) {
    // A file that cannot be opened gives an empty string, not an error. Without a CMakeLists.txt,
    // programFolders is thus left with tools alone.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Comments, strings and character literals become blanks; lines stay where they were.
std::string blanked(const std::string& text) {
    std::string out = text;
    std::size_t i = 0;
    // The upper bound is cut to the text's end, because skipping an escaped character can carry
    // the position past it.
    auto blank = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to && k < out.size(); ++k)
            if (out[k] != '\n') out[k] = ' ';
    };
    while (i < out.size()) {
        // Comments and literals are recognised in one pass, each jumped over whole. So an
        // apostrophe in a comment opens no literal, and "//" inside a string starts no comment.
        if (out.compare(i, 2, "//") == 0) {
            std::size_t end = out.find('\n', i);
            end = end == std::string::npos ? out.size() : end;
            blank(i, end);
            i = end;
        } else if (out.compare(i, 2, "/*") == 0) {
            std::size_t end = out.find("*/", i + 2);
            // An unclosed comment blanks the rest of the file.
            end = end == std::string::npos ? out.size() : end + 2;
            blank(i, end);
            i = end;
        } else if (out[i] == '"' || (out[i] == '\'' && (i == 0 || !std::isxdigit(static_cast<unsigned char>(out[i - 1]))))) {
            // An apostrophe straight after a hex digit, as in 1'000, is taken for a digit
            // separator and never gets here. A backslash takes the next character with it, so \"
            // does not end the string, and a line end closes a literal left open.
            const char quote = out[i];
            std::size_t k = i + 1;
            while (k < out.size() && out[k] != quote && out[k] != '\n') k += out[k] == '\\' ? 2 : 1;
            // The quotes themselves stay and become tokens; scopeOpenedBy needs them to see that
            // extern "C" is not followed by a bracket.
            blank(i + 1, k);
            i = k + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// The cast is needed because a negative char, as in UTF-8 text, is not a valid argument for
// std::isalnum.
bool identifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Identifiers, numbers and single punctuation characters ("::" and "->" kept whole).
std::vector<Token> tokensOf(const std::string& code) {
    std::vector<Token> tokens;
    int line = 1;
    std::size_t i = 0;
    while (i < code.size()) {
        const char c = code[i];
        if (c == '\n') ++line;
        // Stops in front of the line end, so the next round still counts it.
        if (c == '#') {  // preprocessor lines take no part in the structure
            while (i < code.size() && code[i] != '\n') ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        std::size_t k = i + 1;
        // Digits count as identifier characters, so 0xFF is one token, while 1.5 becomes "1", "."
        // and "5".
        if (identifierChar(c)) {
            while (k < code.size() && identifierChar(code[k])) ++k;
        } else if ((c == ':' || c == '-') && i + 1 < code.size() && code[i + 1] == (c == ':' ? ':' : '>')) {
            k = i + 2;
        }
        tokens.push_back({code.substr(i, k - i), line});
        i = k;
    }
    return tokens;
}

// Only the quoted form is looked for, so system headers leave no entry. The mark is 10 characters
// long, and what follows up to the next quote is the path: app/a.h from #include "app/a.h".
std::vector<std::string> includesOf(const std::string& text) {
    std::vector<std::string> found;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t at = line.find("#include \"");
        if (at == std::string::npos) continue;
        const std::size_t end = line.find('"', at + 10);
        if (end != std::string::npos) found.push_back(line.substr(at + 10, end - at - 10));
    }
    return found;
}

// The words of "set(VLT_FOLDERS ...)" in the top CMakeLists.txt, and tools.
std::vector<std::string> programFolders(const fs::path& root) {
    std::vector<std::string> folders;
    std::istringstream lines(readWhole(root / "CMakeLists.txt"));
    std::string line;
    while (std::getline(lines, line)) {
        // The command has to begin in the first column and name its folders on that same line. 16
        // is the length of "set(VLT_FOLDERS ", so "set(VLT_FOLDERS platform app)" gives platform
        // and app.
        if (line.rfind("set(VLT_FOLDERS ", 0) != 0) continue;
        std::istringstream words(line.substr(16, line.find(')') - 16));
        std::string word;
        while (words >> word) folders.push_back(word);
    }
    folders.push_back("tools");
    return folders;
}

std::string firstLineOf(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (line.rfind("//", 0) != 0) return "";
    line.erase(0, line.find_first_not_of(" ", 2));
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

std::vector<SourceFile> readSources(const fs::path& root, const std::vector<std::string>& folders) {
    std::vector<SourceFile> files;
    for (const std::string& folder : folders) {
        if (!fs::is_directory(root / folder) || !floors.count(folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            SourceFile file;
            file.path = entry.path().lexically_relative(root).generic_string();
            file.module = file.path.substr(0, file.path.size() - ext.size());
            const std::string text = readWhole(entry.path());
            file.includes = includesOf(text);
            file.tokens = tokensOf(blanked(text));
            file.lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
            file.firstLine = firstLineOf(text);
            files.push_back(std::move(file));
        }
    }
    std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return files;
}

// Looking at the first character is enough, because tokensOf has already cut the text into whole
// words; it only tells words from numbers and punctuation.
bool isIdentifier(const std::string& t) { return !t.empty() && (std::isalpha(static_cast<unsigned char>(t[0])) || t[0] == '_'); }

// ---- declarations ----------------------------------------------------------------------

enum class Scope { space, type, enumeration, function, block };

// Words that namesOfDeclaration must not record. "static_assert(" or "alignas(" would otherwise
// look like a function being declared.
const std::set<std::string> notNames = {
    "if", "for", "while", "switch", "return", "sizeof", "alignof", "alignas", "decltype", "static_assert",
    "noexcept", "operator", "catch", "const", "override", "final", "explicit", "inline", "constexpr",
    "static", "extern", "struct", "class", "union", "enum", "using", "typedef", "template", "namespace",
    "int", "char", "bool", "void", "unsigned", "long", "short", "double", "float", "auto", "new", "delete",
};

// The names a declaration at namespace level introduces, from the tokens [from, to) that
// lie between two of ";", "{" and "}" there.
struct Names {
    std::set<std::string> all;
    std::set<std::string> functions;  // of these, the ones declared as functions
};

// Goes by the token after each word. In "LibraryModel & library ( )" the first word is followed by
// "&" and is only used, while library is followed by "(" and is declared as a function. Parameters
// and template parameters are passed over by counting brackets.
void namesOfDeclaration(const std::vector<Token>& t, std::size_t from, std::size_t to, Names& names) {
    int parens = 0, angles = 0;
    for (std::size_t i = from; i < to; ++i) {
        const std::string& x = t[i].text;
        if (x == "(") ++parens;
        if (x == ")") --parens;
        // Only the "<" straight after template is counted; elsewhere the sign may just as well be
        // a comparison.
        if (x == "<" && i > from && t[i - 1].text == "template") ++angles;
        if (x == ">" && angles > 0) --angles;
        if (parens > 0 || angles > 0 || !isIdentifier(x) || notNames.count(x)) continue;
        const bool typeName = i > from && (t[i - 1].text == "struct" || t[i - 1].text == "class" ||
                                           t[i - 1].text == "union" || t[i - 1].text == "enum" ||
                                           t[i - 1].text == "using");
        // The range stops short of its ";" or "{", so the last word is treated as if ";" followed;
        // that is how "int count" yields count.
        const std::string next = i + 1 < to ? t[i + 1].text : ";";
        const bool declared = next == "(" || next == "=" || next == "[" || next == "{" || next == ";" || next == ",";
        // A word behind "::" or "." belongs to something else: "void Foo::bar()" brings no new
        // name to namespace level.
        if (!(typeName || declared) || (i > from && (t[i - 1].text == "::" || t[i - 1].text == "."))) continue;
        names.all.insert(x);
        if (next == "(" && !typeName) names.functions.insert(x);
        if (next == "=" && !typeName) return;  // what follows is the value
    }
}

// Enumerators: the first identifier of each item of an enumeration's body.
void namesOfEnumerators(const std::vector<Token>& t, std::size_t from, std::size_t to, Names& names) {
    // In "a, b = f(1, 2), c" the comma between 1 and 2 lies at depth 1 and starts no new item, and
    // f comes when first is already false. The names taken are a, b and c.
    bool first = true;
    int depth = 0;
    for (std::size_t i = from; i < to; ++i) {
        const std::string& x = t[i].text;
        if (x == "(" || x == "{") ++depth;
        if (x == ")" || x == "}") --depth;
        if (depth == 0 && x == ",") first = true;
        else if (first && isIdentifier(x)) {
            names.all.insert(x);
            first = false;
        }
    }
}

// Judges a brace by the tokens from the start of its declaration up to it. Inside a function
// everything is a block, so lambdas and local types count towards the function around them and are
// not listed by themselves.
Scope scopeOpenedBy(const std::vector<Token>& t, std::size_t from, std::size_t brace, Scope outer) {
    if (outer == Scope::function || outer == Scope::block) return Scope::block;
    bool sawParen = false, sawAssign = false;
    for (std::size_t i = from; i < brace; ++i) {
        const std::string& x = t[i].text;
        if (x == "namespace" || (x == "extern" && i + 1 < brace && t[i + 1].text != "(")) return Scope::space;
        // After a bracket the word belongs to a parameter, as in "int f(struct Foo* p) {", which
        // still opens a function.
        if ((x == "struct" || x == "class" || x == "union") && !sawParen) return Scope::type;
        if (x == "enum" && !sawParen) return Scope::enumeration;
        // An "=" ahead of the first bracket means a value, as in "auto f = [](int a) {", so its
        // brace opens a block. One behind the bracket is a default argument and changes nothing.
        if (x == "=" && !sawParen) sawAssign = true;
        if (x == "(") sawParen = true;
    }
    // "name{" is a braced value, as in a constructor's list of member values.
    const std::string& before = brace > from ? t[brace - 1].text : "";
    // In "Foo::Foo() : size{0} {" the first brace follows the word size and is a value. The second
    // follows "}" and so opens the function. The words listed here may stand between a parameter
    // list and its body.
    const bool valueBrace = isIdentifier(before) && before != "const" && before != "override" &&
                            before != "noexcept" && before != "final" && before != "mutable";
    return sawParen && !sawAssign && !valueBrace ? Scope::function : Scope::block;
}

// What the declaration levels of a file hold: the names declared there and the extent of
// every function body.
struct Walk {
    Names names;  // what the file declares at namespace level
    struct Function {
        std::string name;
        int firstLine, lastLine;
    };
    std::vector<Function> functions;
};

// Takes the word in front of the first bracket and adds what qualifies it: "Foo::bar(" gives
// Foo::bar, "operator+(" gives operator+, and "Foo::~Foo(" gives ~Foo. The result is only printed,
// so "?" serves when there is no bracket.
std::string functionName(const std::vector<Token>& t, std::size_t from, std::size_t brace) {
    for (std::size_t i = from; i < brace; ++i) {
        if (t[i].text != "(" || i == from) continue;
        std::string name = t[i - 1].text;
        if (i >= from + 2 && t[i - 2].text == "operator") name = "operator" + name;
        if (i >= from + 3 && t[i - 2].text == "::") name = t[i - 3].text + "::" + name;
        if (i >= from + 3 && t[i - 2].text == "~") name = "~" + name;
        return name;
    }
    return "?";
}

// One pass with a stack of open braces. start marks where the current declaration began, and at
// its ";" or "{" the tokens from start on are read for names. The kind of each brace decides
// whether the text inside is read as declarations at all.
Walk walk(const std::vector<Token>& t) {
    Walk result;
    struct Open {
        Scope scope;
        std::size_t start;  // the first token of the declaration that opened it
        std::size_t brace;
    };
    std::vector<Open> stack;
    std::size_t start = 0;  // first token of the declaration being read at this level
    auto level = [&] { return stack.empty() ? Scope::space : stack.back().scope; };
    for (std::size_t i = 0; i < t.size(); ++i) {
        const std::string& x = t[i].text;
        const Scope here = level();
        if (x == "{") {
            const Scope opened = scopeOpenedBy(t, start, i, here);
            const bool declarationLevel = here == Scope::space || here == Scope::type;
            // A block at namespace level is a value, and its declaration is read later, at the
            // ";". Reading it here as well would be too early, because the declaration is not
            // complete.
            if (here == Scope::space && opened != Scope::block) namesOfDeclaration(t, start, i, result.names);
            stack.push_back({opened, start, i});
            // A value's braces belong to the declaration around them.
            if (!(declarationLevel && opened == Scope::block)) start = i + 1;
        } else if (x == "}") {
            // A closing brace too many is passed over; it can arise when both branches of an #if
            // are read.
            if (stack.empty()) continue;
            const Open open = stack.back();
            // Popped before level() is asked again, so that level() gives the scope around the
            // brace just closed.
            stack.pop_back();
            if (open.scope == Scope::enumeration && level() == Scope::space) namesOfEnumerators(t, open.brace + 1, i, result.names);
            // Methods written inside a type are recorded too. The extent starts at the first token
            // of the declaration, so a template line or a return type on a line of its own counts.
            if (open.scope == Scope::function)
                result.functions.push_back({functionName(t, open.start, open.brace), t[open.start].line, t[i].line});
            const Scope outer = level();
            // start stays put after a value's closing brace. For "int a[] = {1, 2};" the ";" then
            // still sees the declaration from "int" on and finds a.
            if (open.scope == Scope::block && (outer == Scope::space || outer == Scope::type)) continue;
            start = i + 1;
        } else if (x == ";" && (here == Scope::space || here == Scope::type)) {
            // In a type only start moves on: members are not recorded, since outside code reaches
            // them through an object or a qualified name.
            if (here == Scope::space) namesOfDeclaration(t, start, i, result.names);
            start = i + 1;
        } else if (here == Scope::type && (x == ":" ) && i > 0 &&
                   (t[i - 1].text == "public" || t[i - 1].text == "private" || t[i - 1].text == "protected")) {
            // Without this a method's extent would begin at the "public:" above it and come out
            // too long.
            start = i + 1;
        }
    }
    return result;
}

// ---- the graph of modules --------------------------------------------------------------

struct Graph {
    std::vector<std::string> modules;
    // The reasons are "#include" and the names used. They are sets, so a name used many times
    // stands once and prints in sorted order.
    std::map<std::string, std::map<std::string, std::set<std::string>>> arrows;  // from, to, why
};

// The folder a module lies in, subfolders included: "app/edit" for "app/edit/edit_dialog".
std::string folderOf(const std::string& module) { return module.substr(0, module.rfind('/')); }
std::string topFolderOf(const std::string& module) { return module.substr(0, module.find('/')); }

int floorOf(std::string folder) {
    while (!floors.count(folder) && folder.find('/') != std::string::npos) folder.erase(folder.rfind('/'));
    return floors.at(folder);
}

// One entry per name in headerNames: the module whose header declares it.
struct Owner {
    std::string module;
    bool function;  // then only a call counts: a variable of that name is another thing
};

// Who declares each name in a header; a name that two modules declare tells nothing.
std::map<std::string, Owner> headerNames(const std::vector<SourceFile>& files) {
    std::map<std::string, Owner> owner;
    // Shared names are collected and erased after the loop. Erased at once, a name could be
    // claimed afresh by a third header and be taken for that one's own.
    std::set<std::string> shared;
    for (const SourceFile& f : files) {
        if (f.path.size() < 2 || f.path.compare(f.path.size() - 2, 2, ".h") != 0) continue;
        const Names names = walk(f.tokens).names;
        for (const std::string& name : names.all) {
            auto [at, fresh] = owner.emplace(name, Owner{f.module, names.functions.count(name) > 0});
            if (!fresh && at->second.module != f.module) shared.insert(name);
        }
    }
    for (const std::string& name : shared) owner.erase(name);
    return owner;
}

// Tells whether the token before i is what; the first token follows nothing.
bool follows(const std::vector<Token>& t, std::size_t i, const char* what) { return i > 0 && t[i - 1].text == what; }

// An arrow arises in two ways: from an include of another module's header, or from a name that
// just one module's header declares. The second finds a dependency where the include is absent: if
// app/b.h declares beta, a call of beta() in app/a.cpp gives app/a -> app/b.
Graph graphOf(const std::vector<SourceFile>& files) {
    Graph g;
    std::set<std::string> modules;
    for (const SourceFile& f : files) modules.insert(f.module);
    g.modules.assign(modules.begin(), modules.end());
    const std::map<std::string, Owner> owner = headerNames(files);
    for (const SourceFile& f : files) {
        for (const std::string& inc : f.includes) {
            // Cutting the extension turns app/b.h into the module app/b. An include that names no
            // module read here is dropped, and so is a source's own header.
            const std::string to = inc.substr(0, inc.rfind('.'));
            if (modules.count(to) && to != f.module) g.arrows[f.module][to].insert("#include");
        }
        // A file's own declarations take precedence: a local helper that shares its name with
        // another module's function makes no arrow.
        const std::set<std::string> own = walk(f.tokens).names.all;
        const std::vector<Token>& t = f.tokens;
        for (std::size_t i = 0; i < t.size(); ++i) {
            // A word behind one of these is looked up in an object, type or namespace, so a
            // header's name of the same spelling is not meant.
            if (follows(t, i, ".") || follows(t, i, "->") || follows(t, i, "::")) continue;
            const auto at = owner.find(t[i].text);
            if (at == owner.end() || at->second.module == f.module || own.count(t[i].text)) continue;
            if (at->second.function && (i + 1 == t.size() || t[i + 1].text != "(")) continue;
            g.arrows[f.module][at->second.module].insert(t[i].text);
        }
    }
    return g;
}

// Tarjan's strongly connected components, each with more than one module.
struct Circles {
    const Graph& g;
    // index is the order in which modules are reached, low the smallest index known to be
    // reachable over modules still on the stack. Where the two stay equal, the module is the first
    // one reached of its component.
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    // The same modules as stack, kept a second time for quick lookup; both must change together.
    std::set<std::string> onStack;
    std::vector<std::vector<std::string>> found;
    int counter = 0;

    // With a and b using each other, a gets index 0 and b index 1. b finds a on the stack and
    // lowers its low to 0, so nothing is taken off there. Back in a, low equals index, and both
    // come off as one component.
    void visit(const std::string& m) {
        index[m] = low[m] = counter++;
        stack.push_back(m);
        onStack.insert(m);
        const auto out = g.arrows.find(m);
        if (out != g.arrows.end())
            for (const auto& [to, why] : out->second) {
                if (!index.count(to)) {
                    visit(to);
                    low[m] = std::min(low[m], low[to]);
                } else if (onStack.count(to)) {
                    // A module already off the stack belongs to a finished component and is
                    // ignored, because it has no way back to m.
                    low[m] = std::min(low[m], index[to]);
                }
            }
        if (low[m] != index[m]) return;
        std::vector<std::string> component;
        std::string top;
        // What lies above m on the stack was reached from m and has not been split off, so it
        // forms one component with m.
        do {
            top = stack.back();
            stack.pop_back();
            onStack.erase(top);
            component.push_back(top);
        } while (top != m);
        // A single module is no circle; graphOf makes no arrow from a module to itself.
        if (component.size() > 1) found.push_back(component);
    }
};

// Prints at most six names: the seventh turns into ", ...".
std::string joined(const std::set<std::string>& names) {
    std::string text;
    int n = 0;
    for (const std::string& name : names) {
        if (n++ == 6) return text + ", ...";
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

int listCircles(const Graph& g) {
    Circles c{g, {}, {}, {}, {}, {}};
    // A visit reaches only what its module uses, directly or through others, so it is begun again
    // for each module not yet seen.
    for (const std::string& m : g.modules)
        if (!c.index.count(m)) c.visit(m);
    for (auto& component : c.found) {
        // The components come off the stack in visiting order; sorting makes the line read
        // "circle: app/a app/b" wherever the visit began.
        std::sort(component.begin(), component.end());
        std::printf("circle:");
        for (const std::string& m : component) std::printf(" %s", m.c_str());
        std::printf("\n");
        const std::set<std::string> members(component.begin(), component.end());
        // at() finds an entry for each member, because a module in a circle with others has at
        // least one arrow going out. Arrows that leave the circle are not printed.
        for (const std::string& m : component)
            for (const auto& [to, why] : g.arrows.at(m))
                if (members.count(to)) std::printf("  %s -> %s: %s\n", m.c_str(), to.c_str(), joined(why).c_str());
    }
    return static_cast<int>(c.found.size());
}

int listArrowsUp(const Graph& g) {
    int up = 0;
    for (const auto& [from, targets] : g.arrows)
        for (const auto& [to, why] : targets) {
            if (floorOf(folderOf(from)) >= floorOf(folderOf(to))) continue;
            std::printf("arrow up: %s -> %s: %s\n", from.c_str(), to.c_str(), joined(why).c_str());
            ++up;
        }
    return up;
}

// Outside library/ the model is read and changed through its functions alone.
int listModelReachedInto(const std::vector<SourceFile>& files) {
    int found = 0;
    for (const SourceFile& f : files) {
        if (topFolderOf(f.module) == "library") continue;
        const std::vector<Token>& t = f.tokens;
        for (std::size_t i = 0; i + 2 < t.size(); ++i) {
            if (t[i].text != "library" || t[i + 1].text != "(" || t[i + 2].text != ")") continue;
            if (follows(t, i, ".") || follows(t, i, "->") || follows(t, i, "::")) continue;
            std::printf("library model reached into: %s:%d\n", f.path.c_str(), t[i].line);
            ++found;
        }
    }
    return found;
}

int listLongFunctions(const std::vector<SourceFile>& files) {
    int longOnes = 0;
    for (const SourceFile& f : files)
        for (const Walk::Function& fn : walk(f.tokens).functions) {
            const int lines = fn.lastLine - fn.firstLine + 1;
            if (lines <= longestFunction) continue;
            std::printf("long function: %s:%d %s, %d lines\n", f.path.c_str(), fn.firstLine, fn.name.c_str(), lines);
            ++longOnes;
        }
    return longOnes;
}

int listLongFiles(const std::vector<SourceFile>& files) {
    int longOnes = 0;
    for (const SourceFile& f : files) {
        if (f.lines <= longestFile) continue;
        std::printf("long file: %s, %d lines\n", f.path.c_str(), f.lines);
        ++longOnes;
    }
    return longOnes;
}

// ---- the folders' module lists ---------------------------------------------------------

// Folder, module name, the first line of its header (of its source where it has none).
using ModuleLists = std::map<std::string, std::map<std::string, std::string>>;

ModuleLists moduleListsOf(const std::vector<SourceFile>& files) {
    ModuleLists lists;
    for (const SourceFile& f : files) {
        const std::string name = f.module.substr(f.module.rfind('/') + 1);
        std::string& line = lists[folderOf(f.module)][name];
        const bool header = f.path.compare(f.path.size() - 2, 2, ".h") == 0;
        if (header || line.empty()) line = f.firstLine;
    }
    return lists;
}

const std::string dash = " \u2014 ";  // an em dash between a module's name and its line

void printModuleLists(const ModuleLists& lists) {
    bool first = true;
    for (const auto& [folder, modules] : lists) {
        std::printf("%s### `%s/`\n\n", first ? "" : "\n", folder.c_str());
        first = false;
        for (const auto& [name, line] : modules)
            std::printf("- `%s`%s\n", name.c_str(), line.empty() ? "" : (dash + line).c_str());
    }
}

// The lists of README.md: a line "### `FOLDER/`", then lines "- `MODULE` ..." up to the
// first blank line after them. Empty when the README has none.
ModuleLists readmeModuleLists(const fs::path& root) {
    ModuleLists lists;
    std::istringstream lines(readWhole(root / "README.md"));
    std::string line, folder;
    bool listed = false;
    while (std::getline(lines, line)) {
        if (line.rfind("### `", 0) == 0 && line.size() > 7 && line.compare(line.size() - 2, 2, "/`") == 0) {
            folder = line.substr(5, line.size() - 7);
            lists[folder];
            listed = false;
        } else if (!folder.empty() && line.rfind("- `", 0) == 0) {
            const std::size_t end = line.find('`', 3);
            const std::string rest = end == std::string::npos ? "" : line.substr(end + 1);
            lists[folder][line.substr(3, end - 3)] = rest.rfind(dash, 0) == 0 ? rest.substr(dash.size()) : rest;
            listed = true;
        } else if (listed && line.empty()) {
            folder.clear();
        }
    }
    return lists;
}

std::string namesOf(const std::map<std::string, std::string>& modules, const std::map<std::string, std::string>& without) {
    std::string names;
    for (const auto& [name, line] : modules)
        if (!without.count(name)) names += " " + name;
    return names;
}

// Folders of more than a dozen modules, and lists in the README that are not the folders'
// modules. A tree without a README.md has no lists to keep.
int listFolderFaults(const fs::path& root, const ModuleLists& lists) {
    int faults = 0;
    for (const auto& [folder, modules] : lists) {
        if (modules.size() <= static_cast<std::size_t>(mostModules)) continue;
        std::printf("big folder: %s, %zu modules\n", folder.c_str(), modules.size());
        ++faults;
    }
    if (!fs::exists(root / "README.md")) return faults;
    const ModuleLists readme = readmeModuleLists(root);
    const std::map<std::string, std::string> none;
    std::set<std::string> folders;
    for (const auto& [folder, modules] : lists) folders.insert(folder);
    for (const auto& [folder, modules] : readme) folders.insert(folder);
    for (const std::string& folder : folders) {
        const auto there = lists.find(folder);
        const auto told = readme.find(folder);
        const auto& modules = there == lists.end() ? none : there->second;
        const auto& listed = told == readme.end() ? none : told->second;
        const std::string missing = namesOf(modules, listed), extra = namesOf(listed, modules);
        if (missing.empty() && extra.empty()) continue;
        std::printf("README list of %s/:", folder.c_str());
        if (!missing.empty()) std::printf(" not listed:%s", missing.c_str());
        if (!extra.empty()) std::printf("%s no such module:%s", missing.empty() ? "" : ";", extra.c_str());
        std::printf("\n");
        ++faults;
    }
    return faults;
}

// Reduces the arrows between modules to pairs of folders. Arrows inside one folder are left out,
// and a folder that uses no other gets no line.
void listFolderArrows(const Graph& g) {
    std::map<std::string, std::set<std::string>> uses;
    for (const auto& [from, targets] : g.arrows)
        for (const auto& [to, why] : targets)
            if (folderOf(from) != folderOf(to)) uses[folderOf(from)].insert(folderOf(to));
    for (const auto& [folder, used] : uses) {
        std::printf("%s ->", folder.c_str());
        for (const std::string& to : used) std::printf(" %s", to.c_str());
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[1] : "";
    if (argc != 2 && mode != "--folders" && mode != "--modules") {
        std::fprintf(stderr, "usage: structure_check [--folders | --modules] ROOT\n");
        return 2;
    }
    const fs::path root = argv[argc - 1];
    const std::vector<std::string> folders = programFolders(root);
    const std::vector<SourceFile> files = readSources(root, folders);
    const ModuleLists lists = moduleListsOf(files);
    if (mode == "--modules") {
        printModuleLists(lists);
        return 0;
    }
    const Graph g = graphOf(files);
    if (mode == "--folders") {
        listFolderArrows(g);
        return 0;
    }
    int unplaced = 0;
    for (const std::string& folder : folders)
        if (!floors.count(folder)) {
            std::printf("folder without a place in the order: %s\n", folder.c_str());
            ++unplaced;
        }
    const int circles = listCircles(g);
    const int up = listArrowsUp(g);
    const int reached = listModelReachedInto(files);
    const int longOnes = listLongFunctions(files);
    const int longFiles = listLongFiles(files);
    const int folderFaults = listFolderFaults(root, lists);
    if (unplaced + circles + up + reached + longOnes + longFiles + folderFaults == 0) {
        std::printf("structure: %zu files, no circle, no arrow up, the library model kept to library/, "
                    "no function over %d lines, no file over %d lines, no folder of more than %d "
                    "modules, the README's module lists as the folders have them\n",
                    files.size(), longestFunction, longestFile, mostModules);
        return 0;
    }
    return 1;
}
