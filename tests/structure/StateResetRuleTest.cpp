// The rule of program state: a mutable variable that a header of src/ declares
// (at namespace scope, or a class's static member) is defined in the .cpp of
// the same name and reset by the reset that .cpp registers with
// KV_REGISTER_STATE_RESET: the registered function (or lambda) names it, itself
// or through functions of the same .cpp that it calls. Such a variable is
// declared `extern`: an `inline` one is defined wherever it is used, so its
// module's registration may not be linked in with it. Not state: constants,
// references to another's variable, and std::function hooks (wiring, which
// tests/support's ResetWiring puts back).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text without comments, preprocessor lines and the contents of string and
// character literals (raw ones too).
std::string Code(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n') ++i;
            out += '\n';
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            i = s.find("*/", i + 2);
            if (i == std::string::npos) break;
            ++i;
            out += ' ';
        } else if (c == '#' && (i == 0 || s[i - 1] == '\n')) {
            while (i < s.size() && s[i] != '\n') ++i;
            out += '\n';
        } else if (c == '"' && i > 0 && s[i - 1] == 'R') {  // R"delim( ... )delim"
            const size_t open = s.find('(', i);
            const std::string end = ")" + s.substr(i + 1, open - i - 1) + "\"";
            i = s.find(end, open) + end.size() - 1;
            out += "\"\"";
        } else if (c == '"' || c == '\'') {
            for (++i; i < s.size() && s[i] != c; ++i)
                if (s[i] == '\\') ++i;
            out += c;
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

size_t MatchingBrace(const std::string& code, size_t open) {
    int depth = 0;
    for (size_t i = open; i < code.size(); ++i) {
        if (code[i] == '{') ++depth;
        if (code[i] == '}' && --depth == 0) return i;
    }
    return code.size();
}

std::string Trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    const size_t e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

struct Statement {
    std::string text;
    bool inClass;
};

// The declarations of a header at namespace scope and in class bodies; the
// bodies of functions, enumerations and initialisers are not entered.
std::vector<Statement> Statements(const std::string& code) {
    static const std::regex scope(R"((^|[^\w])(namespace|struct|class|union)\b[^(]*$)");
    std::vector<Statement> out;
    std::vector<bool> classes;  // the open scopes: true for a class body
    size_t start = 0;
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
            i = MatchingBrace(code, i);
            const size_t next = code.find_first_not_of(" \t\r\n", i + 1);
            if (next == std::string::npos || (code[next] != ';' && code[next] != ',')) {
                out.push_back({Trimmed(code.substr(start, i + 1 - start)), !classes.empty() && classes.back()});
                start = i + 1;
            }
        } else if (c == '}') {
            if (!classes.empty()) classes.pop_back();
            start = i + 1;
        } else if (c == ';') {
            out.push_back({Trimmed(code.substr(start, i - start)), !classes.empty() && classes.back()});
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

struct Variable {
    std::string name;
    bool isInline;
};

// The mutable variables a declaration declares; none for a function, a
// constant, a reference, a hook or anything else.
std::vector<Variable> MutableVariables(const Statement& st) {
    static const std::regex lead(R"(^(\[\[[^\]]*\]\]\s*)?((extern|inline|static|thread_local)\s+)+)");
    static const std::regex identifier(R"([A-Za-z_]\w*)");
    std::smatch m;
    std::string s = st.text;
    if (!std::regex_search(s, m, lead)) return {};
    const std::string keywords = m.str();
    const bool isInline = keywords.find("inline") != std::string::npos;
    if (st.inClass ? keywords.find("static") == std::string::npos
                   : keywords.find("extern") == std::string::npos && !isInline)
        return {};
    s = s.substr(m.length());
    if (s.rfind("template", 0) == 0 || s.rfind("\"\"", 0) == 0) return {};
    // The type and first declarator, up to an initialiser.
    const size_t init = s.find_first_of("={");
    const std::string head = s.substr(0, init);
    if (std::regex_search(head, std::regex(R"(\b(const|constexpr|consteval|typedef|using|operator)\b)")) ||
        head.find("std::function") != std::string::npos)
        return {};
    int angle = 0;
    for (char c : head) {
        if (c == '<') ++angle;
        if (c == '>') --angle;
        if (c == '(' && angle == 0) return {};  // a function
    }
    std::vector<Variable> out;
    for (std::string piece : TopLevelPieces(s)) {
        piece = piece.substr(0, piece.find_first_of("={"));
        piece = Trimmed(piece.substr(0, piece.find('[')));
        std::string name;
        for (auto it = std::sregex_iterator(piece.begin(), piece.end(), identifier); it != std::sregex_iterator(); ++it)
            name = it->str();
        const size_t at = piece.rfind(name);
        const std::string before = Trimmed(piece.substr(0, at));
        if (name.empty() || (!before.empty() && before.back() == '&')) continue;  // a reference: another's state
        out.push_back({name, isInline});
    }
    return out;
}

// The bodies of the functions code defines, by their names.
std::multimap<std::string, std::string> Definitions(const std::string& code) {
    static const std::regex definition(R"(\b([A-Za-z_]\w*)\s*\([^();{}]*\)\s*(const\s*)?\{)");
    std::multimap<std::string, std::string> out;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), definition); it != std::sregex_iterator(); ++it) {
        const size_t open = static_cast<size_t>(it->position() + it->length() - 1);
        out.emplace((*it)[1].str(), code.substr(open, MatchingBrace(code, open) - open + 1));
    }
    return out;
}

// Every identifier the resets that code registers name, themselves or through
// the functions of code they call.
std::set<std::string> NamedByRegisteredResets(const std::string& code) {
    static const std::regex registration(R"(KV_REGISTER_STATE_RESET\s*\()");
    static const std::regex identifier(R"([A-Za-z_]\w*)");
    static const std::set<std::string> statements{"if", "for", "while", "switch", "catch", "return", "sizeof"};
    const std::multimap<std::string, std::string> functions = Definitions(code);
    auto bodiesOf = [&](const std::string& name, std::vector<std::string>& into) {
        if (statements.count(name)) return;
        const auto [from, to] = functions.equal_range(name);
        for (auto it = from; it != to; ++it) into.push_back(it->second);
    };
    std::vector<std::string> bodies;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), registration); it != std::sregex_iterator(); ++it) {
        const size_t from = static_cast<size_t>(it->position() + it->length());
        const std::string argument = Trimmed(code.substr(from, code.find(';', from) - from));
        if (argument.rfind('[', 0) == 0) {  // a lambda
            const size_t open = code.find('{', from);
            bodies.push_back(code.substr(open, MatchingBrace(code, open) - open + 1));
        } else {
            std::string name = argument.substr(0, argument.find(')'));
            const size_t colon = name.rfind(':');
            bodiesOf(Trimmed(colon == std::string::npos ? name : name.substr(colon + 1)), bodies);
        }
    }
    std::set<std::string> named;
    while (!bodies.empty()) {
        const std::string body = bodies.back();
        bodies.pop_back();
        for (auto it = std::sregex_iterator(body.begin(), body.end(), identifier); it != std::sregex_iterator(); ++it)
            if (named.insert(it->str()).second) bodiesOf(it->str(), bodies);
    }
    return named;
}

// What breaks the rule in a header and the .cpp of its name (empty text when
// there is none), one line each.
std::vector<std::string> Breaches(const std::string& shown, const std::string& header, const std::string& source) {
    std::vector<std::string> out;
    const std::set<std::string> reset = NamedByRegisteredResets(Code(source));
    for (const Statement& st : Statements(Code(header)))
        for (const Variable& v : MutableVariables(st)) {
            if (v.isInline)
                out.push_back(shown + ": " + v.name + " is inline: declare it extern and define it in the .cpp");
            else if (!reset.count(v.name))
                out.push_back(shown + ": " + v.name + " is not reset by the reset its .cpp registers");
        }
    return out;
}

// Every mutable variable the rule finds in a header.
std::vector<std::string> Found(const std::string& header) {
    std::vector<std::string> out;
    for (const Statement& st : Statements(Code(header)))
        for (const Variable& v : MutableVariables(st)) out.push_back(v.name);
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
extern std::function<void(int)> Hook;      // wiring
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
    EXPECT_EQ(Found(header),
              (std::vector<std::string>{"Counter", "Table", "Other", "Font", "Kept", "Addresses"}));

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
)";
    EXPECT_EQ(Breaches("Module.h", header, source),
              (std::vector<std::string>{"Module.h: Font is not reset by the reset its .cpp registers",
                                        "Module.h: Kept is inline: declare it extern and define it in the .cpp",
                                        "Module.h: Addresses is not reset by the reset its .cpp registers"}));
    EXPECT_EQ(Breaches("Module.h", header,
                       source + "KV_REGISTER_STATE_RESET([] { Font = {}; Form::Addresses.fill(0); });\n"),
              (std::vector<std::string>{"Module.h: Kept is inline: declare it extern and define it in the .cpp"}));
    // A reset that is defined but not registered resets nothing.
    std::string unregistered = source;
    unregistered.replace(unregistered.find("KV_REGISTER_STATE_RESET"), 23, "Unregistered");
    EXPECT_EQ(Breaches("Module.h", "extern int Counter;", unregistered),
              (std::vector<std::string>{"Module.h: Counter is not reset by the reset its .cpp registers"}));
}

TEST(StateResetRule, EveryHeaderVariableIsResetByItsModule) {
    const fs::path src = fs::path(KV_SOURCE_DIR) / "src";
    std::vector<std::string> breaches;
    std::set<std::string> seen;
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        if (!e.is_regular_file() || e.path().extension() != ".h") continue;
        const std::string header = Read(e.path());
        const std::vector<std::string> names = Found(header);
        if (names.empty()) continue;
        seen.insert(names.begin(), names.end());
        fs::path source = e.path();
        source.replace_extension(".cpp");
        const std::string shown = fs::relative(e.path(), KV_SOURCE_DIR).string();
        if (!fs::exists(source)) {
            breaches.push_back(shown + ": has state but no .cpp to define and reset it");
            continue;
        }
        for (const std::string& b : Breaches(shown, header, Read(source))) breaches.push_back(b);
    }
    // The scan reads the program's state at all: the engine's, the registry's and a class's own.
    for (const char* known : {"CurrentDevice", "Devices", "RelayCheckValues", "DevicesAddress"})
        EXPECT_TRUE(seen.count(known)) << known;
    EXPECT_TRUE(breaches.empty()) << "register the reset in the module's .cpp (platform/StateRegistry.h):\n"
                                  << ::testing::PrintToString(breaches);
}
