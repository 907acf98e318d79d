// Reading the resets of the program's state from its source, as the state
// rules of tests/structure do: the resets a .cpp registers, the functions of
// the file they call, what they assign, and the marker of a variable kept
// across resets.
#pragma once

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SourceText.h"

namespace StateResets {

using SourceText::Matching;
using SourceText::MatchingBrace;
using SourceText::Trimmed;

inline size_t SkipSpace(const std::string& s, size_t i) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    return i;
}

// Where the statement of a function body that starts at i ends (one past it):
// a block, a compound statement with what it governs (an `if` with its
// `else`, a `do` with its `while`, a `try` with its handlers), or an
// expression up to its semicolon.
inline size_t StatementEnd(const std::string& s, size_t i) {
    static const std::regex headed(R"(^(if|while|for|switch|catch)\s*(constexpr\s*)?\()");
    static const std::regex bare(R"(^(else|do|try)\b)");
    auto startsWith = [&](size_t at, const char* word) {
        const std::string w(word);
        return s.compare(at, w.size(), w) == 0 && (at + w.size() >= s.size() || !std::isalnum(static_cast<unsigned char>(s[at + w.size()])));
    };
    i = SkipSpace(s, i);
    if (i >= s.size()) return s.size();
    if (s[i] == '{') return MatchingBrace(s, i) + 1;
    const std::string rest = s.substr(i, 24);
    std::smatch m;
    if (std::regex_search(rest, m, headed)) {
        const size_t open = s.find('(', i);
        const size_t after = StatementEnd(s, Matching(s, open, '(', ')') + 1);
        const size_t next = SkipSpace(s, after);
        if ((m[1] == "if" && startsWith(next, "else")) || (m[1] == "catch" && startsWith(next, "catch")))
            return m[1] == "if" ? StatementEnd(s, next + 4) : StatementEnd(s, next);
        return after;
    }
    if (std::regex_search(rest, m, bare)) {
        size_t after = StatementEnd(s, i + static_cast<size_t>(m.length()));
        if (m[1] == "do") {  // do ... while (...);
            const size_t open = s.find('(', after);
            return s.find(';', Matching(s, open, '(', ')')) + 1;
        }
        if (m[1] == "try")
            while (startsWith(SkipSpace(s, after), "catch")) after = StatementEnd(s, SkipSpace(s, after));
        return after;
    }
    for (int depth = 0; i < s.size(); ++i) {
        if (s[i] == '(' || s[i] == '{' || s[i] == '[') ++depth;
        if (s[i] == ')' || s[i] == '}' || s[i] == ']') --depth;
        if (depth < 0) return i;
        if (depth == 0 && s[i] == ';') return i + 1;
    }
    return s.size();
}

// The part of a function body (with its braces) that runs whenever it runs:
// its statements up to the first `return` or `throw`, without those under a
// condition (`if` and `else`, `switch`, `while`, `do`, a `try`'s handlers);
// a loop over a table stays, and a block or a `try` counts for what runs of
// it. A statement that may leave the function (a `return` or `throw` under a
// condition, in a loop or in a handler) ends it too: what follows runs only
// when the function did not leave, so after a guard such as `if (!open)
// return;` nothing counts. *left tells the caller that the body may leave.
inline std::string UnconditionalPart(const std::string& body, bool* left = nullptr) {
    static const std::regex conditional(R"(^(if|else|switch|while|do|catch)\b)");
    static const std::regex stop(R"(^(return|throw)\b)");
    static const std::regex attempt(R"(^try\b)");
    static const std::regex leaves(R"(\b(return|throw)\b)");
    static const std::regex loop(R"(^for\b)");
    std::string out = "{";
    bool leaving = false;
    const size_t end = body.empty() ? 0 : body.size() - 1;
    for (size_t i = SkipSpace(body, 1); i < end && !leaving; i = SkipSpace(body, i)) {
        const std::string rest = body.substr(i, 8);
        if (std::regex_search(rest, stop)) {
            leaving = true;
            break;
        }
        const size_t next = std::min(StatementEnd(body, i), end);
        const std::string statement = body.substr(i, next - i);
        if (body[i] == '{') {
            out += UnconditionalPart(statement, &leaving) + "\n";
        } else if (std::regex_search(rest, attempt)) {
            const size_t open = body.find('{', i);
            const size_t close = MatchingBrace(body, open);
            out += UnconditionalPart(body.substr(open, close - open + 1), &leaving) + "\n";
            leaving = leaving || std::regex_search(body.substr(close, next - close), leaves);  // a handler's
        } else if (std::regex_search(rest, conditional)) {
            leaving = std::regex_search(statement, leaves);
        } else {
            out += statement + "\n";
            leaving = std::regex_search(rest, loop) && std::regex_search(statement, leaves);
        }
        if (next <= i) break;
        i = next;
    }
    if (left) *left = *left || leaving;
    return out + "}";
}

// The named classes, structs and namespaces of code, as the spans of their
// braces (`namespace A::B {`: "B"); an anonymous namespace is none.
struct Scope {
    size_t open, close;
    std::string name;
};

inline std::vector<Scope> Scopes(const std::string& code) {
    static const std::regex head(R"(\b(?:namespace|class|struct)\s+((?:[A-Za-z_]\w*\s*::\s*)*[A-Za-z_]\w*)[^;{}()]*\{)");
    std::vector<Scope> out;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), head); it != std::sregex_iterator(); ++it) {
        const size_t open = static_cast<size_t>(it->position() + it->length() - 1);
        std::string name = (*it)[1].str();
        name = Trimmed(name.substr(name.rfind(':') == std::string::npos ? 0 : name.rfind(':') + 1));
        out.push_back(Scope{open, MatchingBrace(code, open), name});
    }
    return out;
}

// The innermost of scopes around position at ("" for none).
inline std::string EnclosingScope(const std::vector<Scope>& scopes, size_t at) {
    const Scope* inner = nullptr;
    for (const Scope& s : scopes)
        if (s.open < at && at < s.close && (!inner || s.open > inner->open)) inner = &s;
    return inner ? inner->name : std::string();
}

// The functions code defines, by their names: the class or namespace a
// definition is written with or in (`void Form::Reset() {`, and `void Reset()
// {` inside `class Form {` or `namespace Form {`: "Form"; none at file scope or
// in an anonymous namespace there), and the body.
struct Definition {
    std::string scope;
    std::string body;
};

inline std::multimap<std::string, Definition> Definitions(const std::string& code,
                                                          const std::vector<Scope>& scopes) {
    static const std::regex definition(R"(\b(?:([A-Za-z_]\w*)\s*::\s*)?([A-Za-z_]\w*)\s*\([^();{}]*\)\s*(const\s*)?\{)");
    std::multimap<std::string, Definition> out;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), definition); it != std::sregex_iterator(); ++it) {
        const size_t open = static_cast<size_t>(it->position() + it->length() - 1);
        const std::string scope = (*it)[1].matched ? (*it)[1].str() : EnclosingScope(scopes, static_cast<size_t>(it->position()));
        out.emplace((*it)[2].str(), Definition{scope, code.substr(open, MatchingBrace(code, open) - open + 1)});
    }
    return out;
}

// The bodies of the resets that code registers (of values and of hooks, and
// the assignment of each start value it registers), and of the functions of
// code they call (by name, followed by its arguments), near or far. A reset
// named with its class or namespace (`Form::Reset`), or without one where the
// registration stands (in `namespace Form {`, or at file scope), is that
// one's, not a function of the same name written with or in another (`void
// Other::Reset() {`, or in `class Other {`).
// With unconditional, only what runs whenever a reset runs: the unconditional
// part of each body, and of the functions that part calls.
inline std::vector<std::string> RegisteredResets(const std::string& code, bool unconditional = false) {
    static const std::regex registration(R"(KV_REGISTER_(STATE|WIRING)_RESET\s*\()");
    static const std::regex startValue(R"(KV_REGISTER_START_VALUE\s*\(\s*((\w+\s*::\s*)*\w+)\s*,)");
    static const std::regex identifier(R"((?:([A-Za-z_]\w*)\s*::\s*)?([A-Za-z_]\w*))");
    static const std::set<std::string> statements{"if", "for", "while", "switch", "catch", "return", "sizeof"};
    const std::vector<Scope> scopes = Scopes(code);
    const std::multimap<std::string, Definition> functions = Definitions(code, scopes);
    std::vector<std::string> pending;
    // A called function named without its scope may be any of that name; a
    // registered one is of the scope it is named with, or where it is named.
    auto bodiesOf = [&](const std::string& name, const std::string& scope, bool anyScope) {
        if (statements.count(name)) return;
        const auto [from, to] = functions.equal_range(name);
        for (auto it = from; it != to; ++it)
            if ((anyScope && scope.empty()) || it->second.scope.empty() || it->second.scope == scope)
                pending.push_back(unconditional ? UnconditionalPart(it->second.body) : it->second.body);
    };
    for (auto it = std::sregex_iterator(code.begin(), code.end(), registration); it != std::sregex_iterator(); ++it) {
        const size_t from = static_cast<size_t>(it->position() + it->length());
        const std::string argument = Trimmed(code.substr(from, code.find(';', from) - from));
        if (argument.rfind('[', 0) == 0) {  // a lambda
            const size_t open = code.find('{', from);
            const std::string body = code.substr(open, MatchingBrace(code, open) - open + 1);
            pending.push_back(unconditional ? UnconditionalPart(body) : body);
        } else {
            std::smatch m;
            const std::string name = std::regex_replace(argument.substr(0, argument.find(')')), std::regex(R"(\s+)"), "");
            if (std::regex_search(name, m, std::regex(R"((?:(\w+)::)?(\w+)$)")))
                bodiesOf(m[2].str(), m[1].matched ? m[1].str() : EnclosingScope(scopes, from), false);
        }
    }
    for (auto it = std::sregex_iterator(code.begin(), code.end(), startValue); it != std::sregex_iterator(); ++it)
        pending.push_back("{ " + (*it)[1].str() + " = 0; }");
    std::vector<std::string> bodies;
    std::set<std::string> followed;
    while (!pending.empty()) {
        bodies.push_back(pending.back());
        pending.pop_back();
        const std::string& body = bodies.back();
        for (auto it = std::sregex_iterator(body.begin(), body.end(), identifier); it != std::sregex_iterator(); ++it) {
            const size_t next = SkipSpace(body, static_cast<size_t>(it->position() + it->length()));
            if (next < body.size() && body[next] == '(' && followed.insert((*it)[1].str() + "::" + (*it)[2].str()).second)
                bodiesOf((*it)[2].str(), (*it)[1].str(), true);
        }
    }
    return bodies;
}

// The names body declares for itself (`int n = 0;`, `auto& d = ...`, `Row r{...}`,
// `T x(1)`): an identifier standing after a type, not after a keyword of a
// statement nor an operator.
inline std::set<std::string> LocalNames(const std::string& body) {
    static const std::regex identifier(R"([A-Za-z_]\w*)");
    static const std::set<std::string> keywords{"return", "delete", "throw", "else", "case", "goto", "new",
                                                "co_return", "co_await", "sizeof", "not", "and", "or", "do"};
    std::set<std::string> out;
    std::string previous;  // the identifier before this one
    size_t previousEnd = 0;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), identifier); it != std::sregex_iterator(); ++it) {
        const size_t at = static_cast<size_t>(it->position());
        const std::string between = body.substr(previousEnd, at - previousEnd);
        const std::string typeEnd = Trimmed(between);
        const bool afterType = !previous.empty() && !keywords.count(previous) && between.find("&&") == std::string::npos &&
                               between.find_first_not_of(" \t\r\n*&") == std::string::npos;
        const bool afterTemplate = !typeEnd.empty() && typeEnd[0] == '>' && typeEnd.find_first_not_of(">*& \t\r\n") == std::string::npos;
        const size_t next = SkipSpace(body, at + static_cast<size_t>(it->length()));
        const bool declares = next < body.size() && std::string("=;{(").find(body[next]) != std::string::npos &&
                              body.compare(next, 2, "==") != 0;
        if (declares && (afterType || afterTemplate))
            out.insert(it->str());
        previous = it->str();
        previousEnd = at + static_cast<size_t>(it->length());
    }
    return out;
}

// What a body writes of the identifiers it names: whole (assigns `x = `,
// `x[i] = `, `x += `, `++x`, changes through a member function that is not
// one that only reads: `x.clear()`, `x.fill(0)`, `x.reset()`, not
// `x.begin()`, or fills it from its first element on: `std::fill(x.begin(),
// x.end(), 0)`, `std::fill(std::begin(x), std::end(x), 0)`), or only in part
// (assigns or changes a member of it: `x.a = `, `x[i].a.clear()`, `p->a = `),
// which leaves the rest of it as it was.
struct Writes {
    std::set<std::string> whole;
    std::set<std::string> part;
};

inline Writes WritesOf(const std::string& body) {
    static const std::regex identifier(R"([A-Za-z_]\w*)");
    static const std::set<std::string> reads{"size",   "empty", "count",   "find",  "contains", "length",
                                             "c_str",  "get",   "value",   "front", "back",     "cbegin",
                                             "cend",   "at",    "isEmpty", "str",   "load",     "has_value",
                                             "toStdString", "begin", "end", "rbegin", "rend", "crbegin", "crend"};
    Writes out;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), identifier); it != std::sregex_iterator(); ++it) {
        const size_t at = static_cast<size_t>(it->position());
        const std::string before = Trimmed(body.substr(at >= 2 ? at - 2 : 0, at >= 2 ? 2 : at));
        if (!before.empty() && (before.back() == '.' || before == "->")) continue;  // a member of another
        bool write = before == "++" || before == "--";
        bool member = false;  // the write reaches a member of it, not it
        size_t i = SkipSpace(body, at + static_cast<size_t>(it->length()));
        if (body.compare(i, 2, "::") == 0) continue;  // a qualifier
        for (;;) {
            if (i < body.size() && body[i] == '[') {
                i = SkipSpace(body, Matching(body, i, '[', ']') + 1);
            } else if (i < body.size() && (body[i] == '.' || body.compare(i, 2, "->") == 0)) {
                i = SkipSpace(body, i + (body[i] == '.' ? 1 : 2));
                std::smatch m;
                const std::string rest = body.substr(i);
                if (!std::regex_search(rest, m, identifier, std::regex_constants::match_continuous)) break;
                i = SkipSpace(body, i + static_cast<size_t>(m.length()));
                if (i < body.size() && body[i] == '(') {
                    if (!reads.count(m.str())) write = true;
                    i = SkipSpace(body, Matching(body, i, '(', ')') + 1);
                } else {
                    member = true;
                }
            } else {
                break;
            }
        }
        static const std::regex assignment(R"(^(=[^=]|[-+*/%|&^]=|<<=|>>=|\+\+|--))");
        if (std::regex_search(body.substr(i, 3), assignment)) write = true;
        if (write) (member ? out.part : out.whole).insert(it->str());
    }
    // std::fill(x.begin(), x.end(), 0), std::fill(std::begin(x), ...): written
    // through its elements from the first on.
    static const std::regex filled(
        R"(\b(?:fill|fill_n|generate|generate_n|iota)\s*\(\s*(?:(\w+)\s*\.\s*begin|(?:std\s*::\s*)?begin\s*\(\s*(\w+))\b)");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), filled); it != std::sregex_iterator(); ++it)
        out.whole.insert((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
    // for (Entry& e : Table) e.fill(0): written through its elements.
    static const std::regex loop(R"(\bfor\s*\(([^;:()]*)&\s*\w+\s*:\s*(?:\w+::)*(\w+)\s*\))");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), loop); it != std::sregex_iterator(); ++it)
        if (!std::regex_search((*it)[1].str(), std::regex(R"(\bconst\b)"))) out.whole.insert((*it)[2].str());
    // What the body declares for itself hides the module's variable of that name.
    for (const std::string& local : LocalNames(body)) {
        out.whole.erase(local);
        out.part.erase(local);
    }
    for (const std::string& w : out.whole) out.part.erase(w);
    return out;
}

// The identifiers that body writes whole.
inline std::set<std::string> Written(const std::string& body) { return WritesOf(body).whole; }

// Whether the raw text's line (1-based) or the comment right above it carries
// the marker of a variable kept across resets, with its reason.
inline bool MarkedKeptAcrossResets(const std::string& raw, size_t line) {
    static const std::regex marker(R"(//\s*kept across resets:\s*\w+\s+\w+)");
    std::vector<std::string> lines;
    std::istringstream in(raw);
    for (std::string text; lines.size() < line && std::getline(in, text);) lines.push_back(text);
    if (lines.size() < line) return false;
    if (std::regex_search(lines[line - 1], marker)) return true;
    for (size_t n = line - 1; n-- > 0 && Trimmed(lines[n]).rfind("//", 0) == 0;)
        if (std::regex_search(lines[n], marker)) return true;
    return false;
}

}  // namespace StateResets
