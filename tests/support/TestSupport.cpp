/*
 * Builds the surroundings a test needs and takes them away again: constructors install a
 * substitute service, clock, variable or program folder, and destructors remove it. The test fills
 * answer queues beforehand, and each call takes one answer from the front. The folder, the
 * variable and the wall clock put back what they found, while the service fixtures leave no
 * service set, so two of the same kind must not be nested. The helpers before them run scripts and
 * edit zip archives on disk or in memory.
 */
#include "TestSupport.h"

#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/Database.h"
#include "platform/Ini.h"
#include "platform/ProgramFolder.h"

namespace fs = std::filesystem;

namespace TestSupport {

std::string BuiltProgramFolder() { return std::string(KV_TEST_PROGRAM_DIR) + "/"; }

std::string BuiltProgram(const std::string& name) { return std::string(KV_PROGRAM_DIR) + "/" + name; }

// The standard fixes this generator's sequence, so a seed gives the same bytes with any library.
// Each draw supplies one byte, its lowest.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(gen() & 0xff);
    return s;
}

// A trial import decides whether the script can run at all. After that, a script that fails still
// returns text, since its error output is merged into the result. The arguments reach the shell as
// they are, so the caller must quote them where needed.
std::optional<std::string> RunPython(const std::string& script, const std::string& args, const std::string& modules) {
    if (std::system(("/usr/bin/python3 -c 'import " + modules + "' >/dev/null 2>&1").c_str()) != 0) return std::nullopt;
    std::string name = (fs::temp_directory_path() / "kv41700-script-XXXXXX").string();
    // mkstemp creates the file and replaces the X's in place, so from here on the name is the real
    // path.
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return std::nullopt;
    ::close(fd);
    // The unnamed stream is destroyed at the end of the statement, so the script is wholly on disk
    // before Python opens it.
    std::ofstream(name, std::ios::binary | std::ios::trunc) << script;
    std::string out;
    if (FILE* p = ::popen(("/usr/bin/python3 " + name + " " + args + " 2>&1").c_str(), "r")) {
        char buf[4096];
        while (const size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        ::pclose(p);
    }
    fs::remove(name);
    return out;
}

std::string ReadZipPart(const std::string& path, const std::string& name) {
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, nullptr);
    if (!za) return {};
    std::string text;
    zip_stat_t st;
    if (zip_stat(za, name.c_str(), 0, &st) == 0)
        if (zip_file_t* f = zip_fopen(za, name.c_str(), 0)) {
            // Room is made for the declared size, then cut to what was really read. A failed read
            // returns -1, which the clamp turns into an empty text.
            text.resize(st.size);
            text.resize(static_cast<size_t>(std::max<zip_int64_t>(zip_fread(f, text.data(), st.size), 0)));
            zip_fclose(f);
        }
    zip_discard(za);
    return text;
}

// The source only refers to the caller's text and takes no copy. The archive is written by the
// zip_close at the end, so the text must stay unchanged until then.
bool WriteZipPart(const std::string& path, const std::string& name, const std::string& text, bool stored) {
    zip_t* za = zip_open(path.c_str(), 0, nullptr);
    if (!za) return false;
    zip_source_t* src = zip_source_buffer(za, text.data(), text.size(), 0);
    const zip_int64_t index = src ? zip_file_add(za, name.c_str(), src, ZIP_FL_OVERWRITE) : -1;
    // A successful add hands the source to the archive. Only after a failed one does it still
    // belong to this function.
    if (index < 0) zip_source_free(src);
    const bool ok = index >= 0 &&
                    (!stored || zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) == 0);
    if (!ok) {
        zip_discard(za);
        return false;
    }
    return zip_close(za) == 0;
}

// The deletion is only noted in the open archive; zip_close carries it out on disk.
bool RemoveZipPart(const std::string& path, const std::string& name) {
    zip_t* za = zip_open(path.c_str(), 0, nullptr);
    if (!za) return false;
    const zip_int64_t index = zip_name_locate(za, name.c_str(), 0);
    if (index < 0 || zip_delete(za, static_cast<zip_uint64_t>(index)) != 0) {
        zip_discard(za);
        return false;
    }
    return zip_close(za) == 0;
}

std::string WithDeclaredSize(std::string zip, const std::string& name, uint32_t size) {
    // The cast to an unsigned byte matters where char is signed: a byte of 0x80 or more would
    // otherwise extend its sign into the higher bits.
    auto u16 = [&](size_t at) { return size_t(uint8_t(zip[at])) | size_t(uint8_t(zip[at + 1])) << 8; };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<char>(v >> (8 * i));
    };
    // The four signature bytes can also turn up inside packed data, so the entry name behind the
    // 46-byte fixed header must match in full before anything is changed.
    for (auto cd = zip.find("PK\1\2"); cd != std::string::npos; cd = zip.find("PK\1\2", cd + 4)) {
        if (cd + 46 > zip.size() || zip.compare(cd + 46, u16(cd + 28), name) != 0) continue;
        put32(cd + 24, size);
        // The central header gives the local header's offset, and the size lies 22 bytes into
        // that: for an offset of 100, bytes 122 to 125 are overwritten.
        put32(u32(cd + 42) + 22, size);
        return zip;
    }
    throw std::invalid_argument("no entry " + name);
}

// The global program folder is switched last. If copying or making the database throws, no
// destructor runs, but the program still points at its earlier folder.
TempProgramFolder::TempProgramFolder(bool withDatabase) {
    std::string templ = (fs::temp_directory_path() / "kv41700-test-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = templ + "/";
    const fs::path built = BuiltProgramFolder();
    for (const auto& entry : fs::directory_iterator(built)) {
        const auto name = entry.path().filename().string();
        // The programs are copied only by the tests that run them (AddBuiltFile).
        if (name == "kv41700" || name == "Telvora" || name == "Network.mdb" || name == "kv41700.ini" ||
            name == "debug.log")
            continue;
        fs::copy(entry.path(), fs::path(path_) / name, fs::copy_options::recursive);
    }
    if (withDatabase) {
        std::ifstream in(built / "network.sql");
        std::stringstream sql;
        sql << in.rdbuf();
        Platform::Database::CreateOrUpgrade(File("Network.mdb"), sql.str());
    }
    previous_ = Platform::ProgramFolder();
    Platform::SetProgramFolder(path_);
    // Profiles cached from the previous folder must not answer for the new one.
    Platform::ForgetCachedProfiles();
}

TempProgramFolder::~TempProgramFolder() {
    Platform::SetProgramFolder(previous_);
    Platform::ForgetCachedProfiles();
    // With an error code the removal does not throw on a file system error, which a destructor
    // must not let out.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

// The name may contain subfolders, which are made when missing. The file is closed before the
// cache is dropped, so the next profile read finds the whole content.
void TempProgramFolder::WriteFile(const std::string& name, const std::string& content) const {
    fs::create_directories(fs::path(File(name)).parent_path());
    std::ofstream o(File(name), std::ios::binary | std::ios::trunc);
    o << content;
    o.close();
    Platform::ForgetCachedProfiles();
}

// A missing file reads as an empty text; Exists tells the two apart.
std::string TempProgramFolder::ReadFile(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void TempProgramFolder::AddBuiltFile(const std::string& name) const {
    fs::copy_file(BuiltProgram(name), File(name), fs::copy_options::overwrite_existing);
}

bool TempProgramFolder::Exists(const std::string& name) const { return fs::exists(File(name)); }

// Takes a folder with its content too, and a missing name is no error.
void TempProgramFolder::Remove(const std::string& name) const {
    std::error_code ec;
    fs::remove_all(File(name), ec);
    Platform::ForgetCachedProfiles();
}

// ------------------------------------------------------------------ environment

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    // The value is copied before setenv can invalidate the pointer. The flag separates a variable
    // that was set but empty from one that was not set, which the destructor must remove.
    if (const char* v = std::getenv(name)) {
        saved_ = v;
        had_ = true;
    }
    if (value) setenv(name, value, 1);
    else unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (had_) setenv(name_.c_str(), saved_.c_str(), 1);
    else unsetenv(name_.c_str());
}

// ------------------------------------------------------------------ message boxes

ScriptedMessageBoxes::ScriptedMessageBoxes() { Platform::SetMessageBoxService(this); }
ScriptedMessageBoxes::~ScriptedMessageBoxes() { Platform::SetMessageBoxService(nullptr); }

int ScriptedMessageBoxes::Show(const std::string& prompt, int style, const std::string& title) {
    shown.push_back({prompt, style, title});
    if (answers.empty()) return Platform::DefaultAnswer(style);
    int a = answers.front();
    answers.pop_front();
    return a;
}

// A queued empty optional cancels the box just as an empty queue does, so a test can script a
// cancel between two answers.
std::optional<std::string> ScriptedMessageBoxes::Input(const std::string& prompt, const std::string& title,
                                                       const std::string& proposed) {
    inputs.push_back({prompt, title, proposed});
    if (inputAnswers.empty()) return std::nullopt;
    std::optional<std::string> a = inputAnswers.front();
    inputAnswers.pop_front();
    return a;
}

// ------------------------------------------------------------------ common dialogs

ScriptedCommonDialogs::ScriptedCommonDialogs() { Platform::SetCommonDialogService(this); }
ScriptedCommonDialogs::~ScriptedCommonDialogs() { Platform::SetCommonDialogService(nullptr); }

std::optional<std::string> ScriptedCommonDialogs::GetOpenFileName(const Platform::FileDialogRequest& r) {
    requests.push_back(r);
    if (openAnswers.empty()) return std::nullopt;
    auto a = openAnswers.front();
    openAnswers.pop_front();
    return a;
}

std::optional<std::string> ScriptedCommonDialogs::GetSaveFileName(const Platform::FileDialogRequest& r) {
    requests.push_back(r);
    if (saveAnswers.empty()) return std::nullopt;
    auto a = saveAnswers.front();
    saveAnswers.pop_front();
    return a;
}

// The current printer changes only when the answer holds one. Unlike the file dialogs, this call
// leaves no entry in the requests.
bool ScriptedCommonDialogs::PrintSetup() {
    if (printSetupAnswers.empty()) return false;
    auto a = printSetupAnswers.front();
    printSetupAnswers.pop_front();
    if (!a) return false;
    currentPrinter = *a;
    return true;
}

// ------------------------------------------------------------------ shell

RecordingShell::RecordingShell() { Platform::SetShellService(this); }
RecordingShell::~RecordingShell() { Platform::SetShellService(nullptr); }

// The call is recorded even when the test has set it to fail.
bool RecordingShell::StartProgram(const std::string& program, const std::vector<std::string>& args) {
    started.push_back({program, args});
    return succeed;
}

bool RecordingShell::OpenUrl(const std::string& url) {
    opened.push_back(url);
    return succeed;
}

// The environment is read once, at the first call, so a later change has no effect in this
// process. Unset, non-numeric, zero and negative values all give 10.
int RealTimeScale() {
    static const int scale = [] {
        const char* chosen = std::getenv("KV41700_TIME_SCALE");
        const int n = chosen ? std::atoi(chosen) : 0;
        return n >= 1 ? n : 10;
    }();
    return scale;
}

ScopedWallClock::ScopedWallClock(Platform::ManualClock& manual, int scale)
    : manual_(manual),
      scale_(std::max(1, scale)),
      ticks_(manual.TickMs()),
      now_(manual.Now()),
      start_(std::chrono::steady_clock::now()) {
    Platform::SetClock(this);
    Platform::SetTimeScale(scale_);
}

// The manual clock takes over the time reached before it is installed again, so the program's time
// does not jump back to where this object began.
ScopedWallClock::~ScopedWallClock() {
    manual_.SetTicks(TickMs());
    manual_.SetNow(Now());
    Platform::SetClock(&manual_);
    Platform::SetTimeScale(1);
}

int64_t ScopedWallClock::Elapsed() const {
    const auto wall = std::chrono::steady_clock::now() - start_;
    // Scaling comes before the cut to whole milliseconds: half a millisecond at scale 10 counts as
    // 5, not 0.
    return std::chrono::duration_cast<std::chrono::milliseconds>(wall * scale_).count();
}

// A scratch manual clock, never installed, does the date arithmetic, carrying over midnight
// included.
Platform::LocalDateTime ScopedWallClock::Now() {
    Platform::ManualClock at;
    at.SetNow(now_);
    at.Advance(Elapsed());
    return at.Now();
}

}  // namespace TestSupport
