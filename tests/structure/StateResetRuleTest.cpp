// The rule of program state: every mutable variable of src/ belongs to one
// module and is put back by the reset that module's .cpp registers
// (KV_REGISTER_START_VALUE or KV_REGISTER_STATE_RESET for values,
// KV_REGISTER_WIRING_RESET for hooks): the registered start value, or the
// registered function (or lambda), assigns it whole whenever it runs (not one
// member of it, not under a condition, after a return or a statement that may
// return first, nor through a local of its name), itself or through functions
// of the same .cpp that it calls. The rule reads
// - a header's variables at namespace scope and its classes' static members:
//   declared `extern` (an `inline` one is defined wherever it is used, so its
//   module's registration may not be linked in with it; a `static` one is a
//   copy of its own in every .cpp that includes the header) and reset by the
//   .cpp of the same name;
// - a .cpp's variables at namespace scope, in an anonymous namespace or not,
//   `static` or not: reset by that .cpp;
// - function-local statics: never; a value kept between calls is a variable
//   of the module that its reset assigns.
// Not state: constants and references to another's variable. A variable that
// a reset must not touch (the registrations of the resets themselves, a value
// of constant input, the window that is open, which its constructor and
// destructor set and clear) carries the marker `// kept across resets: <why>`
// on its line or in the comment right above; the rule accepts the marker only
// with its reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "SourceText.h"
#include "StateResets.h"

namespace fs = std::filesystem;

namespace {

using SourceText::Code;
using SourceText::LineOf;
using SourceText::Matching;
using SourceText::MatchingBrace;
using SourceText::Read;
using SourceText::Trimmed;
using StateResets::MarkedKeptAcrossResets;
using StateResets::RegisteredResets;
using StateResets::Written;

enum class Scope { Namespace, Class, Function };

struct Statement {
    std::string text;
    Scope scope;
    size_t at;  // where the text starts in the code
};

// The `static` and `thread_local` declarations inside the function bodies (and
// lambdas) of code[from, to).
void LocalStatics(const std::string& code, size_t from, size_t to, std::vector<Statement>& out) {
    static const std::regex keyword(R"(\b(static|thread_local)\b)");
    auto it = std::sregex_iterator(code.begin() + static_cast<long>(from), code.begin() + static_cast<long>(to), keyword);
    for (size_t skipTo = 0; it != std::sregex_iterator(); ++it) {
        const size_t at = from + static_cast<size_t>(it->position());
        if (at < skipTo) continue;
        size_t end = at;
        for (int depth = 0; end < to; ++end) {
            if (code[end] == '(' || code[end] == '{' || code[end] == '[') ++depth;
            if (code[end] == ')' || code[end] == '}' || code[end] == ']') --depth;
            if (depth < 0 || (depth == 0 && code[end] == ';')) break;
        }
        out.push_back({Trimmed(code.substr(at, end - at)), Scope::Function, at});
        skipTo = end;
    }
}

// The declarations of a file at namespace scope and in class bodies, and the
// statics of its function bodies.
std::vector<Statement> Statements(const std::string& code) {
    static const std::regex scope(R"((^|[^\w])(namespace|struct|class|union)\b[^(]*$)");
    std::vector<Statement> out;
    std::vector<bool> classes;  // the open scopes: true for a class body
    size_t start = 0;
    auto add = [&](size_t to) {
        const size_t at = code.find_first_not_of(" \t\r\n", start);
        if (at < to) out.push_back({Trimmed(code.substr(at, to - at)), !classes.empty() && classes.back() ? Scope::Class : Scope::Namespace, at});
    };
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '{') {
            const std::string head = code.substr(start, i - start);
            std::smatch m;
            if (std::regex_search(head, m, scope) && head.find('=') == std::string::npos) {
                classes.push_back(m[2] != "namespace");
                start = i + 1;
                continue;
            }
            const size_t close = MatchingBrace(code, i);
            LocalStatics(code, i, close, out);
            i = close;
            if (std::count(head.begin(), head.end(), '(') > std::count(head.begin(), head.end(), ')'))
                continue;  // braces inside brackets: a default argument, an initialiser
            const size_t next = code.find_first_not_of(" \t\r\n", i + 1);
            if (next == std::string::npos || (code[next] != ';' && code[next] != ',')) {
                add(i + 1);
                start = i + 1;
            }
        } else if (c == '}') {
            if (!classes.empty()) classes.pop_back();
            start = i + 1;
        } else if (c == ';') {
            add(i);
            start = i + 1;
        } else if (c == ':' && i + 1 < code.size() && code[i + 1] != ':' && (i == 0 || code[i - 1] != ':')) {
            // public: / private: in a class body
            const std::string head = Trimmed(code.substr(start, i - start));
            if (head == "public" || head == "private" || head == "protected") start = i + 1;
        }
    }
    return out;
}

// Splits at the commas outside brackets of every kind.
std::vector<std::string> TopLevelPieces(const std::string& s) {
    std::vector<std::string> out(1);
    int depth = 0;
    for (char c : s) {
        if (c == '(' || c == '{' || c == '[' || c == '<') ++depth;
        if (c == ')' || c == '}' || c == ']' || c == '>') --depth;
        if (c == ',' && depth == 0)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

enum class Kind { Kept, Inline, HeaderStatic, FunctionLocal };

struct Variable {
    std::string name;
    Kind kind;
    size_t at;
};

// The mutable variables a declaration declares; none for a function, a
// constant, a reference or anything else. In a header a variable at namespace
// scope is one declared extern, inline or static; in a .cpp every variable
// that the file defines there.
std::vector<Variable> MutableVariables(const Statement& st, bool header) {
    static const std::regex lead(R"(^(\[\[[^\]]*\]\]\s*)?((extern|inline|static|thread_local|constinit)\s+)*)");
    static const std::regex identifier(R"([A-Za-z_]\w*)");
    static const std::regex notVariable(
        R"(^(using|typedef|namespace|template|friend|return|static_assert|enum|struct|class|union|Q_\w+)\b)");
    std::smatch m;
    std::string s = st.text;
    std::regex_search(s, m, lead);
    const std::string keywords = m.str();
    auto has = [&](const char* k) { return std::regex_search(keywords, std::regex(std::string("\\b") + k + "\\b")); };
    Kind kind = has("inline") ? Kind::Inline : Kind::Kept;
    if (st.scope == Scope::Function) {
        kind = Kind::FunctionLocal;
    } else if (st.scope == Scope::Class) {
        if (!has("static")) return {};
    } else if (header) {
        if (has("static")) kind = Kind::HeaderStatic;
        if (!has("extern") && !has("inline") && !has("static") && !has("thread_local")) return {};
    } else if (has("extern")) {
        return {};  // another's, declared where it is used
    }
    s = s.substr(m.length());
    if (s.empty() || std::regex_search(s, notVariable) || s.rfind("\"\"", 0) == 0) return {};
    // The type and first declarator, up to an initialiser.
    const size_t init = s.find_first_of("={");
    const std::string head = s.substr(0, init);
    std::string outer;  // the head without template arguments and brackets
    int nested = 0;
    for (char c : head) {
        if (c == '<' || c == '(' || c == '[') ++nested;
        if (nested == 0) outer += c;
        if (c == '>' || c == ')' || c == ']') --nested;
    }
    if (std::regex_search(outer, std::regex(R"(\b(const|constexpr|consteval|typedef|using|operator)\b)"))) return {};
    int angle = 0;
    for (char c : head) {
        if (c == '<') ++angle;
        if (c == '>') --angle;
        if (c == '(' && angle == 0) return {};  // a function
    }
    std::vector<Variable> out;
    bool first = true;
    for (std::string piece : TopLevelPieces(s)) {
        piece = piece.substr(0, piece.find_first_of("={"));
        piece = Trimmed(piece.substr(0, piece.find('[')));
        std::string name;
        for (auto it = std::sregex_iterator(piece.begin(), piece.end(), identifier); it != std::sregex_iterator(); ++it)
            name = it->str();
        const size_t at = piece.rfind(name);
        std::string before = Trimmed(piece.substr(0, at));
        if (before.size() >= 2 && before.compare(before.size() - 2, 2, "::") == 0) {  // Class::member
            const size_t scopeStart = before.find_last_of(" \t\r\n*&>");
            before = Trimmed(scopeStart == std::string::npos ? "" : before.substr(0, scopeStart + 1));
        }
        const bool typed = !before.empty() || !std::exchange(first, false);
        first = false;
        if (name.empty() || !typed || (!before.empty() && before.back() == '&')) continue;  // a reference: another's
        out.push_back({name, kind, st.at});
    }
    return out;
}

// What breaks the rule in a file (a header, with the .cpp of its name, or a
// .cpp, with source the same text), one line each.
std::vector<std::string> Breaches(const std::string& shown, const std::string& raw, const std::string& source) {
    const bool header = shown.size() > 2 && shown.compare(shown.size() - 2, 2, ".h") == 0;
    const std::string code = Code(raw);
    std::set<std::string> named, written, part;
    static const std::regex identifier(R"([A-Za-z_]\w*)");
    for (const std::string& body : RegisteredResets(Code(source)))
        for (auto it = std::sregex_iterator(body.begin(), body.end(), identifier); it != std::sregex_iterator(); ++it)
            named.insert(it->str());
    for (const std::string& body : RegisteredResets(Code(source), true)) {
        const StateResets::Writes w = StateResets::WritesOf(body);
        written.insert(w.whole.begin(), w.whole.end());
        part.insert(w.part.begin(), w.part.end());
    }
    std::vector<std::string> out;
    for (const Statement& st : Statements(code))
        for (const Variable& v : MutableVariables(st, header)) {
            const size_t line = LineOf(code, v.at);
            const std::string where = shown + ":" + std::to_string(line) + ": " + v.name;
            if (!header && MarkedKeptAcrossResets(raw, line)) continue;
            if (v.kind == Kind::Inline)
                out.push_back(where + " is inline: declare it extern and define it in the .cpp");
            else if (v.kind == Kind::HeaderStatic)
                out.push_back(where + " is static in a header, a copy in every .cpp: declare it extern");
            else if (v.kind == Kind::FunctionLocal)
                out.push_back(where + " is a function-local static: make it a variable its module's reset assigns");
            else if (!named.count(v.name))
                out.push_back(where + " is not reset by the reset its .cpp registers");
            else if (!written.count(v.name) && part.count(v.name))
                out.push_back(where + " has only a member assigned by the reset its .cpp registers: assign it whole, "
                                      "or register its start value");
            else if (!written.count(v.name))
                out.push_back(where + " is only read, or assigned under a condition, by the reset its .cpp registers: "
                                      "assign it there whenever it runs");
        }
    return out;
}

// Every mutable variable the rule finds in a file.
std::vector<std::string> Found(const std::string& text, bool header) {
    std::vector<std::string> out;
    for (const Statement& st : Statements(Code(text)))
        for (const Variable& v : MutableVariables(st, header)) out.push_back(v.name);
    return out;
}

}  // namespace

// The reading of the rule on a small module: what counts as state, and how its
// reset may reach it.
TEST(StateResetRule, FindsTheStateOfAHeaderAndItsReset) {
    const std::string header = R"(#pragma once
#include <functional>
// extern int InAComment;
namespace Outer { namespace Inner {
extern int Counter;                        // state
extern std::array<int, 3> Table, Other;    // two
extern thread_local std::string Font;      // state
inline std::map<int, std::string> Kept;    // state, but inline
inline constexpr int Limit = 3;            // constant
extern const char* const Name;             // constant
extern int& Alias;                         // another's
extern std::function<void(int)> Hook;      // a hook: reset too
inline int Twice(int x) { return 2 * x; }  // function
extern template class std::vector<int>;
struct Form {
    static std::array<int, 4> Addresses;   // state
    static int Count();                    // function
    int member = 0;
private:
    static inline std::function<void()> Opener;
};
enum : int { A = 1, B = 2 };
} }
)";
    EXPECT_EQ(Found(header, true),
              (std::vector<std::string>{"Counter", "Table", "Other", "Font", "Kept", "Hook", "Addresses", "Opener"}));

    const std::string source = R"(#include "Module.h"
namespace {
void ClearTables() { Table.fill(0); Other = {}; }
void ResetModule() {
    Counter = 0;  // Font = {} in a comment does not count
    ClearTables();
    const char* text = "Form::Addresses";
}
}  // namespace
KV_REGISTER_STATE_RESET(ResetModule);
KV_REGISTER_WIRING_RESET([] { Hook = nullptr; Form::Opener = {}; });
)";
    EXPECT_EQ(Breaches("Module.h", header, source),
              (std::vector<std::string>{"Module.h:7: Font is not reset by the reset its .cpp registers",
                                        "Module.h:8: Kept is inline: declare it extern and define it in the .cpp",
                                        "Module.h:16: Addresses is not reset by the reset its .cpp registers",
                                        "Module.h:20: Opener is inline: declare it extern and define it in the .cpp"}));
    EXPECT_EQ(Breaches("Module.h", header,
                       source + "KV_REGISTER_STATE_RESET([] { Font = {}; Form::Addresses.fill(0); });\n"),
              (std::vector<std::string>{"Module.h:8: Kept is inline: declare it extern and define it in the .cpp",
                                        "Module.h:20: Opener is inline: declare it extern and define it in the .cpp"}));
    // A reset that is defined but not registered resets nothing.
    std::string unregistered = source;
    unregistered.replace(unregistered.find("KV_REGISTER_STATE_RESET"), 23, "Unregistered");
    EXPECT_EQ(Breaches("Module.h", "extern int Counter;", unregistered),
              (std::vector<std::string>{"Module.h:1: Counter is not reset by the reset its .cpp registers"}));
}

// The state a .cpp keeps, and the state the rule used to miss: each case is a
// small module with one fault, and what the rule says of it.
TEST(StateResetRule, FindsTheStateOfASourceFile) {
    struct Case {
        const char* what;
        const char* file;
        const char* text;
        std::vector<std::string> breaches;
    };
    const std::string OnlyRead =
        " is only read, or assigned under a condition, by the reset its .cpp registers: assign it there whenever it runs";
    const std::vector<Case> cases{
        {"a non-const variable of an anonymous namespace", "A.cpp",
         "namespace {\nint Calls = 0;\nconst int Limit = 3;\n}\nvoid Count() { ++Calls; }\n",
         {"A.cpp:2: Calls is not reset by the reset its .cpp registers"}},
        {"a static variable at namespace scope", "A.cpp",
         "namespace Outer {\nstatic std::map<int, int> Cache;\n}\n",
         {"A.cpp:2: Cache is not reset by the reset its .cpp registers"}},
        {"a header's variable defined in its .cpp, and a class's static member", "A.cpp",
         "int16_t Flag = 0;\nstd::string Form::Title;\nKV_REGISTER_STATE_RESET([] { Flag = 0; });\n",
         {"A.cpp:2: Title is not reset by the reset its .cpp registers"}},
        {"a function-local static", "A.cpp",
         "int Next() {\n    static int next = 0;\n    static const int first = 1;\n    return first + next++;\n}\n",
         {"A.cpp:2: next is a function-local static: make it a variable its module's reset assigns"}},
        {"a static inside a lambda at namespace scope", "A.cpp",
         "const auto Next = [] {\n    static thread_local int n;\n    return n++;\n};\n",
         {"A.cpp:2: n is a function-local static: make it a variable its module's reset assigns"}},
        {"a static at namespace scope of a header", "A.h",
         "#pragma once\nnamespace A {\nstatic int Copies = 0;\nstatic const int Limit = 2;\n}\n",
         {"A.h:3: Copies is static in a header, a copy in every .cpp: declare it extern"}},
        {"a reset that only reads its variable", "A.cpp",
         "namespace {\nstd::vector<int> Seen;\nint Last = 0;\n"
         "void ResetA() { if (!Seen.empty()) Log(Seen.size()); Last = Seen.size(); }\n}\n"
         "KV_REGISTER_STATE_RESET(ResetA);\n",
         {"A.cpp:2: Seen" + OnlyRead}},
        {"a hook its module does not reset", "A.cpp",
         "namespace {\nstd::function<void()> Opener;\n}\nKV_REGISTER_STATE_RESET([] { if (Opener) Opener(); });\n",
         {"A.cpp:2: Opener" + OnlyRead}},
        {"a reset under a condition, in a handler or after a return; a block or a try runs", "A.cpp",
         "namespace {\nint Calls = 0;\nint Last = 0;\nint Seen = 0;\nint Kept = 0, Both = 0;\n"
         "void Clear() { Seen = 0; }\n}\nKV_REGISTER_STATE_RESET([] {\n    if (Calls > 3) Calls = 0; else Both = 0;\n"
         "    try { Kept = 0; } catch (...) { Last = 0; }\n    { Both = 1; }\n    return;\n    Clear();\n});\n",
         {"A.cpp:2: Calls" + OnlyRead, "A.cpp:3: Last" + OnlyRead, "A.cpp:4: Seen" + OnlyRead}},
        {"a reset after a guard that may leave first, and one that assigns one member of a struct", "A.cpp",
         "namespace {\nbool Open = false;\nPort Link;\nint Sure = 0;\n}\n"
         "KV_REGISTER_STATE_RESET([] {\n    Sure = 0;\n    Link.port = 0;\n    while (Sure) throw 1;\n    Open = false;\n});\n",
         {"A.cpp:2: Open" + OnlyRead,
          "A.cpp:3: Link has only a member assigned by the reset its .cpp registers: assign it whole, or register its "
          "start value"}},
        {"a function of the reset's name written for another class", "A.cpp",
         "namespace {\nint Calls = 0;\nint Seen = 0;\n}\nvoid Form::Reset() { Seen = 0; }\n"
         "void Other::Reset() { Calls = 0; }\nKV_REGISTER_STATE_RESET(Form::Reset);\n",
         {"A.cpp:2: Calls is not reset by the reset its .cpp registers"}},
        {"a function of the reset's name in another class's body", "A.cpp",
         "namespace {\nint Calls = 0;\nint Seen = 0;\n}\nstruct Other {\n    void Reset() { Calls = 0; }\n};\n"
         "namespace Form {\nvoid Reset() { Seen = 0; }\n}\nKV_REGISTER_STATE_RESET(Form::Reset);\n",
         {"A.cpp:2: Calls is not reset by the reset its .cpp registers"}},
        {"a reset registered without its scope, and another class's function of its name", "A.cpp",
         "namespace {\nint Calls = 0;\nint Seen = 0;\nvoid Reset() { Seen = 0; }\n}\n"
         "void Other::Reset() { Calls = 0; }\nKV_REGISTER_STATE_RESET(Reset);\n",
         {"A.cpp:2: Calls is not reset by the reset its .cpp registers"}},
        {"a call without its scope of a function that another class has too", "A.cpp",
         "namespace {\nint Calls = 0;\nint Seen = 0;\nvoid Clear() { Seen = 0; }\n}\n"
         "struct Other {\n    void Clear() { Calls = 0; }\n};\nKV_REGISTER_STATE_RESET([] { Clear(); });\n",
         {"A.cpp:2: Calls is not reset by the reset its .cpp registers"}},
        {"a call without its scope from a namespace, of another namespace's function", "A.cpp",
         "namespace {\nint Calls = 0;\nint Seen = 0;\n}\nnamespace A {\nvoid Clear() { Calls = 0; }\n}\n"
         "namespace B {\nvoid Clear() { Seen = 0; }\nvoid Reset() { Clear(); }\n}\nKV_REGISTER_STATE_RESET(B::Reset);\n",
         {"A.cpp:2: Calls is not reset by the reset its .cpp registers"}},
        {"a call on an object, of a free function's name", "A.cpp",
         "namespace {\nint Calls = 0;\nPort Link;\nvoid Close() { Calls = 0; }\n}\n"
         "KV_REGISTER_STATE_RESET([] { Link = {}; Link.Close(); });\n",
         {"A.cpp:2: Calls is not reset by the reset its .cpp registers"}},
        {"a call with its scope, of a file-scope function of the name", "A.cpp",
         "namespace {\nint Calls = 0;\nint Seen = 0;\nvoid Clear() { Calls = 0; }\n}\n"
         "namespace Form {\nvoid Clear() { Seen = 0; }\n}\nKV_REGISTER_STATE_RESET([] { Form::Clear(); });\n",
         {"A.cpp:2: Calls is not reset by the reset its .cpp registers"}},
        {"a reset that only reads through begin and end", "A.cpp",
         "namespace {\nstd::vector<int> Seen;\nint Last = 0;\n}\n"
         "KV_REGISTER_STATE_RESET([] { Last = *Seen.begin(); Log(Seen.rbegin(), Seen.end()); });\n",
         {"A.cpp:2: Seen" + OnlyRead}},
        {"a reset that assigns a local of the same name", "A.cpp",
         "namespace {\nint Calls = 0;\nstd::vector<int> Seen;\n}\n"
         "KV_REGISTER_STATE_RESET([] {\n    int Calls = 1;\n    Calls = 0;\n    std::vector<int> Seen(3);\n    Seen.clear();\n});\n",
         {"A.cpp:2: Calls" + OnlyRead, "A.cpp:3: Seen" + OnlyRead}},
        {"a reset registered where the preprocessor leaves it out", "A.cpp",
         "namespace {\nint Calls = 0;\n}\n#if 0\nKV_REGISTER_STATE_RESET([] { Calls = 0; });\n#  if 1\n#  endif\n"
         "#else\nint Other = 0;\n#endif\n",
         {"A.cpp:2: Calls is not reset by the reset its .cpp registers",
          "A.cpp:9: Other is not reset by the reset its .cpp registers"}},
        {"a start value registered for one variable of two", "A.cpp",
         "namespace {\nstd::vector<int> Seen;\nint Count = 0;\n}\nKV_REGISTER_START_VALUE(Seen, {});\n",
         {"A.cpp:3: Count is not reset by the reset its .cpp registers"}},
        {"a marker without its reason", "A.cpp",
         "// kept across resets:\nstd::vector<int> Registered;\n",
         {"A.cpp:2: Registered is not reset by the reset its .cpp registers"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Breaches(c.file, c.text, c.text), c.breaches) << c.what;

    // What a reset may do to put its variables back, and what is not state.
    const std::string sound = R"(#include "A.h"
namespace {
std::array<int, 4> Flags{};
std::vector<int> Seen, Queue;
std::unique_ptr<Store> Images;
int Count = 0, Last = 0;
struct Links { std::function<void()> open; };
Links TheLinks;
int& Alias = Count;
constexpr int Limit = 3;
const std::map<int, int> Names{{1, 2}};
// kept across resets: the registrations themselves, filled before main
std::vector<int> Registrations;
std::array<int, 2> Pair{};
void Clear() { Seen.clear(); std::fill(Queue.begin(), Queue.end(), 0); std::fill(std::begin(Pair), std::end(Pair), 0); }
}  // namespace
int Helper() { static const std::regex r("x"); return Count; }
KV_REGISTER_STATE_RESET([] { Flags.fill(0); Clear(); Images = std::make_unique<Store>(); Count = Last = 0; });
KV_REGISTER_WIRING_RESET([] { TheLinks = {}; });
)";
    EXPECT_EQ(Found(sound, false), (std::vector<std::string>{"Flags", "Seen", "Queue", "Images", "Count", "Last",
                                                             "TheLinks", "Registrations", "Pair"}));
    EXPECT_EQ(Breaches("A.cpp", sound, sound), std::vector<std::string>{});

    // What a call reaches: a function of the caller's own class or namespace,
    // or of one around it, by its name alone; another's by its scope; a member
    // function through an object.
    const std::string reached = R"(namespace {
int Calls = 0, Seen = 0, Last = 0, Kept = 0, Rows = 0;
void ClearRows() { Rows = 0; }
}  // namespace
namespace Engine {
namespace {
void Fill() { Seen = 0; ClearRows(); }
}  // namespace
struct Store {
    void Empty() { Kept = 0; }
};
void Form::Reset() { Clear(); Fill(); Other::Count(); store.Empty(); }
void Form::Clear() { Calls = 0; }
}  // namespace Engine
namespace Other {
void Count() { Last = 0; }
}  // namespace Other
KV_REGISTER_STATE_RESET(Engine::Form::Reset);
)";
    EXPECT_EQ(Breaches("A.cpp", reached, reached), std::vector<std::string>{});
}

TEST(StateResetRule, EveryVariableIsResetByItsModule) {
    const fs::path src = fs::path(KV_SOURCE_DIR) / "src";
    std::vector<std::string> breaches;
    std::set<std::string> seen;
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const std::string text = Read(e.path());
        const std::vector<std::string> names = Found(text, ext == ".h");
        if (names.empty()) continue;
        seen.insert(names.begin(), names.end());
        fs::path source = e.path();
        source.replace_extension(".cpp");
        const std::string shown = fs::relative(e.path(), KV_SOURCE_DIR).string();
        if (!fs::exists(source)) {
            breaches.push_back(shown + ": has state but no .cpp to define and reset it");
            continue;
        }
        for (const std::string& b : Breaches(shown, text, ext == ".h" ? Read(source) : text)) breaches.push_back(b);
    }
    // The scan reads the program's state at all: the engine's, the registry's,
    // a class's own and a .cpp's own.
    for (const char* known : {"CurrentDevice", "Devices", "RelayCheckValues", "DevicesAddress", "States"})
        EXPECT_TRUE(seen.count(known)) << known;
    std::string shown;
    for (const std::string& b : breaches) shown += b + "\n";
    EXPECT_TRUE(breaches.empty()) << "register the reset in the module's .cpp (platform/StateRegistry.h):\n" << shown;
}

