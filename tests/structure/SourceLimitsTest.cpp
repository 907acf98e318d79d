// The size a reader can hold at once: no source file of src/ is over 800 lines
// and no function body over 150, counted from the line of its opening brace to
// the line of its closing one. Function bodies are the brace blocks at
// namespace and class level that follow a parameter list (definitions,
// constructors with their initialisers, operators) or a lambda's capture (a
// lambda at namespace scope, given to a registration or standing in a table's
// rows or an initialiser's arguments); the brace initialisers of tables and
// variables around them are data, not functions, and are not measured.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "SourceText.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t MaxFileLines = 800;
constexpr size_t MaxFunctionLines = 150;

struct Body {
    std::string name;  // the function's name as written, "lambda" for a lambda
    size_t line;       // the line of its opening brace
    size_t lines;      // from its opening brace to its closing one
    bool operator==(const Body&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Body& b) {
    return out << b.name << "@" << b.line << ":" << b.lines;
}

// Whether the brackets of text are balanced.
bool Balanced(const std::string& text) {
    int depth = 0;
    for (char c : text) {
        if (c == '(' || c == '[') ++depth;
        if (c == ')' || c == ']') --depth;
    }
    return depth == 0;
}

// The name a function head defines: the (qualified) identifier before its
// parameter list, the one opened first at the outer level.
std::string NameOf(const std::string& head) {
    static const std::regex name(R"(((?:[A-Za-z_~][\w]*\s*::\s*)*(?:operator\s*[^\s(]+|~?[A-Za-z_]\w*))\s*$)");
    int depth = 0;
    for (size_t i = 0; i < head.size(); ++i) {
        if (head[i] == '<') ++depth;
        if (head[i] == '>') --depth;
        if (head[i] == '(' && depth <= 0) {
            std::smatch m;
            const std::string before = head.substr(0, i);
            if (std::regex_search(before, m, name)) return std::regex_replace(m[1].str(), std::regex(R"(\s+)"), "");
            break;
        }
    }
    return "?";
}

// Whether the text before a brace ends with a lambda's capture and head.
bool IsLambdaHead(const std::string& head) {
    static const std::regex lambda(
        R"((^|[=(,{]\s*)\[[^\[\]]*\]\s*(\([^()]*\))?\s*(mutable\s*)?(noexcept\s*)?(->[^{}]*)?$)");
    return std::regex_search(head, lambda);
}

// The lambdas inside data, code[from, to): the rows of a table, the arguments
// of a call. A lambda inside a lambda is part of the outer one's body.
void LambdasIn(const std::string& code, size_t from, size_t to, std::vector<Body>& out) {
    size_t start = from;
    for (size_t i = from; i < to; ++i) {
        const char c = code[i];
        if (c == ';' || c == '}') start = i + 1;
        if (c != '{') continue;
        if (IsLambdaHead(SourceText::Trimmed(code.substr(start, i - start)))) {
            const size_t close = SourceText::MatchingBrace(code, i);
            const size_t line = SourceText::LineOf(code, i);
            out.push_back({"lambda", line, SourceText::LineOf(code, close) - line + 1});
            i = close;
        }
        start = i + 1;
    }
}

// The function bodies of a source's code (as SourceText::Code gives it).
std::vector<Body> FunctionBodies(const std::string& code) {
    static const std::regex scope(R"((^|[^\w])(namespace\b|struct\b|class\b|union\b|enum\b|extern\s*"")[^(]*$)");
    std::vector<Body> out;
    size_t start = 0;  // where the head of the next declaration starts
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == ';' || c == '}') {
            start = i + 1;
            continue;
        }
        if (c != '{') continue;
        const std::string head = SourceText::Trimmed(code.substr(start, i - start));
        if (std::regex_search(head, scope) && head.find('=') == std::string::npos) {
            start = i + 1;  // a namespace or class body: its members are read one by one
            continue;
        }
        const size_t close = SourceText::MatchingBrace(code, i);
        const bool isLambda = IsLambdaHead(head);
        if (!isLambda && !Balanced(head)) {
            LambdasIn(code, i + 1, close, out);  // braces inside brackets: a default argument, an argument
            i = close;
            continue;
        }
        const size_t next = code.find_first_not_of(" \t\r\n", close + 1);
        const bool initialiser = next != std::string::npos && (code[next] == ',' || code[next] == '{');
        const bool isFunction = Balanced(head) && head.find('(') != std::string::npos && !initialiser;
        if (isLambda || isFunction) {
            const size_t line = SourceText::LineOf(code, i);
            out.push_back({isLambda ? "lambda" : NameOf(head), line, SourceText::LineOf(code, close) - line + 1});
        } else {
            LambdasIn(code, i + 1, close, out);  // a table's or a variable's initialiser
        }
        i = close;
        if (isFunction || (!initialiser && !isLambda)) start = close + 1;
    }
    return out;
}

// What is over the limits in one file, one line each.
std::vector<std::string> OverTheLimits(const std::string& shown, const std::string& text) {
    std::vector<std::string> out;
    const size_t lines = SourceText::LineOf(text, text.size()) - (!text.empty() && text.back() == '\n' ? 1 : 0);
    if (lines > MaxFileLines) out.push_back(shown + ": " + std::to_string(lines) + " lines");
    for (const Body& b : FunctionBodies(SourceText::Code(text)))
        if (b.lines > MaxFunctionLines)
            out.push_back(shown + ":" + std::to_string(b.line) + ": " + b.name + " is " + std::to_string(b.lines) +
                          " lines");
    return out;
}

std::string Lines(size_t n, const std::string& line) {
    std::string out;
    for (size_t k = 0; k < n; ++k) out += line + "\n";
    return out;
}

}  // namespace

// What the scan takes for a function body, and how long it says it is.
TEST(SourceLimits, MeasuresFunctionBodies) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<Body> bodies;
    };
    const std::vector<Case> cases{
        {"functions at namespace and class level, in nested namespaces",
         "namespace A { namespace {\nint F(int x) {\n    return x;\n}\n}\nstruct S : Base {\n    void G() const { }\n"
         "    int member = 0;\n};\n}\nvoid S::H()\n{\n}\n",
         {{"F", 2, 3}, {"G", 7, 1}, {"S::H", 12, 2}}},
        {"a constructor's initialisers in braces are not its body",
         "Form::Form(QWidget* parent) : Base{parent}, rows_{1, 2},\n    count_(0) {\n    Build();\n}\n",
         {{"Form::Form", 2, 3}}},
        {"tables and brace-initialised variables are data",
         "const std::array<Row, 2> Rows{{\n    {1, \"a\"},\n    {2, \"b\"},\n}};\nint Count{0};\n"
         "enum class Kind { A, B };\nconst std::map<int, int> M = {{1, 2}};\n",
         {}},
        {"braces in strings, characters and comments do not open or close a body",
         "void F() {\n    const char* s = \"}{\";\n    char c = '}';\n    // }\n    /* { */\n"
         "    auto r = R\"(})\";\n}\nvoid G() { }\n",
         {{"F", 1, 7}, {"G", 8, 1}}},
        {"lambdas at namespace scope and in a registration",
         "const auto Next = [] {\n    return 1;\n};\nKV_REGISTER_STATE_RESET([] {\n    Count = 0;\n});\n"
         "auto Add = [](int a, int b) -> int {\n    return a + b;\n};\n",
         {{"lambda", 1, 3}, {"lambda", 4, 3}, {"lambda", 7, 3}}},
        {"templates, operators, destructors and a lambda inside a body",
         "template <typename T>\nbool operator==(const T& a, const T& b) {\n    auto f = [&] { return a; };\n"
         "    return f() == b;\n}\nForm::~Form() { }\nvoid Fill(QStringList l = {}, int n = int{2}) {\n}\n"
         "int Table[] = {1, 2};\n",
         {{"operator==", 2, 4}, {"Form::~Form", 6, 1}, {"Fill", 7, 2}}},
        {"lambdas in a table's rows and in the arguments of an initialiser, not the lambdas inside them",
         "const std::vector<Row> Rows{\n    {1, [] {\n        return 1;\n    }},\n    {2, [](int a) -> int {\n"
         "        auto f = [a] { return a; };\n        return f();\n    }},\n};\n"
         "const auto Made = Make({\n    [](int a) {\n        return a;\n    },\n});\n",
         {{"lambda", 2, 3}, {"lambda", 5, 4}, {"lambda", 11, 3}}},
        {"a preprocessor line continued over lines",
         "#define REGISTER(x) \\\n    static int x() {\nvoid F() {\n}\n",
         {{"F", 3, 2}}},
    };
    for (const Case& c : cases) EXPECT_EQ(FunctionBodies(SourceText::Code(c.text)), c.bodies) << c.what;
}

// Each limit is a limit: one line under it passes, one line over fails.
TEST(SourceLimits, FailsOneLineOverEachLimit) {
    const std::string atLimit = "void Long() {\n" + Lines(MaxFunctionLines - 2, "    ++n;") + "}\n";
    const std::string overLimit = "void Long() {\n" + Lines(MaxFunctionLines - 1, "    ++n;") + "}\n";
    EXPECT_EQ(OverTheLimits("A.cpp", atLimit), std::vector<std::string>{});
    EXPECT_EQ(OverTheLimits("A.cpp", overLimit), std::vector<std::string>{"A.cpp:1: Long is 151 lines"});

    const std::string fullFile = Lines(MaxFileLines, "int x;");
    EXPECT_EQ(OverTheLimits("A.cpp", fullFile), std::vector<std::string>{});
    EXPECT_EQ(OverTheLimits("A.cpp", fullFile + "int y;"), std::vector<std::string>{"A.cpp: 801 lines"});
}

TEST(SourceLimits, NoFileOrFunctionOfTheProgramOverTheLimits) {
    const fs::path src = fs::path(KV_SOURCE_DIR) / "src";
    std::vector<std::string> over;
    size_t functions = 0;
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const std::string text = SourceText::Read(e.path());
        functions += FunctionBodies(SourceText::Code(text)).size();
        for (const std::string& o : OverTheLimits(fs::relative(e.path(), KV_SOURCE_DIR).string(), text))
            over.push_back(o);
    }
    // The scan read the program's functions at all.
    EXPECT_GT(functions, 1000u);
    std::string shown;
    for (const std::string& o : over) shown += o + "\n";
    EXPECT_TRUE(over.empty()) << "split these into pieces a reader can hold at once:\n" << shown;
}
