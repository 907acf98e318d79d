// Rules of the source tree that hold for every change: outside the families (and
// the tests and the data) no code names a model code or lists variant codes,
// each folder of src/ includes only the folders it may meet, and a family is its own
// folder: the shared base includes none, no family includes another, the
// main window knows the families only through their registration, and no
// shared code chooses a family by its name. No variant's set-up is chosen by
// its name, and the families look up no control by its name, nor caption one
// by it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SourceText.h"
#include "registry/FamilyDescriptor.h"

namespace fs = std::filesystem;

namespace {

struct Literal {
    std::string file;
    int line;
    std::string text;
};

using SourceText::Read;

// The string literals of a C++ source, with their lines; comments and
// character literals are skipped.
std::vector<Literal> StringLiterals(const fs::path& p) {
    const std::string s = Read(p);
    std::vector<Literal> out;
    int line = 1;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n') ++i;
            --i;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            for (i += 2; i + 1 < s.size() && !(s[i] == '*' && s[i + 1] == '/'); ++i)
                if (s[i] == '\n') ++line;
            ++i;
        } else if (c == 'R' && i + 1 < s.size() && s[i + 1] == '"') {
            const size_t open = s.find('(', i);
            const std::string end = ")" + s.substr(i + 2, open - i - 2) + "\"";
            const size_t close = s.find(end, open);
            out.push_back({p.string(), line, s.substr(open + 1, close - open - 1)});
            for (size_t k = i; k < close; ++k)
                if (s[k] == '\n') ++line;
            i = close + end.size() - 1;
        } else if (c == '"' || c == '\'') {
            std::string text;
            for (++i; i < s.size() && s[i] != c; ++i) {
                if (s[i] == '\\') ++i;
                text += s[i];
            }
            if (c == '"') out.push_back({p.string(), line, text});
        }
    }
    return out;
}

std::vector<fs::path> Sources(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(e.path());
    }
    return files;
}

const fs::path Src = fs::path(KV_SOURCE_DIR) / "src";

// The folders of src/ and the folders each may include besides itself. The
// lower layers (platform, services, registry, engine) form one line; above the
// engine, the device logs, the graphs over them and the families over both
// make a second line, and the modem and cellular links stand beside all three:
// they know the engine, and the main window's wiring plugs them in. Any pair
// not listed never meets (the links and the logs, say).
const std::map<std::string, std::set<std::string>>& MayInclude() {
    static const std::map<std::string, std::set<std::string>> rules{
        {"platform", {}},
        {"services", {"platform"}},
        {"registry", {"platform", "services"}},
        {"engine", {"platform", "services", "registry"}},
        {"logs", {"platform", "services", "registry", "engine"}},
        {"graphs", {"platform", "services", "registry", "engine", "logs"}},
        {"families", {"platform", "services", "registry", "engine", "logs", "graphs"}},
        {"links", {"platform", "services", "registry", "engine"}},
        {"app", {"platform", "services", "registry", "engine", "logs", "graphs", "families", "links"}},
    };
    return rules;
}

// The quoted targets of a source's #include lines.
std::vector<std::string> Includes(const fs::path& file) {
    std::vector<std::string> out;
    std::istringstream lines(Read(file));
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("#include \"", 0) == 0) out.push_back(line.substr(10, line.find('"', 10) - 10));
    return out;
}

std::string Shown(const fs::path& file) { return fs::relative(file, KV_SOURCE_DIR).string(); }

const fs::path Families = Src / "families";

}  // namespace

TEST(SourceRules, NoModelCodeOutsideTheFamilies) {
    std::set<std::string> codes;
    for (const Registry::FamilyDescriptor* f : Registry::Families())
        for (const Registry::FamilyModel& m : f->Models) codes.insert(m.Code);
    ASSERT_GE(codes.size(), 19u) << "every family registered";
    std::vector<std::string> found;
    for (const fs::path& file : Sources(Src)) {
        if (fs::relative(file, Src).begin()->string() == "families") continue;
        for (const Literal& l : StringLiterals(file))
            for (const std::string& code : codes) {
                // The code itself, or the start of one ("QMA2" for the analyzers).
                const bool names = l.text.find(code) != std::string::npos;
                const bool starts = l.text.size() >= 4 && code.rfind(l.text, 0) == 0;
                if (names || starts) {
                    found.push_back(fs::relative(file, KV_SOURCE_DIR).string() + ":" + std::to_string(l.line) +
                                    " \"" + l.text + "\"");
                    break;
                }
            }
    }
    EXPECT_TRUE(found.empty()) << "ask the family descriptor instead:\n" << ::testing::PrintToString(found);
}

TEST(SourceRules, LayersIncludeOnlyWhatTheyMayMeet) {
    std::vector<std::string> found;
    for (const fs::path& file : Sources(Src)) {
        const std::string own = fs::relative(file, Src).begin()->string();
        const auto rule = MayInclude().find(own);
        if (rule == MayInclude().end()) {
            found.push_back(Shown(file) + ": a folder the layering does not name");
            continue;
        }
        for (const std::string& target : Includes(file)) {
            const size_t slash = target.find('/');
            if (slash == std::string::npos) continue;
            const std::string folder = target.substr(0, slash);
            if (folder != own && MayInclude().count(folder) && !rule->second.count(folder))
                found.push_back(Shown(file) + ": " + target);
        }
    }
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

TEST(SourceRules, EachFamilyIncludesOnlyItselfAndTheSharedBase) {
    std::vector<std::string> found;
    for (const fs::path& file : Sources(Families)) {
        const fs::path rel = fs::relative(file, Families);
        if (rel.begin() == rel.end() || std::next(rel.begin()) == rel.end()) continue;  // Families.cpp registers them all
        const std::string own = rel.begin()->string();
        for (const std::string& target : Includes(file)) {
            if (target.rfind("families/", 0) != 0) continue;
            const std::string folder = target.substr(9, target.find('/', 9) - 9);
            // The shared base includes no family; a family only itself and the
            // base: common, and the basic controllers' layer above it.
            const bool shared = own == "common" || own == "basic";
            const bool allowed = folder == own || (own != "common" && folder == "common") ||
                                 (!shared && folder == "basic");
            if (!allowed) found.push_back(Shown(file) + ": " + target);
        }
    }
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

TEST(SourceRules, TheMainWindowKnowsTheFamiliesOnlyByTheirRegistration) {
    std::vector<std::string> found;
    for (const fs::path& file : Sources(Src / "app"))
        for (const std::string& target : Includes(file))
            if (target.rfind("families/", 0) == 0 && target != "families/Families.h")
                found.push_back(Shown(file) + ": " + target);
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);

    // The one program-state reset asks every registered family for its reset.
    const std::string reset = Read(Src / "app" / "ProgramState.cpp");
    for (const Registry::FamilyDescriptor* f : Registry::Families()) {
        const std::regex word("\\b" + f->Name + "\\b");
        EXPECT_FALSE(std::regex_search(reset, word)) << f->Name;
        for (const Registry::FamilyModel& m : f->Models) EXPECT_EQ(reset.find(m.Code), std::string::npos) << m.Code;
    }
}

TEST(SourceRules, NoVariantCodeListOutsideTheFamilies) {
    // Two variant codes ("112", "910") within a few lines of each other: a list
    // or a chain of comparisons that belongs in a family's descriptor.
    const std::regex variant("[0-9]{3}");
    std::vector<std::string> found;
    for (const fs::path& file : Sources(Src)) {
        if (fs::relative(file, Src).begin()->string() == "families") continue;
        int last = -100;
        for (const Literal& l : StringLiterals(file)) {
            if (!std::regex_match(l.text, variant)) continue;
            if (l.line - last <= 3) found.push_back(Shown(file) + ":" + std::to_string(l.line) + " \"" + l.text + "\"");
            last = l.line;
        }
    }
    EXPECT_TRUE(found.empty()) << "the family's descriptor carries its variants:\n" << ::testing::PrintToString(found);
}

TEST(SourceRules, SharedCodeChoosesNoFamilyByItsName) {
    // Asking the registry for a family by a written name, or comparing a
    // descriptor's name with one, is a family's knowledge in the shared layers:
    // the device's descriptor answers instead.
    std::set<std::string> names;
    for (const Registry::FamilyDescriptor* f : Registry::Families()) names.insert(f->Name);
    const std::regex chooses(R"((FamilyNamed\s*\(\s*|Name\s*[!=]=\s*)\"([^\"]*)\")");
    std::vector<std::string> found;
    for (const fs::path& file : Sources(Src)) {
        const fs::path rel = fs::relative(file, Families);
        const bool ownFamily = rel.begin() != rel.end() && *rel.begin() != ".." && std::next(rel.begin()) != rel.end() &&
                               rel.begin()->string() != "common" && rel.begin()->string() != "basic";
        if (ownFamily) continue;
        std::string code = Read(file);
        code = std::regex_replace(code, std::regex(R"(//[^\n]*)"), "");
        for (std::sregex_iterator m(code.begin(), code.end(), chooses), end; m != end; ++m)
            if (names.count((*m)[2].str())) found.push_back(Shown(file) + ": " + m->str());
    }
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

namespace {

// What a variant's set-up name may stand next to: the start of a table row
// ("{" before it, "," after it). Anything else (==, a call, a list, "+") uses
// the name to choose code.
bool StandsAsRowName(const std::string& source, size_t at, size_t length) {
    size_t before = at;
    while (before > 0 && std::isspace(static_cast<unsigned char>(source[before - 1]))) --before;
    size_t after = at + length;
    while (after < source.size() && std::isspace(static_cast<unsigned char>(source[after]))) ++after;
    return before > 0 && source[before - 1] == '{' && after < source.size() && source[after] == ',';
}

}  // namespace

// A model variant's set-up is chosen by a lookup in its family's table: its name
// ("Init_PH640_112") is the name of the table row and nothing else, so it stands
// in the sources once, whole, as the first cell of that row, and never as a
// prefix, in a comparison or in a list of names.
TEST(SourceRules, VariantSetUpNamesOnlyNameTheirTableRows) {
    std::map<std::string, int> seen;
    std::vector<std::string> found;
    for (const fs::path& file : Sources(Src)) {
        const std::string source = Read(file);
        const std::string where = fs::relative(file, KV_SOURCE_DIR).string();
        for (const Literal& l : StringLiterals(file)) {
            if (l.text.rfind("Init_", 0) != 0) continue;
            const std::string quoted = "\"" + l.text + "\"";
            size_t lineStart = 0;
            for (int n = 1; n < l.line; ++n) lineStart = source.find('\n', lineStart) + 1;
            const size_t at = source.find(quoted, lineStart);
            const bool whole = l.text.find_last_of('_') > 5 && l.text.back() != '_';
            if (!whole || !StandsAsRowName(source, at, quoted.size()) || ++seen[l.text] > 1)
                found.push_back(where + ":" + std::to_string(l.line) + " \"" + l.text + "\"");
        }
    }
    EXPECT_TRUE(found.empty()) << "choose a variant by its table row, not by its name:\n"
                               << ::testing::PrintToString(found);
}

// The families' windows keep their controls where they build them (control
// arrays, maps made when a page is built): none is looked up by its object
// name, where a mistyped name would find nothing without a word.
TEST(SourceRules, NoControlLookedUpByNameInTheFamilies) {
    const std::regex byName(R"(findChild(?:ren)?\s*<[^>]*>\s*\(\s*([^)\s][^)]*)\))");
    std::vector<std::string> found;
    for (const fs::path& file : Sources(Src / "families")) {
        std::istringstream lines(Read(file));
        std::string line;
        for (int n = 1; std::getline(lines, line); ++n) {
            const std::string code = line.substr(0, line.find("//"));
            for (auto it = std::sregex_iterator(code.begin(), code.end(), byName); it != std::sregex_iterator(); ++it)
                if ((*it)[1].str().rfind("Qt::", 0) != 0)
                    found.push_back(fs::relative(file, KV_SOURCE_DIR).string() + ":" + std::to_string(n) + ": " + line);
        }
    }
    EXPECT_TRUE(found.empty()) << "keep the control where it is built:\n" << ::testing::PrintToString(found);
}

// Every caption is given where its control is made (the editors note it as
// they build the control): none is given to a control found by its name, by a
// statement that looks the control up and sets its text, or by a table that
// pairs a control's name with its text. A settings editor's tabs and command
// buttons take theirs from the frame that makes them (AddPage, AddCommands)
// and LoadCaptions: outside the frame no statement titles the editor's tab
// widget or captions one of its command buttons.
TEST(SourceRules, NoCaptionGivenByAControlsNameInTheFamilies) {
    const std::regex lookup(R"(\b(?:Control|NamedLabel|Named|findChild)\s*[<(])");
    const std::regex setter(R"(\b(?:setText|setTitle|setTabText|LanguageTexts)\s*\()");
    const std::regex pairedWithText(R"(\{\s*(?:EntryEditor::)?Named\s*\([^)]*\)\s*,)");
    const std::regex frameControl(R"(\b(?:SSTabDevice|CmdInstrumentID)\b)");
    const std::regex tabOrButtonCaption(R"(\b(?:setText|setTabText|addTab|insertTab)\s*\()");
    const fs::path frame = Src / "families" / "common" / "editor" / "SettingsEditorFrame.cpp";
    std::vector<std::string> found;
    for (const fs::path& file : Sources(Src / "families")) {
        const bool outsideTheFrame = !fs::equivalent(file, frame);
        std::istringstream lines(Read(file));
        std::string line, statement;
        int first = 1;
        for (int n = 1; std::getline(lines, line); ++n) {
            const std::string code = line.substr(0, line.find("//"));
            if (std::regex_search(code, pairedWithText))
                found.push_back(Shown(file) + ":" + std::to_string(n) + ": " + line);
            if (statement.find_first_not_of(" \t\n") == std::string::npos) first = n;
            statement += code + "\n";
            for (size_t end; (end = statement.find(';')) != std::string::npos; first = n) {
                const std::string one = statement.substr(0, end);
                if ((std::regex_search(one, lookup) && std::regex_search(one, setter)) ||
                    (outsideTheFrame && std::regex_search(one, frameControl) &&
                     std::regex_search(one, tabOrButtonCaption)))
                    found.push_back(Shown(file) + ":" + std::to_string(first) + ": " + one);
                statement.erase(0, end + 1);
            }
        }
    }
    EXPECT_TRUE(found.empty()) << "give the caption where the control is made:\n" << ::testing::PrintToString(found);
}

namespace {

// The catch blocks of a source that neither give the reason they swallow the
// failure for (a comment from the catch to its closing brace), nor trace it
// (Trace::GaveUp, whose text names the step given up), nor throw: their lines.
std::vector<size_t> CatchBlocksWithoutReason(const std::string& text) {
    std::set<size_t> comments;
    const std::string code = SourceText::Code(text, &comments);
    static const std::regex catchHead(R"(\bcatch\s*\()");
    static const std::regex throws(R"(\bthrow\b)");
    std::vector<size_t> found;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), catchHead); it != std::sregex_iterator(); ++it) {
        const size_t at = static_cast<size_t>(it->position());
        const size_t paren = SourceText::Matching(code, at + static_cast<size_t>(it->length()) - 1, '(', ')');
        const size_t open = code.find('{', paren);
        if (open == std::string::npos) continue;
        const size_t close = SourceText::MatchingBrace(code, open);
        const std::string body = code.substr(open, close - open + 1);
        const size_t first = SourceText::LineOf(code, at);
        const size_t last = SourceText::LineOf(code, close);
        const bool reason = comments.lower_bound(first) != comments.end() && *comments.lower_bound(first) <= last;
        if (!reason && body.find("Trace::GaveUp(") == std::string::npos && !std::regex_search(body, throws))
            found.push_back(first);
    }
    return found;
}

}  // namespace

// What the rule below reads as a catch block that says why it swallows.
TEST(SourceRules, CatchBlockReasonReadFromTheCode) {
    struct Case {
        const char* source;
        std::vector<size_t> flagged;
    };
    const Case cases[] = {
        {"try { f(); } catch (...) {}\n", {1}},
        {"try { f(); } catch (const std::exception&) {\n    return 0;\n}\n", {1}},
        {"try { f(); } catch (...) {\n    g(\"// not a comment\", '{');\n}\n", {1}},
        {"try { f(); } catch (...) {\n    if (a) { b(); }\n    return;\n}  \n// after the block\n", {1}},
        {"try {\n    f();  // before the catch\n} catch (...) {\n    return 0;\n}\n", {3}},
        {"try { f(); } catch (...) {\n    // the step runs again on the next tick\n}\n", {}},
        {"try { f(); } catch (...) { /* why */ }\n", {}},
        {"try { f(); } catch (...) {\n    Trace::GaveUp(\"reading the settings\");\n    return 0;\n}\n", {}},
        {"try { f(); } catch (const E& e) {\n    throw Other(e.what());\n}\n", {}},
        {"try { f(); } catch (...) {\n    Close();\n    throw;\n}\n", {}},
        {"auto s = R\"(catch (...) {})\";\nint catcher(int);\n", {}},
        {"try { f(); } catch (...) {\n    return 1;\n}\ntry { g(); } catch (...) {\n    // kept\n}\n", {1}},
    };
    for (const Case& c : cases) EXPECT_EQ(CatchBlocksWithoutReason(c.source), c.flagged) << c.source;
}

// A failure the program swallows says why where it does, in every layer: each
// catch block of the program gives its reason in a comment, or traces what it
// gave up for the field engineer's debug mode, or throws (the caller hears of
// it). An empty block, or one that quietly returns a value, does not pass.
TEST(SourceRules, EveryCatchBlockSaysWhyItSwallows) {
    std::vector<std::string> found;
    for (const fs::path& file : Sources(Src))
        for (size_t line : CatchBlocksWithoutReason(Read(file))) found.push_back(Shown(file) + ":" + std::to_string(line));
    EXPECT_TRUE(found.empty()) << "say in the catch block why the failure is swallowed, and trace it "
                                  "(Trace::GaveUp) where a field engineer would want to know:\n"
                               << ::testing::PrintToString(found);
}

namespace {

// Whether a returned expression is only the language text of the parameter,
// perhaps turned into another string type: nothing in it but the table (or
// the shared reader), the parameter, string conversions and brackets.
bool OnlyTheLanguageText(const std::string& expression, const std::string& parameter) {
    const std::regex read("\\bLanguageTexts?\\s*(\\(\\s*" + parameter + "\\s*\\)|\\[\\s*" + parameter + "\\s*\\])");
    if (!std::regex_search(expression, read)) return false;
    static const std::set<std::string> conversions{
        "LanguageTexts", "LanguageText", "Q", "S", "QString", "fromStdString", "fromUtf8", "fromLatin1",
        "fromLocal8Bit", "toStdString", "toUtf8", "constData", "std", "string", "string_view", "c_str", "data",
        "static_cast", "const", "char"};
    const std::regex word("[A-Za-z_][A-Za-z_0-9]*");
    for (std::sregex_iterator w(expression.begin(), expression.end(), word), end; w != end; ++w)
        if (w->str() != parameter && !conversions.count(w->str())) return false;
    return std::regex_replace(expression, word, "").find_first_not_of(" \t\r\n()[].:<>*&") == std::string::npos;
}

// The plain wrappers of the language-text table in one file: functions and
// lambdas of one parameter whose body only returns that parameter's text, and
// macros that expand to it. Each finding is "line: what was found".
std::vector<std::string> LanguageTextWrappers(const std::string& text) {
    std::vector<std::string> found;
    const std::string code = SourceText::Code(text);
    const std::regex function(
        R"((?:\b[A-Za-z_]\w*|\[[^\]]*\])\s*\(\s*(?:const\s+)?[A-Za-z_][\w:]*\s*&?\s*([A-Za-z_]\w*)\s*\)\s*)"
        R"((?:const\s*)?(?:noexcept\s*)?)"
        R"((?:->\s*[^{};]+)?\{\s*return\s+([^;{}]*);\s*\})");
    for (std::sregex_iterator m(code.begin(), code.end(), function), end; m != end; ++m)
        if (OnlyTheLanguageText((*m)[2].str(), (*m)[1].str()))
            found.push_back(std::to_string(SourceText::LineOf(code, static_cast<size_t>(m->position()))) + ": " +
                            std::regex_replace(SourceText::Trimmed(m->str()), std::regex("\\s+"), " "));
    const std::regex macro(R"(^\s*#\s*define\s+\w+\s*\(\s*(\w+)\s*\)([^\n]*))");
    std::istringstream lines(text);
    std::string line;
    for (int n = 1; std::getline(lines, line); ++n) {
        std::smatch m;
        if (std::regex_search(line, m, macro) && OnlyTheLanguageText(m[2].str(), m[1].str()))
            found.push_back(std::to_string(n) + ": " + SourceText::Trimmed(line));
    }
    return found;
}

}  // namespace

// The windows read a language text as a QString through LanguageText(n) of
// services/LanguageText.h and the rest of the program reads LanguageTexts(n):
// a file of its own wrapper is one more way to the same text.
TEST(SourceRules, NoPrivateWrapperOfTheLanguageTexts) {
    // The rule finds the wrappers it is written for, and not what does more.
    const struct {
        const char* source;
        bool wrapper;
    } cases[] = {
        {"QString Text(int n) { return QString::fromStdString(LanguageTexts(n)); }", true},
        {"QString Text(int n) { return Q(LanguageTexts(n)); }", true},
        {"std::string T(int n) { return LanguageTexts(n); }", true},
        {"inline const std::string& Text(int16_t number) { return LanguageTexts(number); }", true},
        {"auto text = [](int n) { return QString::fromStdString(LanguageTexts(n).c_str()); };", true},
        {"auto text = [](int n) -> QString { return Q(LanguageTexts[n]); };", true},
        {"QString Caption(const int n) const {\n    return QString(Q(LanguageTexts(n)));\n}", true},
        {"#define TXT(n) Q(LanguageTexts(n))", true},
        {"std::string Text(int n) { return LanguageText(n).toStdString(); }", true},
        {"QString Caption(int n) { return LanguageText(n); }", true},
        {"std::string Name(int entry) { return LanguageTexts(FirstName + entry); }", false},
        {"std::string Text(int n) { return LanguageTexts(n) + \" \"; }", false},
        {"std::string Text(int n) { return Table().LanguageTexts(n); }", false},
        {"std::string Text(int n) { return Ready() ? LanguageTexts(n) : std::string(); }", false},
        {"std::string Text(int n) { if (!Ready()) return {}; return LanguageTexts(n); }", false},
        {"// QString Text(int n) { return Q(LanguageTexts(n)); }", false},
        {"const char* Example = \"QString Text(int n) { return Q(LanguageTexts(n)); }\";", false},
    };
    for (const auto& c : cases) EXPECT_EQ(!LanguageTextWrappers(c.source).empty(), c.wrapper) << c.source;

    std::vector<std::string> found;
    for (const fs::path& file : Sources(Src)) {
        if (fs::relative(file, Src) == fs::path("services") / "LanguageText.h") continue;
        for (const std::string& wrapper : LanguageTextWrappers(Read(file))) found.push_back(Shown(file) + ":" + wrapper);
    }
    EXPECT_TRUE(found.empty()) << "use LanguageText(n) (services/LanguageText.h) or LanguageTexts(n) instead:\n"
                               << ::testing::PrintToString(found);
}

namespace {

// Whether the word before `at` (spaces skipped) is the word.
bool WordBefore(const std::string& code, size_t at, const std::string& word) {
    const size_t end = code.find_last_not_of(" \t\r\n", at == 0 ? 0 : at - 1);
    if (end == std::string::npos || end + 1 < word.size()) return false;
    const size_t start = end + 1 - word.size();
    return code.compare(start, word.size(), word) == 0 &&
           (start == 0 || !(std::isalnum(static_cast<unsigned char>(code[start - 1])) || code[start - 1] == '_'));
}

// The bracket that the one at close closes; npos when none does.
size_t OpeningBracket(const std::string& code, size_t close) {
    int depth = 0;
    for (size_t i = close + 1; i-- > 0;) {
        if (code[i] == ')') ++depth;
        else if (code[i] == '(' && --depth == 0) return i;
    }
    return std::string::npos;
}

// The lines of the co_awaits that do not stand alone as a statement (also the
// one an if, while or for runs), initialise a variable, take the right side of
// an assignment or follow co_return: within a condition, a ?: or an operand,
// the compiler the program is built with may destroy the awaited task before
// it resumes.
std::vector<size_t> AwaitsOutOfPlace(const std::string& text) {
    const std::string code = SourceText::Code(text);
    std::vector<size_t> found;
    const std::regex await(R"(\bco_await\b)");
    for (std::sregex_iterator m(code.begin(), code.end(), await), end; m != end; ++m) {
        const size_t at = static_cast<size_t>(m->position());
        const size_t before = at == 0 ? std::string::npos : code.find_last_not_of(" \t\r\n", at - 1);
        const char c = before == std::string::npos ? ';' : code[before];
        bool alone = c == ';' || c == '{' || c == '}' || WordBefore(code, at, "co_return") ||
                     WordBefore(code, at, "else");
        if (c == '=') alone = before == 0 || std::string("=!<>+-*/%&|^").find(code[before - 1]) == std::string::npos;
        if (c == ')') {
            const size_t open = OpeningBracket(code, before);
            alone = open != std::string::npos &&
                    (WordBefore(code, open, "if") || WordBefore(code, open, "while") || WordBefore(code, open, "for"));
        }
        if (!alone) found.push_back(SourceText::LineOf(code, at));
    }
    return found;
}

}  // namespace

// A dialogue's co_await stands where the compiler builds it right (see
// platform/Dialogue.h): alone, as an initialiser, as the right side of an
// assignment, never in a condition or an operand.
TEST(SourceRules, EveryAwaitStandsAlone) {
    const struct {
        const char* source;
        std::vector<size_t> flagged;
    } cases[] = {
        {"co_await Wait(5);\nconst bool within = co_await Look();\nx = co_await Read();\n", {}},
        {"if (ready) co_await Pause(5000);\nwhile (!done) co_await Look();\nelse co_await Look();\n", {}},
        {"for (bool w = true; w;) w = co_await Look();\nco_return co_await Read();\n", {}},
        {"if (co_await Hang()) Close();\n", {1}},
        {"while (co_await Within(false)) {\n}\n", {1}},
        {"switch (co_await Greet()) {}\nif ((co_await Read()).empty()) return;\n", {1, 2}},
        {"const int a = ok ? co_await Answer() : 0;\nif (!co_await Hang()) {}\nx == co_await Y();\n", {1, 2, 3}},
        {"// while (co_await Within(false))\nauto s = \"if (co_await X())\";\n", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(AwaitsOutOfPlace(c.source), c.flagged) << c.source;

    std::vector<std::string> found;
    for (const fs::path& file : Sources(Src))
        for (size_t line : AwaitsOutOfPlace(Read(file))) found.push_back(Shown(file) + ":" + std::to_string(line));
    EXPECT_TRUE(found.empty()) << "take the awaited result into a variable first:\n"
                               << ::testing::PrintToString(found);
}

namespace {

// The names a source gives its Qt timers (declared as QTimer or made by new
// QTimer).
std::set<std::string> TimerNames(const std::string& code) {
    std::set<std::string> names;
    const std::regex declared(R"(\bQTimer\s*\*?\s*([A-Za-z_]\w*)\s*[;={(])");
    const std::regex made(R"(\b([A-Za-z_]\w*)\s*=\s*new\s+QTimer\b)");
    for (const std::regex* r : {&declared, &made})
        for (std::sregex_iterator m(code.begin(), code.end(), *r), end; m != end; ++m) names.insert((*m)[1]);
    return names;
}

// What stands between the bracket at open and the one that closes it.
std::string Bracketed(const std::string& code, size_t open) {
    int depth = 0;
    for (size_t i = open; i < code.size(); ++i) {
        if (code[i] == '(') ++depth;
        else if (code[i] == ')' && --depth == 0) return code.substr(open + 1, i - open - 1);
    }
    return code.substr(open + 1);
}

// The lines of a source (with its header's declarations) where a Qt timer
// does not take its interval from the program's clock (Platform::TimerMs): a
// timer started without an interval or with one of its own, given one of its
// own, or fired once after one (0, one pass of the events, keeps no time).
// The timers named in `onTheWallClock` are left out.
std::vector<size_t> TimersOffTheProgramsClock(const std::string& text, const std::string& header = "",
                                              const std::set<std::string>& onTheWallClock = {}) {
    if (text.find("QTimer") == std::string::npos && header.find("QTimer") == std::string::npos) return {};
    const std::string code = SourceText::Code(text);
    std::set<std::string> timers = TimerNames(code);
    timers.merge(TimerNames(SourceText::Code(header)));
    for (const std::string& name : onTheWallClock) timers.erase(name);
    std::set<size_t> found;
    const std::regex call(R"(\b([A-Za-z_]\w*)\s*(?:->|\.)\s*(start|setInterval)\s*\()");
    for (std::sregex_iterator m(code.begin(), code.end(), call), end; m != end; ++m) {
        if (!timers.count((*m)[1])) continue;
        const size_t open = static_cast<size_t>(m->position() + m->length() - 1);
        if (Bracketed(code, open).find("TimerMs(") == std::string::npos) found.insert(SourceText::LineOf(code, open));
    }
    const std::regex once(R"(\bQTimer\s*::\s*singleShot\s*\()");
    for (std::sregex_iterator m(code.begin(), code.end(), once), end; m != end; ++m) {
        const size_t open = static_cast<size_t>(m->position() + m->length() - 1);
        const std::string args = Bracketed(code, open);
        const std::string first = args.substr(0, args.find(','));
        const bool now = std::regex_match(first, std::regex(R"(\s*0\s*)"));
        if (!now && first.find("TimerMs(") == std::string::npos) found.insert(SourceText::LineOf(code, open));
    }
    return {found.begin(), found.end()};
}

}  // namespace

// Every Qt timer of the program keeps the program's time: its interval comes
// from Platform::TimerMs, which a test's clock that runs faster than the wall
// clock scales (the tests on Qt's own timers). A timer with an interval of its
// own would run slow there against everything else.
TEST(SourceRules, EveryTimerTakesItsIntervalFromTheProgramsClock) {
    const struct {
        const char* source;
        const char* header;
        std::vector<size_t> flagged;
    } cases[] = {
        {"auto* t = new QTimer(this);\nt->start(Platform::TimerMs(20));\n", "", {}},
        {"timer_.setInterval(Platform::TimerMs(ms));\ntimer_.start(Platform::TimerMs(intervalMs_));\n",
         "QTimer timer_;\n", {}},
        {"QTimer wake;\nwake.start(20);\n", "", {2}},
        {"WaitTimer = new QTimer(this);\nWaitTimer->setInterval(400);\nWaitTimer->start();\n", "", {2, 3}},
        {"r.timer->start(ms);\n", "struct Root { QTimer* timer = nullptr; };\n", {1}},
        {"QTimer::singleShot(0, box, [] {});\nQTimer::singleShot(500, f);\n", "", {2}},
        {"QTimer::singleShot(Platform::TimerMs(hold), Qt::PreciseTimer, f);\n", "", {}},
        {"QElapsedTimer guard;\nguard.start();\nQProcess p;\np.start(program, args);\n", "", {}},
        {"// timer_->start(125);\nauto s = \"wake.start(5)\";\n", "QTimer* timer_;\n", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(TimersOffTheProgramsClock(c.source, c.header), c.flagged) << c.source;
    EXPECT_EQ(TimersOffTheProgramsClock("auto* limit = new QTimer(q);\nlimit->start(3000);\n", "", {"limit"}),
              std::vector<size_t>{});

    // The limit on the desktop's helper program (xdg-mime), which runs on the
    // wall clock.
    const std::map<std::string, std::set<std::string>> onTheWallClock{{"src/platform/Shell.cpp", {"limit"}}};
    std::vector<std::string> found;
    for (const fs::path& file : Sources(Src)) {
        fs::path header = file;
        header.replace_extension(".h");
        const bool source = file.extension() == ".cpp";
        const std::string declared = source && fs::exists(header) ? Read(header) : std::string();
        const auto wall = onTheWallClock.find(Shown(file));
        for (size_t line : TimersOffTheProgramsClock(Read(file), declared,
                                                     wall == onTheWallClock.end() ? std::set<std::string>{}
                                                                                  : wall->second))
            found.push_back(Shown(file) + ":" + std::to_string(line));
    }
    EXPECT_TRUE(found.empty()) << "give the timer its interval through Platform::TimerMs:\n"
                               << ::testing::PrintToString(found);
}
