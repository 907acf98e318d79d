#pragma once
// Fixtures shared by the tests: a temporary program folder, scripted message
// boxes and common dialogs, a recording shell and a manual clock.
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/CommonDialog.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"

namespace TestSupport {

// The tests' program folder laid out by the build: the program's data files
// and those of the families only the tests register.
std::string BuiltProgramFolder();
// A program the build made (the supervisor, the modem detection tool), in the
// program's own folder.
std::string BuiltProgram(const std::string& name);

// n bytes of noise, the same for the same seed: a file that is no file of the program.
std::string RandomBytes(size_t n, unsigned seed = 41700);

// The output of a Python script run by the system's Python with its Debian
// packages (`modules`, comma-separated, must import), with `args` after it;
// nothing when that Python or a module is missing (a test then skips that check).
std::optional<std::string> RunPython(const std::string& script, const std::string& args, const std::string& modules);

// One part of a zip archive (a workbook file) unpacked; "" when it is missing.
std::string ReadZipPart(const std::string& path, const std::string& name);
// Replaces or adds one part of a zip archive with other text, as another
// program could have written it (stored without compression when asked);
// false when the archive cannot be changed.
bool WriteZipPart(const std::string& path, const std::string& name, const std::string& text, bool stored = false);
// Takes one part out of a zip archive; false when it has no such part or
// cannot be changed.
bool RemoveZipPart(const std::string& path, const std::string& name);

// The archive's bytes with one entry's declared unpacked size changed in both
// its local and its central header, so that it still opens; the packed bytes
// stay. Throws std::invalid_argument when the archive has no such entry.
std::string WithDeclaredSize(std::string zip, const std::string& name, uint32_t size);

// A fresh program folder of the test's own: the built data files are copied into
// it (Language.ini, 41700en.ini, modems.ini, help, reports, template) and a new Network.mdb is
// made from the schema. It becomes the program folder while the object lives.
class TempProgramFolder {
public:
    explicit TempProgramFolder(bool withDatabase = true);
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    const std::string& Path() const { return path_; }       // ends with "/"
    std::string File(const std::string& name) const { return path_ + name; }
    void WriteFile(const std::string& name, const std::string& content) const;
    std::string ReadFile(const std::string& name) const;
    bool Exists(const std::string& name) const;
    // Copies a program the build made, which is not copied at first (the
    // modem detection tool).
    void AddBuiltFile(const std::string& name) const;
    void Remove(const std::string& name) const;

private:
    std::string path_;
    std::string previous_;
};

struct ShownMessage {
    std::string prompt;
    int style = 0;
    std::string title;
};

// Answers message boxes from a queue (the default button when the queue is
// empty) and records every box shown.
class ScriptedMessageBoxes : public Platform::MessageBoxService {
public:
    ScriptedMessageBoxes();
    ~ScriptedMessageBoxes() override;
    int Show(const std::string& prompt, int style, const std::string& title) override;
    void Answer(int answer) { answers.push_back(answer); }
    // Input boxes: answered from their own queue (Cancel when it is empty)
    // and recorded.
    std::optional<std::string> Input(const std::string& prompt, const std::string& title,
                                     const std::string& proposed) override;

    std::deque<int> answers;
    std::vector<ShownMessage> shown;
    std::deque<std::optional<std::string>> inputAnswers;
    struct ShownInput {
        std::string prompt, title, proposed;
    };
    std::vector<ShownInput> inputs;
};

// Answers file dialogs from queues (cancel when empty) and keeps a printer list.
class ScriptedCommonDialogs : public Platform::CommonDialogService {
public:
    ScriptedCommonDialogs();
    ~ScriptedCommonDialogs() override;
    std::optional<std::string> GetOpenFileName(const Platform::FileDialogRequest& r) override;
    std::optional<std::string> GetSaveFileName(const Platform::FileDialogRequest& r) override;
    std::vector<std::string> Printers() override { return printers; }
    Platform::PrinterChoice CurrentPrinter() override { return currentPrinter; }
    void SetCurrentPrinter(const Platform::PrinterChoice& printer) override { currentPrinter = printer; }
    bool PrintSetup() override;

    std::deque<std::optional<std::string>> openAnswers, saveAnswers;
    // The printer chosen (a name, or Platform::PrinterChoice::File), or cancel.
    std::deque<std::optional<Platform::PrinterChoice>> printSetupAnswers;
    std::vector<Platform::FileDialogRequest> requests;
    std::vector<std::string> printers{"Printer A", "Printer B"};
    Platform::PrinterChoice currentPrinter{"Printer A"};
};

// Records programs started and documents opened instead of starting them.
class RecordingShell : public Platform::ShellService {
public:
    RecordingShell();
    ~RecordingShell() override;
    bool StartProgram(const std::string& program, const std::vector<std::string>& args) override;
    bool OpenUrl(const std::string& url) override;
    void DoEvents() override { ++doEventsCalls; }

    struct Started { std::string program; std::vector<std::string> args; };
    std::vector<Started> started;
    std::vector<std::string> opened;
    int doEventsCalls = 0;
    bool succeed = true;
};

// An environment variable set (or, with a null value, removed) for the life of
// the object; programs the test starts see it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_, saved_;
    bool had_ = false;
};

// A manual clock installed for the life of the object.
class ScopedManualClock : public Platform::ManualClock {
public:
    ScopedManualClock() { Platform::SetClock(this); }
    ~ScopedManualClock() override { Platform::SetClock(nullptr); }
};

// How many times as fast as the wall clock the program's clock runs in the
// tests on Qt's own timers that ask for it (ScopedWallClock): a wait of the
// program, a time-out, a simulator's delay and a test's own bound on the
// program's clock take that share of their time on the wall clock. 10, chosen
// by measurement (docs/testing.md); KV41700_TIME_SCALE sets another for a run
// (1: the program's own speed).
int RealTimeScale();

// The program's clock runs with the wall clock (`scale` times as fast) for the
// life of the object, on from where the manual clock stood, so that nothing
// timed before jumps; a simulator's thread may read it too. Every Qt timer the
// program starts meanwhile runs `scale` times as fast as well
// (Platform::TimerMs). Gone, it hands the manual clock its time back, puts it
// in again and the scale back to 1.
class ScopedWallClock : public Platform::Clock {
public:
    explicit ScopedWallClock(Platform::ManualClock& manual, int scale = 1);
    ~ScopedWallClock() override;
    ScopedWallClock(const ScopedWallClock&) = delete;
    ScopedWallClock& operator=(const ScopedWallClock&) = delete;
    int64_t TickMs() override { return ticks_ + Elapsed(); }
    Platform::LocalDateTime Now() override;

private:
    int64_t Elapsed() const;
    Platform::ManualClock& manual_;
    const int scale_;
    const int64_t ticks_;
    const Platform::LocalDateTime now_;
    const std::chrono::steady_clock::time_point start_;
};

}  // namespace TestSupport
