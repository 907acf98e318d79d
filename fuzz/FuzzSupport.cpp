/*
 * Keeps one process-wide Run, filled by the set-up and used by the other helpers: the temporary
 * folder, the scripted message boxes and the current input's name. SetUpOnce must come before
 * Folder, WriteFile, ResetProgram and BoxesShown, which use the folder or boxes without a null
 * check. Input walks the fuzzer's bytes with one forward position, so the order of a harness's
 * reads decides what each byte means.
 */
#include "FuzzSupport.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "EngineReset.h"
#include "ProgramReset.h"
#include "TestSupport.h"
#include "families/Families.h"
#include "platform/Ini.h"

namespace Fuzz {
namespace {

struct Run {
    QApplication* app = nullptr;   // kept to the end: Qt's own statics go first
    std::string input;             // the name of the input run now
    std::unique_ptr<TestSupport::TempProgramFolder> folder;
    std::unique_ptr<TestSupport::ScriptedMessageBoxes> boxes;
};

Run& TheRun() {
    static Run run;
    return run;
}

void TearDown() {
    Run& run = TheRun();
    run.boxes.reset();
    run.folder.reset();   // removes the temporary folder
}

}  // namespace

void SetUpOnce() {
    Run& run = TheRun();
    // The folder doubles as the done flag: a later call returns here.
    if (run.folder) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QApplication refers to argc and argv for its whole life, so they cannot be plain locals.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    // A test program that replays the seeds has its own application.
    if (!QCoreApplication::instance()) run.app = new QApplication(argc, argv);
    run.folder = std::make_unique<TestSupport::TempProgramFolder>();
    run.boxes = std::make_unique<TestSupport::ScriptedMessageBoxes>();
    Families::RegisterAll();
    // Exit handlers run in reverse order, and Run was built by the TheRun call above, so TearDown
    // runs while Run still exists.
    std::atexit(TearDown);
}

const std::string& Folder() { return TheRun().folder->Path(); }

void ResetProgram(bool online) {
    if (online)
        TestSupport::ResetEngineState();
    else
        TestSupport::ResetProgram();
    TheRun().boxes->shown.clear();
    TheRun().boxes->answers.clear();
    Platform::ForgetCachedProfiles();
}

size_t BoxesShown() { return TheRun().boxes->shown.size(); }

std::string WriteFile(const std::string& name, std::string_view bytes) {
    const std::string path = Folder() + name;
    std::ofstream o(path, std::ios::binary | std::ios::trunc);
    o.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    o.close();
    // Otherwise a profile cached from an earlier file of this name could be read instead of these
    // bytes.
    Platform::ForgetCachedProfiles();
    return path;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void NameInput(const std::string& name) { TheRun().input = name; }

void Fail(const std::string& what) {
    if (!TheRun().input.empty()) std::fprintf(stderr, "\n*** the input: %s", TheRun().input.c_str());
    std::fprintf(stderr, "\n*** property failed: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

uint8_t Input::Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

// One byte decides: with count 11 a byte of 200 gives 2, and results above 255 cannot occur. A
// count of 0 consumes nothing.
size_t Input::Pick(size_t count) { return count == 0 ? 0 : Byte() % count; }

std::string Input::Text(size_t maxLength) {
    size_t n = std::min<size_t>(Byte() % (maxLength + 1), size_ - std::min(pos_, size_));
    std::string out(reinterpret_cast<const char*>(data_) + pos_, n);
    pos_ += n;
    return out;
}

std::string Input::Until(char end) {
    std::string out;
    while (pos_ < size_) {
        char c = static_cast<char>(data_[pos_++]);
        if (c == end) break;
        out += c;
    }
    return out;
}

std::string Input::Rest() {
    std::string out;
    if (pos_ < size_) out.assign(reinterpret_cast<const char*>(data_) + pos_, size_ - pos_);
    // Later reads find nothing: Byte gives 0 and Empty is true.
    pos_ = size_;
    return out;
}

}  // namespace Fuzz
