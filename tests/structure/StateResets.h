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
    bool isNamespace;
};

inline std::vector<Scope> Scopes(const std::string& code) {
    static const std::regex head(R"(\b(namespace|class|struct)\s+((?:[A-Za-z_]\w*\s*::\s*)*[A-Za-z_]\w*)[^;{}()]*\{)");
    std::vector<Scope> out;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), head); it != std::sregex_iterator(); ++it) {
        const size_t open = static_cast<size_t>(it->position() + it->length() - 1);
        std::string name = (*it)[2].str();
        name = Trimmed(name.substr(name.rfind(':') == std::string::npos ? 0 : name.rfind(':') + 1));
        out.push_back(Scope{open, MatchingBrace(code, open), name, (*it)[1] == "namespace"});
    }
    return out;
}

// The names of the scopes around position at, the outermost first (none at
// file scope; an anonymous namespace adds none).
inline std::vector<std::string> EnclosingScopes(const std::vector<Scope>& scopes, size_t at) {
    std::vector<const Scope*> around;
    for (const Scope& s : scopes)
        if (s.open < at && at < s.close) around.push_back(&s);
    std::sort(around.begin(), around.end(), [](const Scope* a, const Scope* b) { return a->open < b->open; });
    std::vector<std::string> out;
    for (const Scope* s : around) out.push_back(s->name);
    return out;
}

// The innermost of scopes around position at ("" for none).
inline std::string EnclosingScope(const std::vector<Scope>& scopes, size_t at) {
    const std::vector<std::string> around = EnclosingScopes(scopes, at);
    return around.empty() ? std::string() : around.back();
}

// The functions code defines, by their names: the class or namespace a
// definition is written with or in (`void Form::Reset() {`, and `void Reset()
// {` inside `class Form {` or `namespace Form {`: "Form"; none at file scope or
// in an anonymous namespace there), the scopes it stands in, outermost first
// (with the one it is written with last), whether it may be a member of a
// class (its scope is no namespace of code), and the body.
struct Definition {
    std::string scope;
    std::vector<std::string> scopes;
    bool member = false;
    std::string body;
};

inline std::multimap<std::string, Definition> Definitions(const std::string& code,
                                                          const std::vector<Scope>& scopes) {
    static const std::regex definition(R"(\b(?:([A-Za-z_]\w*)\s*::\s*)?([A-Za-z_]\w*)\s*\([^();{}]*\)\s*(const\s*)?\{)");
    std::set<std::string> namespaces;
    for (const Scope& s : scopes)
        if (s.isNamespace) namespaces.insert(s.name);
    std::multimap<std::string, Definition> out;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), definition); it != std::sregex_iterator(); ++it) {
        const size_t open = static_cast<size_t>(it->position() + it->length() - 1);
        std::vector<std::string> around = EnclosingScopes(scopes, static_cast<size_t>(it->position()));
        if ((*it)[1].matched) around.push_back((*it)[1].str());
        const std::string scope = around.empty() ? std::string() : around.back();
        const bool member = !scope.empty() && !namespaces.count(scope);
        out.emplace((*it)[2].str(), Definition{scope, around, member, code.substr(open, MatchingBrace(code, open) - open + 1)});
    }
    return out;
}

// Whether a function defined in the scopes `callee` is reached by its name
// alone from code standing in the scopes `caller`: it stands in the caller's
// own scope or one around it (file scope and an anonymous namespace included).
inline bool Reachable(const std::vector<std::string>& callee, const std::vector<std::string>& caller) {
    return callee.size() <= caller.size() && std::equal(callee.begin(), callee.end(), caller.begin());
}

// The bodies of the resets that code registers (of values and of hooks, and
// the assignment of each start value it registers), and of the functions of
// code they call (by name, followed by its arguments), near or far. A call
// reaches only what it can:
// - a call with its scope (`Form::Clear()`), or a reset registered with it
//   (`Form::Reset`), the functions written with or in that scope (`void
//   Form::Clear() {`, or in `class Form {` or `namespace Form {`);
// - a call without its scope (`Clear()`), or a reset registered without it,
//   the functions of that name in the scope the call stands in (the class or
//   namespace of the function that calls, or where the registration stands)
//   or a scope around it, file scope and an anonymous namespace included;
//   not one of another class or namespace;
// - a call on an object (`x.Clear()`, `p->Clear()`) the member functions of
//   that name of any class of the file, not a free function.
// With unconditional, only what runs whenever a reset runs: the unconditional
// part of each body, and of the functions that part calls.
inline std::vector<std::string> RegisteredResets(const std::string& code, bool unconditional = false) {
    static const std::regex registration(R"(KV_REGISTER_(STATE|WIRING)_RESET\s*\()");
    static const std::regex startValue(R"(KV_REGISTER_START_VALUE\s*\(\s*((\w+\s*::\s*)*\w+)\s*,)");
    static const std::regex identifier(R"((?:([A-Za-z_]\w*)\s*::\s*)?([A-Za-z_]\w*))");
    static const std::set<std::string> statements{"if", "for", "while", "switch", "catch", "return", "sizeof"};
    const std::vector<Scope> scopes = Scopes(code);
    const std::multimap<std::string, Definition> functions = Definitions(code, scopes);
    struct Pending {
        std::string body;
        std::vector<std::string> scopes;  // where the body stands
    };
    std::vector<Pending> pending;
    std::set<const Definition*> taken;
    enum class Call { Scoped, Unscoped, OnObject };
    auto bodiesOf = [&](const std::string& name, const std::string& qualifier, Call call,
                        const std::vector<std::string>& caller) {
        if (statements.count(name)) return;
        const auto [from, to] = functions.equal_range(name);
        for (auto it = from; it != to; ++it) {
            const Definition& d = it->second;
            const bool reached = call == Call::Scoped ? d.scope == qualifier
                                 : call == Call::OnObject ? d.member
                                                          : Reachable(d.scopes, caller);
            if (reached && taken.insert(&d).second)
                pending.push_back({unconditional ? UnconditionalPart(d.body) : d.body, d.scopes});
        }
    };
    for (auto it = std::sregex_iterator(code.begin(), code.end(), registration); it != std::sregex_iterator(); ++it) {
        const size_t from = static_cast<size_t>(it->position() + it->length());
        const std::string argument = Trimmed(code.substr(from, code.find(';', from) - from));
        const std::vector<std::string> where = EnclosingScopes(scopes, from);
        if (argument.rfind('[', 0) == 0) {  // a lambda
            const size_t open = code.find('{', from);
            const std::string body = code.substr(open, MatchingBrace(code, open) - open + 1);
            pending.push_back({unconditional ? UnconditionalPart(body) : body, where});
        } else {
            std::smatch m;
            const std::string name = std::regex_replace(argument.substr(0, argument.find(')')), std::regex(R"(\s+)"), "");
            if (std::regex_search(name, m, std::regex(R"((?:(\w+)::)?(\w+)$)")))
                bodiesOf(m[2].str(), m[1].str(), m[1].matched ? Call::Scoped : Call::Unscoped, where);
        }
    }
    for (auto it = std::sregex_iterator(code.begin(), code.end(), startValue); it != std::sregex_iterator(); ++it)
        pending.push_back({"{ " + (*it)[1].str() + " = 0; }", {}});
    std::vector<std::string> bodies;
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        bodies.push_back(next.body);
        const std::string& body = next.body;
        for (auto it = std::sregex_iterator(body.begin(), body.end(), identifier); it != std::sregex_iterator(); ++it) {
            const size_t at = static_cast<size_t>(it->position());
            const size_t after = SkipSpace(body, at + static_cast<size_t>(it->length()));
            if (after >= body.size() || body[after] != '(') continue;
            const std::string before = Trimmed(body.substr(at >= 2 ? at - 2 : 0, at >= 2 ? 2 : at));
            std::string qualifier = (*it)[1].str();
            Call call = (*it)[1].matched ? Call::Scoped : Call::Unscoped;
            if (!(*it)[1].matched && !before.empty() && (before.back() == '.' || before == "->")) call = Call::OnObject;
            if (!(*it)[1].matched && before == "::") {
                // The last of several scopes (`A::B::Clear()`): the one before the name.
                static const std::regex last(R"(([A-Za-z_]\w*)\s*::\s*$)");
                std::smatch m;
                const std::string head = body.substr(0, at);
                if (std::regex_search(head, m, last)) qualifier = m[1].str();
                call = Call::Scoped;
            }
            bodiesOf((*it)[2].str(), qualifier, call, next.scopes);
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
