// The rule of program state read from what the compiler made of the source:
// every object of static storage that the core library keeps in writable data
// (.data, .bss, their thread-local kinds and common symbols; not the
// read-only data, nor .data.rel.ro, which is read-only once the program is
// loaded) is declared const, or is assigned whenever its module's registered
// reset runs, or carries the marker `// kept across resets: <why>`. A const
// object is not always constant: a const smart pointer to a writable object,
// or an object of a class with a `mutable` member, is state. Each symbol
// is taken back to its declaration: the objects of a unity batch to the .cpp
// files of the batch, then the headers of src/; its file, line and name are in
// the message. Not the program's state, each by a rule and no list of names:
// - what the compiler makes for itself: names it gives (a "guard variable
//   for", "vtable for", "typeinfo for" ... one, a DW.ref. or __ one);
// - what a library's headers define: names in std, __gnu_cxx or Qt's
//   namespaces (QtPrivate, QtMocHelpers ...) or with Qt's `qt_` prefix;
// - the code Qt's meta-object compiler writes (its objects, mocs_compilation
//   and moc_ or qrc_ ones);
// - the registrations the macros of platform/StateRegistry.h declare.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "SourceText.h"
#include "StateResets.h"

namespace fs = std::filesystem;

namespace {

struct DataSymbol {
    std::string object;   // the object file in the library
    std::string name;     // demangled
    std::string section;
};

// The symbols of writable data of a library, from `nm -A -C --defined-only
// --format=sysv` lines: archive:object:name|value|class|type|size|line|section,
// the type OBJECT, or TLS for a thread-local one.
std::vector<DataSymbol> WritableData(const std::string& listing) {
    static const std::regex writable(R"(^(\.data|\.bss|\.tdata|\.tbss|\*COM\*))");
    std::vector<DataSymbol> out;
    size_t from = 0;
    while (from < listing.size()) {
        const size_t end = std::min(listing.find('\n', from), listing.size());
        const std::string line = listing.substr(from, end - from);
        from = end + 1;
        std::vector<std::string> fields;
        size_t cut = line.size();
        for (int k = 0; k < 6 && cut != std::string::npos; ++k) {  // from the right: a name may hold '|'
            const size_t bar = line.rfind('|', cut - 1);
            if (bar == std::string::npos) break;
            fields.insert(fields.begin(), SourceText::Trimmed(line.substr(bar + 1, cut - bar - 1)));
            cut = bar;
        }
        if (fields.size() != 6 || (fields[2] != "OBJECT" && fields[2] != "TLS")) continue;  // TLS: thread-local
        const std::string section = fields[5];
        if (!std::regex_search(section, writable) || section.rfind(".data.rel.ro", 0) == 0) continue;
        const std::string head = line.substr(0, cut);  // archive:object:name
        const size_t objectEnd = head.find(".o:");
        if (objectEnd == std::string::npos) continue;
        const size_t objectStart = head.rfind(':', objectEnd) + 1;
        out.push_back({head.substr(objectStart, objectEnd + 2 - objectStart), SourceText::Trimmed(head.substr(objectEnd + 3)),
                       section});
    }
    return out;
}

// Whether a symbol is no state of the program's own: see the rules above.
bool NotTheProgramsOwn(const DataSymbol& s) {
    static const std::regex compilers(R"(^(\S+( \S+)* for |DW\.ref\.|__|\.))");
    static const std::regex libraries(R"(^(std|__gnu_cxx|__cxxabiv1|Qt\w*)::|^qt_)");
    static const std::regex generated(R"(^(mocs_compilation|moc_\w+|qrc_\w+)\.cpp\.o$)");
    static const std::regex registration(R"((^|::)(state|wiring)ResetRegistered\d+$|(^|::)startValueRegistered\d+$)");
    return std::regex_search(s.name, compilers) || std::regex_search(s.name, libraries) ||
           std::regex_search(s.object, generated) || std::regex_search(s.name, registration);
}

// The last piece of a demangled name, without an ABI tag or template
// arguments, and whether it names a function's static (a scope with a
// parameter list). The object a `Q_GLOBAL_STATIC(T, Name)` keeps is a static
// of Qt's template (`QGlobalStatic<QtGlobalStatic::Holder<Q_QGS_Name>>::
// instance()::holder`): it is Name, declared by the macro.
std::pair<std::string, bool> Declared(const std::string& symbol) {
    static const std::regex globalStatic(R"(\bQ_QGS_(\w+))");
    std::smatch m;
    if (std::regex_search(symbol, m, globalStatic)) return {m[1].str(), false};
    std::string name = std::regex_replace(symbol, std::regex(R"(\[abi:\w+\])"), "");
    int depth = 0;
    size_t last = 0;
    for (size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] == '(' || name[i] == '<') ++depth;
        if (name[i] == ')' || name[i] == '>') --depth;
        if (depth == 0 && name[i] == ':' && name[i + 1] == ':') last = i + 2;
    }
    const std::string scope = std::regex_replace(last ? name.substr(0, last - 2) : "", std::regex(R"(\(anonymous namespace\))"), "");
    std::string piece = name.substr(last);
    if (!piece.empty() && piece.back() == '>' && piece.find('<') != std::string::npos)
        piece = piece.substr(0, piece.find('<'));  // a variable template's instance
    return {piece, scope.find(')') != std::string::npos};
}

// The outermost scope of a demangled name that has one, without its template
// arguments, parameters and ABI tag: "QMetaTypeIdQObject" of
// `QMetaTypeIdQObject<E, 16>::qt_metatype_id()::metatype_id`; none for a name
// without a scope or in an anonymous namespace.
std::string OutermostScope(const std::string& symbol) {
    int depth = 0;
    for (size_t i = 0; i + 1 < symbol.size(); ++i) {
        if (symbol[i] == '(' || symbol[i] == '<') ++depth;
        if (symbol[i] == ')' || symbol[i] == '>') --depth;
        if (depth == 0 && symbol[i] == ':' && symbol[i + 1] == ':') {
            const std::string outer = symbol.substr(0, i);
            if (outer == "(anonymous namespace)") return "";
            return outer.substr(0, outer.find_first_of("<([ "));
        }
    }
    return "";
}

// For each position of code, whether it stands at namespace or class level
// (not inside a function body nor an initialiser).
std::vector<bool> OuterLevel(const std::string& code) {
    static const std::regex scope(R"((^|[^\w])(namespace|struct|class|union|enum)\b[^(=]*$|extern\s*""\s*$)");
    std::vector<bool> out(code.size());
    std::vector<bool> open;  // true for a namespace's or a class's brace
    size_t inner = 0;        // open braces that are not
    size_t start = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        out[i] = inner == 0;
        const char c = code[i];
        if (c == '{') {
            const bool isScope = std::regex_search(code.substr(start, i - start), scope);
            open.push_back(isScope);
            if (!isScope) ++inner;
            start = i + 1;
        } else if (c == '}' && !open.empty()) {
            if (!open.back()) --inner;
            open.pop_back();
            start = i + 1;
        } else if (c == ';') {
            start = i + 1;
        }
    }
    return out;
}

struct Declaration {
    size_t at = std::string::npos;  // where the name stands
    std::string type;               // what stands before it: keywords, type, pointers
    bool globalStatic = false;      // declared by Q_GLOBAL_STATIC, type its first argument
};

// The declarations of name in code, at namespace or class level (outer) or in
// function bodies as statics: `T name`, `T name[N]`, `T name = ...`, `T
// name{...}`, `T name(...)`, `T a, name`, `struct { ... } name`,
// `T Class::name`. The type of each is what stands before its name.
std::vector<Declaration> Declarations(const std::string& code, const std::vector<bool>& outer, const std::string& name,
                                      bool local) {
    static const std::regex notDeclaring(R"(^(return|delete|case|goto|using|typedef|throw|co_return|else|do)\b|[=.(]|->|<<)");
    static const std::regex globalStatic(R"(\bQ_GLOBAL_STATIC(_WITH_ARGS)?\s*\()");
    auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    std::vector<Declaration> out;
    // Q_GLOBAL_STATIC(T, name) and Q_GLOBAL_STATIC_WITH_ARGS(T, name, (...)):
    // the type is the macro's first argument.
    for (auto it = std::sregex_iterator(code.begin(), code.end(), globalStatic); !local && it != std::sregex_iterator(); ++it) {
        const size_t open = static_cast<size_t>(it->position() + it->length());
        const size_t comma = code.find_first_of(",)", open);  // a macro's type holds no comma
        if (comma == std::string::npos || code[comma] != ',') continue;
        const size_t at = StateResets::SkipSpace(code, comma + 1);
        if (code.compare(at, name.size(), name) == 0 && at + name.size() < code.size() && !isWord(code[at + name.size()]))
            out.push_back({at, SourceText::Trimmed(code.substr(open, comma - open)), true});
    }
    for (size_t at = code.find(name); at != std::string::npos; at = code.find(name, at + 1)) {
        if ((at > 0 && isWord(code[at - 1])) || (at + name.size() < code.size() && isWord(code[at + name.size()])))
            continue;
        if (outer[at] == local) continue;
        size_t after = StateResets::SkipSpace(code, at + name.size());
        while (after < code.size() && code[after] == '[')
            after = StateResets::SkipSpace(code, SourceText::Matching(code, after, '[', ']') + 1);
        if (after >= code.size() || std::string("=({;,").find(code[after]) == std::string::npos) continue;
        // Back to the start of the statement, past a qualification and the
        // earlier declarators of a list.
        size_t start = code.find_last_of(";{}", at == 0 ? 0 : at - 1);
        start = start == std::string::npos ? 0 : start + 1;
        std::string type = SourceText::Trimmed(code.substr(start, at - start));
        type = std::regex_replace(type, std::regex(R"((\w+\s*::\s*)+$)"), "");
        if (type.empty() && start > 0 && code[start - 1] == '}') {  // struct { ... } name
            int depth = 0;
            size_t open = start - 1;
            for (; open > 0; --open) {
                if (code[open] == '}') ++depth;
                if (code[open] == '{' && --depth == 0) break;
            }
            size_t headStart = code.find_last_of(";{}", open == 0 ? 0 : open - 1);
            headStart = headStart == std::string::npos ? 0 : headStart + 1;
            type = SourceText::Trimmed(code.substr(headStart, open - headStart)) + " {}";
        }
        std::string pieces;  // T a = 1, *name: the type before the first declarator, and this one's marks
        int depth = 0;
        size_t firstComma = std::string::npos;
        for (size_t k = 0; k < type.size(); ++k) {
            if (std::string("(<[{").find(type[k]) != std::string::npos) ++depth;
            if (std::string(")>]}").find(type[k]) != std::string::npos) --depth;
            if (depth == 0 && type[k] == ',' && firstComma == std::string::npos) firstComma = k;
        }
        if (firstComma != std::string::npos) {
            const std::string marks = type.substr(type.find_last_not_of("*& \t\r\n", type.size() - 1) + 1);
            std::string first = type.substr(0, firstComma);
            first = std::regex_replace(first, std::regex(R"(\s*[*&\s]*\w+\s*(\[[^\]]*\]\s*)*(=.*|\{.*\}|\(.*\))?$)"), "");
            type = SourceText::Trimmed(SourceText::Trimmed(first) + " " + SourceText::Trimmed(marks));
        }
        std::string plain;  // the type without template arguments
        depth = 0;
        for (char c : type.substr(0, type.find('{'))) {
            if (c == '<') ++depth;
            if (depth == 0) plain += c;
            if (c == '>') --depth;
        }
        if (type.empty() || std::regex_search(plain, notDeclaring)) continue;
        if (!std::isalnum(static_cast<unsigned char>(type.back())) && std::string("_>*&}").find(type.back()) == std::string::npos)
            continue;
        if (std::regex_search(type, std::regex(R"(^extern\b)")) && code[after] != '=' && code[after] != '{') continue;
        if (local && !std::regex_search(type, std::regex(R"(\b(static|thread_local)\b)"))) continue;
        out.push_back({at, type});
    }
    return out;
}

// What a declaration's type makes of the object: writable; const (a pointer
// is const when `const` follows its last `*`) or a reference, another's; or
// const but holding what it may change: a const smart pointer to a writable
// object (`const std::unique_ptr<T>`), or an object of a class of ours with a
// `mutable` member (mutableClasses, by name).
enum class Constness { Writable, Const, PointsToWritable, MutableMember };

// The classes of code that have a `mutable` member.
void MutableClasses(const std::string& code, std::set<std::string>& out) {
    static const std::regex head(R"(\b(class|struct|union)\s+(\w+)[^;{}()=]*\{)");
    static const std::regex member(R"(\bmutable\s+[A-Za-z_])");
    for (auto it = std::sregex_iterator(code.begin(), code.end(), head); it != std::sregex_iterator(); ++it) {
        const size_t open = static_cast<size_t>(it->position() + it->length() - 1);
        if (std::regex_search(code.substr(open, SourceText::MatchingBrace(code, open) - open + 1), member))
            out.insert((*it)[2].str());
    }
}

Constness ConstnessOf(const std::string& type, const std::set<std::string>& mutableClasses) {
    std::string outer;  // without template arguments and brackets
    int depth = 0;
    for (char c : type) {
        if (c == '<' || c == '(' || c == '[' || c == '{') ++depth;
        if (depth == 0) outer += c;
        if (c == '>' || c == ')' || c == ']' || c == '}') --depth;
    }
    if (outer.find('&') != std::string::npos) return Constness::Const;
    const size_t star = outer.rfind('*');
    const std::string object = star == std::string::npos ? outer : outer.substr(star);
    if (!std::regex_search(object, std::regex(R"(\b(const|constexpr)\b)"))) return Constness::Writable;
    if (star != std::string::npos) return Constness::Const;
    static const std::regex smart(R"(\b(unique_ptr|shared_ptr|QScopedPointer|QSharedPointer)\s*<\s*(\w+))");
    std::smatch m;
    if (std::regex_search(type, m, smart) && m[2] != "const") return Constness::PointsToWritable;
    static const std::regex word(R"([A-Za-z_]\w*)");
    std::string named;  // the class: the last word of the type that is no keyword
    for (auto it = std::sregex_iterator(outer.begin(), outer.end(), word); it != std::sregex_iterator(); ++it)
        if (!std::regex_match(it->str(), std::regex("const|constexpr|constinit|static|inline|extern|thread_local|volatile")))
            named = it->str();
    return mutableClasses.count(named) ? Constness::MutableMember : Constness::Const;
}

struct SourceFile {
    fs::path path;
    std::string raw;
    std::string code;
    std::vector<bool> outer;  // OuterLevel(code)
};

const SourceFile& Source(const fs::path& p) {
    static std::map<fs::path, SourceFile> files;
    auto it = files.find(p);
    if (it == files.end()) {
        const std::string raw = SourceText::Read(p);
        const std::string code = SourceText::Code(raw);
        it = files.emplace(p, SourceFile{p, raw, code, OuterLevel(code)}).first;
    }
    return it->second;
}

// What each symbol of writable data fails of the rule, one line each. sources
// gives the .cpp files an object was compiled from; headers are the rest.
std::vector<std::string> Breaches(const std::vector<DataSymbol>& symbols,
                                  const std::map<std::string, std::vector<fs::path>>& sources,
                                  const std::vector<fs::path>& headers, const fs::path& shownFrom) {
    // What a .cpp's resets write: whole whenever they run, whole in some run
    // (under a condition, after a return), or in part.
    struct ResetWrites {
        std::set<std::string> always, sometimes, part;
    };
    std::map<fs::path, ResetWrites> written;
    auto writtenBy = [&](const fs::path& cpp) -> const ResetWrites& {
        auto it = written.find(cpp);
        if (it != written.end()) return it->second;
        ResetWrites& w = written[cpp];
        if (!fs::exists(cpp)) return w;
        for (const bool unconditional : {true, false})
            for (const std::string& body : StateResets::RegisteredResets(Source(cpp).code, unconditional)) {
                const StateResets::Writes more = StateResets::WritesOf(body);
                (unconditional ? w.always : w.sometimes).insert(more.whole.begin(), more.whole.end());
                w.part.insert(more.part.begin(), more.part.end());
            }
        return w;
    };
    std::set<std::string> mutableClasses;  // of the files read
    std::set<fs::path> classesRead;
    auto readClasses = [&](const fs::path& p) {
        if (classesRead.insert(p).second) MutableClasses(Source(p).code, mutableClasses);
    };
    for (const fs::path& p : headers) readClasses(p);
    std::vector<std::string> out;
    for (const DataSymbol& s : symbols) {
        if (NotTheProgramsOwn(s)) continue;
        const auto [name, local] = Declared(s.name);
        const SourceFile* file = nullptr;
        Declaration found;
        std::vector<fs::path> candidates;
        if (auto it = sources.find(s.object); it != sources.end()) candidates = it->second;
        candidates.insert(candidates.end(), headers.begin(), headers.end());
        for (const fs::path& p : candidates) {
            const SourceFile& f = Source(p);
            const std::vector<Declaration> d = Declarations(f.code, f.outer, name, local);
            if (d.empty()) continue;
            file = &Source(p);
            found = d.front();
            break;
        }
        const std::string symbol = "`" + s.name + "` (" + s.section + " of " + s.object + ")";
        // A Q_GLOBAL_STATIC's own object is an empty accessor (kept at -O0):
        // what it keeps is its holder's.
        if (file && found.globalStatic && s.name.find("Q_QGS_") == std::string::npos) continue;
        if (!file) {
            // A static of a library's template instantiated in the program's
            // code (Qt's meta-type ids): a scope no source of the program names.
            const std::string scope = OutermostScope(s.name);
            const std::regex word("\\b" + scope + "\\b");
            if (!scope.empty() && std::none_of(candidates.begin(), candidates.end(), [&](const fs::path& p) {
                    return std::regex_search(Source(p).code, word);
                }))
                continue;
            out.push_back(symbol + ": no declaration of " + name + " found in its sources");
            continue;
        }
        for (const fs::path& p : candidates)
            if (p.extension() == ".cpp") readClasses(p);
        const Constness constness = ConstnessOf(found.type, mutableClasses);
        if (constness == Constness::Const) continue;
        const size_t line = SourceText::LineOf(file->code, found.at);
        if (StateResets::MarkedKeptAcrossResets(file->raw, line)) continue;
        const std::string where = fs::relative(file->path, shownFrom).string() + ":" + std::to_string(line) + ": " + name;
        fs::path module = file->path;
        module.replace_extension(".cpp");
        const ResetWrites& w = writtenBy(module);
        const std::string seen = " (symbol " + symbol + ")";
        if (constness == Constness::MutableMember)
            out.push_back(where + " is const, but its class has a mutable member, which changes in a const object: "
                                  "make it a variable its module's reset assigns, or mark it kept across resets" + seen);
        else if (local)
            out.push_back(where + " is a function's static: make it const, or a variable of the module that its reset "
                                  "assigns" + seen);
        else if (w.always.count(name))
            continue;
        else if (constness == Constness::PointsToWritable)
            out.push_back(where + " is a const pointer to an object it may change, which its module's reset does not "
                                  "put back: point it to a const object, or put the object back in the reset" + seen);
        else if (w.sometimes.count(name))
            out.push_back(where + " is assigned by its module's reset only under a condition or after a return that "
                                  "may leave first: assign it whenever the reset runs" + seen);
        else if (w.part.count(name))
            out.push_back(where + " has only a member assigned by its module's reset: assign it whole, or register "
                                  "its start value" + seen);
        else
            out.push_back(where + " is neither const, assigned whenever its module's reset runs, nor marked kept "
                                  "across resets" + seen);
    }
    return out;
}

std::string Output(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    std::array<char, 65536> buffer{};
    for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;) out.append(buffer.data(), n);
    return out;
}

std::string Quoted(const std::string& s) { return "'" + std::regex_replace(s, std::regex("'"), R"('\'')") + "'"; }

// How the build compiles a unit of the core library: its compiler and flags
// (from the build's compile_commands.json), without its input, output and
// -Werror, warnings off; run in *directory.
std::string LibraryCompileCommand(std::string* directory) {
    QFile file(QString::fromStdString(KV_COMPILE_COMMANDS));
    if (!file.open(QIODevice::ReadOnly)) return "";
    for (const QJsonValue& v : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject entry = v.toObject();
        const std::string command = entry["command"].toString().toStdString();
        if (command.find("kv41700core.dir") == std::string::npos) continue;
        *directory = entry["directory"].toString().toStdString();
        return std::regex_replace(command, std::regex(R"( -(o|c|MT|MF) \S+| -MD\b| -Werror\b)"), "") + " -w";
    }
    return "";
}

// What the cases' modules take from elsewhere, included before each so that
// its lines stay its own: the standard headers, the registrations of
// platform/StateRegistry.h, and a library's template whose static the
// program's code instantiates without naming it (as Qt's meta-type ids are).
const char* const Prelude = R"(#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "platform/StateRegistry.h"
template <typename T> struct LibraryIds { static int Next() { static int id = 0; return ++id; } };
template <typename T> int RegisterId() { return LibraryIds<T>::Next(); }
)";

struct Unit {
    std::string file;    // the name of its .cpp
    std::string source;
};

// Each unit compiled, all at once, as the core library's units are, into an
// object file of its own (folder/<n>/<file>.o), and the listing of its symbols
// that nm gives. A unit that does not compile fails the test with the
// compiler's words.
std::vector<std::string> CompiledListings(const fs::path& folder, const std::vector<Unit>& units) {
    std::string directory;
    const std::string compile = LibraryCompileCommand(&directory);
    EXPECT_FALSE(compile.empty()) << "no compile command of the core library in " << KV_COMPILE_COMMANDS;
    if (compile.empty()) return std::vector<std::string>(units.size());
    fs::create_directories(folder);
    std::ofstream(folder / "prelude.h") << Prelude;
    std::string all = "cd " + Quoted(directory) + " && {";
    for (size_t n = 0; n < units.size(); ++n) {
        const fs::path cpp = folder / std::to_string(n) / units[n].file;
        fs::create_directories(cpp.parent_path());
        std::ofstream(cpp) << units[n].source;
        all += " " + compile + " -include " + Quoted((folder / "prelude.h").string()) + " -c " + Quoted(cpp.string()) +
               " -o " + Quoted(cpp.string() + ".o") + " >" + Quoted(cpp.string() + ".log") + " 2>&1 &";
    }
    Output(all + " wait; }");
    std::vector<std::string> listings;
    for (size_t n = 0; n < units.size(); ++n) {
        const fs::path cpp = folder / std::to_string(n) / units[n].file;
        EXPECT_TRUE(fs::exists(cpp.string() + ".o")) << units[n].file << " of case " << n << " does not compile:\n"
                                                     << SourceText::Read(cpp.string() + ".log");
        listings.push_back(Output("cd " + Quoted(cpp.parent_path().string()) + " && " + KV_NM +
                                  " -A -C --defined-only --format=sysv " + Quoted(units[n].file + ".o") + " 2>/dev/null"));
    }
    return listings;
}

// What the rule says of the symbols of a compiled case: the start of each
// breach (the sorted starts must be the expected ones), after checking that
// the unit holds, among the symbols the rule judges, every symbol the case is
// about (a case whose object the optimiser dropped would prove nothing).
struct Case {
    const char* what;
    std::vector<std::string> symbols;
    std::string source;
    std::vector<std::string> breaches;  // the start of each
};

void ExpectBreaches(const std::vector<Case>& cases, const std::string& tag) {
    const fs::path dir = fs::temp_directory_path() / ("kv-state-symbols-" + tag + "-" + std::to_string(::getpid()));
    static const std::regex abi(R"(\[abi:\w+\])");  // the compiler's tag, where it gives one
    std::vector<Unit> units;
    for (const Case& c : cases) units.push_back({"a.cpp", c.source});
    const std::vector<std::string> listings = CompiledListings(dir, units);
    for (size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        const fs::path folder = dir / std::to_string(n);
        std::vector<DataSymbol> symbols;
        for (const DataSymbol& d : WritableData(listings[n]))
            if (!NotTheProgramsOwn(d)) symbols.push_back(d);
        for (const std::string& name : c.symbols)
            EXPECT_TRUE(std::any_of(symbols.begin(), symbols.end(),
                                    [&](const DataSymbol& d) { return std::regex_replace(d.name, abi, "") == name; }))
                << c.what << ": " << name << " is not among the symbols read:\n" << listings[n];
        std::vector<std::string> got = Breaches(symbols, {{"a.cpp.o", {folder / "a.cpp"}}}, {}, folder);
        std::sort(got.begin(), got.end());
        std::vector<std::string> expected = c.breaches;
        std::sort(expected.begin(), expected.end());
        std::string shown;
        for (const std::string& g : got) shown += "\n  " + g;
        EXPECT_EQ(got.size(), expected.size()) << c.what << ":" << shown;
        for (size_t k = 0; k < std::min(got.size(), expected.size()); ++k)
            EXPECT_EQ(got[k].rfind(expected[k], 0), 0u) << c.what << ": " << got[k];
    }
    fs::remove_all(dir);
}

const std::string Unjudged = " is neither const";

}  // namespace

// The reading of a symbol table: of what a compiled unit keeps in writable
// data, what is the program's own; read-only data, functions, what the
// compiler and the libraries define, the registrations and the objects of
// Qt's meta-object compiler are not.
TEST(StateSymbols, ReadsTheProgramsOwnWritableSymbolsOfACompiledUnit) {
    const std::string source = R"(#include <iostream>
namespace A {
namespace {
std::string seen;
}
extern const int Table[] = {1, 2, 3};
extern const char* const Names[] = {"a", "b"};
int Run() { return Table[0] + static_cast<int>(seen.size()); }
int Next() {
    static const std::vector<int> made{1, 2};
    static thread_local int n = 0;
    return made[0] + n++;
}
}
KV_REGISTER_STATE_RESET([] { A::seen.clear(); });
)";
    const fs::path dir = fs::temp_directory_path() / ("kv-state-symbols-read-" + std::to_string(::getpid()));
    const std::vector<std::string> listings =
        CompiledListings(dir, {{"kv_src_a_0.cpp", source}, {"mocs_compilation.cpp", source}});
    fs::remove_all(dir);
    std::vector<std::string> judged;  // what is in writable data and is the program's own
    for (const std::string& listing : listings)
        for (const DataSymbol& d : WritableData(listing))
            if (!NotTheProgramsOwn(d)) judged.push_back(d.object + " " + d.name + " " + d.section);
    std::sort(judged.begin(), judged.end());
    EXPECT_EQ(judged, (std::vector<std::string>{"kv_src_a_0.cpp.o A::(anonymous namespace)::seen .bss",
                                                "kv_src_a_0.cpp.o A::Next()::made .bss",
                                                "kv_src_a_0.cpp.o A::Next()::n .tbss"}));
    // What was left was there to be left: the read-only table and names, the
    // guard of a static, the stream initialiser.
    for (const char* there : {".o:A::Table ", ".o:A::Names ", ".o:guard variable for A::Next()::made|", ".o:std::__ioinit "})
        EXPECT_NE(listings.front().find(there), std::string::npos) << there << " is not in the listing:\n" << listings.front();
}

// How each symbol is judged against its declaration: small modules with one
// fault each, and sound ones, compiled as the library is.
TEST(StateSymbols, JudgesEachWritableSymbolByItsDeclaration) {
    const std::string conditional = " is assigned by its module's reset only under a condition";
    const std::string partly = " has only a member assigned";
    ExpectBreaches({
        {"a parenthesised static", {"A::(anonymous namespace)::seen"},
         "namespace A {\nnamespace {\nstatic std::string seen(\"x\");\n}\nstd::string& Seen() { return seen; }\n}\n",
         {"a.cpp:3: seen" + Unjudged}},
        {"a pointer to const is no const pointer", {"p"}, "struct Thing;\nconst Thing* p = nullptr;\n",
         {"a.cpp:2: p" + Unjudged}},
        {"the declarators of an unnamed struct and of an enum", {"x", "kind"},
         "struct {\n    int a;\n} x;\nenum class Kind { A, B } kind = Kind::A;\n"
         "int Next() { kind = Kind::B; return ++x.a; }\n",
         {"a.cpp:3: x" + Unjudged, "a.cpp:4: kind" + Unjudged}},
        {"the declarators of a list, in an extern \"C\" block",
         {"A::(anonymous namespace)::shortOne", "A::(anonymous namespace)::longOne", "count"},
         "namespace A { namespace {\nstd::string shortOne(\"a\"), longOne(\"b\");\n}\n"
         "std::string Both() { return shortOne + longOne; } }\nextern \"C\" {\nint count = 0;\n}\n",
         {"a.cpp:2: shortOne" + Unjudged, "a.cpp:2: longOne" + Unjudged, "a.cpp:6: count" + Unjudged}},
        {"a variable template's instance", {"A::start<int>"},
         "namespace A {\ntemplate <typename T>\nT start = T();\n}\nint Start() { return A::start<int>++; }\n",
         {"a.cpp:3: start" + Unjudged}},
        {"a reset under a condition, a marker without its reason", {"Count", "Seen"},
         "int Count = 0;\nKV_REGISTER_STATE_RESET([] { if (Count > 9) Count = 0; });\n// kept across resets:\n"
         "std::vector<int> Seen;\n",
         {"a.cpp:1: Count" + conditional, "a.cpp:4: Seen" + Unjudged}},
        {"a reset after a guard that may leave first, in a block, a loop or a handler",
         {"Open", "Last", "Rows", "Kept", "Sure"},
         "bool Open = false;\nint Last = 0;\nstd::vector<int> Rows;\nint Kept = 0, Sure = 0;\n"
         "void Clear() {\n    Sure = 0;\n    { if (!Open) return; }\n    Open = false;\n}\n"
         "KV_REGISTER_STATE_RESET(Clear);\n"
         "KV_REGISTER_STATE_RESET([] {\n    for (int r : Rows) if (r < 0) return;\n    Rows.clear();\n});\n"
         "KV_REGISTER_STATE_RESET([] {\n    try { Kept = 0; } catch (...) { throw; }\n    Last = 0;\n});\n",
         {"a.cpp:1: Open" + conditional, "a.cpp:2: Last" + conditional, "a.cpp:3: Rows" + conditional}},
        {"a reset that assigns one member of a struct", {"Link", "Table", "Whole"},
         "struct State { int port = 0; std::string name; };\nState Link;\nstd::array<State, 3> Table;\nState Whole;\n"
         "KV_REGISTER_STATE_RESET([] {\n    Link.port = 0;\n    Table[1].name.clear();\n    Whole.port = 1;\n"
         "    Whole = {};\n});\n",
         {"a.cpp:2: Link" + partly, "a.cpp:3: Table" + partly}},
        {"a const pointer to a writable object, a const object with a mutable member", {"Store", "Cache", "Reset"},
         "struct Memo {\n    int Get() const;\n    mutable std::map<int, int> seen;\n};\n"
         "const std::unique_ptr<std::vector<int>> Store = std::make_unique<std::vector<int>>();\n"
         "const Memo Cache;\nconst std::shared_ptr<std::vector<int>> Reset = std::make_shared<std::vector<int>>();\n"
         "KV_REGISTER_STATE_RESET([] { Reset->clear(); });\nsize_t Use() { return Cache.Get() + Store->size(); }\n",
         {"a.cpp:5: Store is a const pointer to an object it may change", "a.cpp:6: Cache is const, but its class has a mutable member"}},
        {"a function's static", {"A::Next()::n"},
         "namespace A {\nint Next() {\n    static int n = 0;\n    return n++;\n}\n}\n", {"a.cpp:3: n is a function's static"}},
        {"a symbol of a scope of ours that the sources do not declare; a library template's static",
         {"A::Gone", "LibraryIds<int>::Next()::id"},
         "#define STATE(name) int name = 0\nnamespace A {\nSTATE(Gone);\n}\nint Id() { return RegisterId<int>() + A::Gone++; }\n",
         {"`A::Gone` (.bss of a.cpp.o): no declaration of Gone found in its sources"}},
        {"a Q_GLOBAL_STATIC that no reset puts back; a const one, one reset",
         {"QGlobalStatic<QtGlobalStatic::Holder<A::(anonymous namespace)::Q_QGS_Pending> >::instance()::holder"},
         "#include <QtCore/qglobalstatic.h>\nnamespace A {\nQ_GLOBAL_STATIC(std::vector<int>, Pending)\n"
         "Q_GLOBAL_STATIC(const std::vector<int>, Title)\nQ_GLOBAL_STATIC_WITH_ARGS(std::vector<int>, Queue, (3, 0))\n"
         "size_t Use() { return Pending->size() + Title->size() + Queue->size(); }\n}\n"
         "KV_REGISTER_STATE_RESET([] { A::Queue->clear(); });\n",
         {"a.cpp:3: Pending" + Unjudged}},
        {"sound: const objects, a const pointer, a reference, a marker, a reset and a start value",
         {"A::Title", "A::Name", "A::Alias", "A::Fixed", "A::Seen", "A::Queue", "A::Made", "A::Count", "F()::r"},
         "namespace A {\nconst std::vector<int> Title{1, 2};\nconst char* const Name = std::getenv(\"HOME\");\n"
         "int& Alias = *new int(0);\n"
         "const std::unique_ptr<const std::vector<int>> Fixed = std::make_unique<const std::vector<int>>();\n"
         "std::vector<int> Seen, Queue;\n// kept across resets: made once\nstd::map<int, int> Made;\n"
         "int Count = 0;\nvoid Clear() { Seen.clear(); }\n}\nKV_REGISTER_STATE_RESET([] { A::Clear(); A::Count = 0; });\n"
         "KV_REGISTER_START_VALUE(A::Queue, {});\n"
         "int F() { static const std::vector<int> r{1, 2}; return r[0] + (A::Name != nullptr) + A::Title[0]; }\n",
         {}},
    }, "judged");
}

// Thread-local variables are in the symbol table as TLS, in .tdata and
// .tbss: each is judged as any other, and fails alike.
TEST(StateSymbols, JudgesTheThreadLocalVariablesOfACompiledUnit) {
    ExpectBreaches({
        {"thread-local variables that no reset puts back, a function's thread-local static",
         {"A::Calls", "A::(anonymous namespace)::shortOne", "A::(anonymous namespace)::longOne", "A::Next()::n"},
         "namespace A {\nthread_local int Calls = 1;\nnamespace {\nstruct Packer { Packer(int w, int m); int a = 0; };\n"
         "thread_local Packer shortOne(9, 1), longOne(15, 8);\n}\n"
         "int Next() {\n    static thread_local int n = 0;\n    return n++ + Calls++ + shortOne.a + longOne.a;\n}\n}\n",
         {"a.cpp:2: Calls" + Unjudged, "a.cpp:5: shortOne" + Unjudged, "a.cpp:5: longOne" + Unjudged,
          "a.cpp:8: n is a function's static"}},
        {"sound: a thread-local start value, a marked one, a const one",
         {"A::Seen", "A::Scratch", "A::Pattern"},
         "namespace A {\nthread_local std::vector<int> Seen;\n// kept across resets: this thread's own, set before each use\n"
         "thread_local int Scratch = 0;\nthread_local const std::vector<int> Pattern{1, 2};\n"
         "size_t Use() { Seen.push_back(++Scratch); return Seen.size() + Pattern.size(); }\n}\n"
         "KV_REGISTER_START_VALUE(A::Seen, {});\n",
         {}},
    }, "thread");
}

TEST(StateSymbols, EveryWritableSymbolOfTheLibraryIsConstResetOrKept) {
    const fs::path root(KV_SOURCE_DIR);
    ASSERT_TRUE(fs::exists(KV_CORE_LIBRARY)) << KV_CORE_LIBRARY;
    const std::string listing =
        Output(std::string(KV_NM) + " -A -C --defined-only --format=sysv '" + KV_CORE_LIBRARY + "' 2>/dev/null");
    const std::vector<DataSymbol> symbols = WritableData(listing);
    // The table was read at all, and holds the engine's state.
    ASSERT_GT(symbols.size(), 100u) << "no symbols read from " << KV_CORE_LIBRARY;
    // The .cpp files each object was compiled from: a unity batch's, or the one
    // of its name.
    std::map<std::string, std::vector<fs::path>> sources;
    std::map<std::string, std::vector<fs::path>> byName;
    std::vector<fs::path> headers;
    for (const auto& e : fs::recursive_directory_iterator(root / "src")) {
        if (e.path().extension() == ".cpp") byName[e.path().filename().string() + ".o"].push_back(e.path());
        if (e.path().extension() == ".h") headers.push_back(e.path());
    }
    std::sort(headers.begin(), headers.end());
    static const std::regex included(R"(#include\s+"([^"]+\.cpp)\")");
    for (const DataSymbol& s : symbols) {
        if (sources.count(s.object)) continue;
        std::vector<fs::path>& files = sources[s.object];
        const fs::path batch = fs::path(KV_CORE_UNITY_DIR) / s.object.substr(0, s.object.size() - 2);
        if (fs::exists(batch)) {
            const std::string text = SourceText::Read(batch);
            for (auto it = std::sregex_iterator(text.begin(), text.end(), included); it != std::sregex_iterator(); ++it)
                files.push_back(fs::weakly_canonical(batch.parent_path() / (*it)[1].str()));
        } else if (byName.count(s.object)) {
            files = byName[s.object];
        }
    }
    bool engine = false;
    for (const DataSymbol& s : symbols) engine = engine || s.name == "CurrentDevice";
    EXPECT_TRUE(engine) << "the engine's CurrentDevice is not among the symbols read";
    std::string shown;
    for (const std::string& b : Breaches(symbols, sources, headers, root)) shown += b + "\n";
    EXPECT_TRUE(shown.empty()) << "register the start value or the reset in the module's .cpp "
                                  "(platform/StateRegistry.h), make it const, or mark it kept across resets with "
                                  "the reason:\n"
                               << shown;
}
