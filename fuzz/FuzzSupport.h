#pragma once
// What the harnesses share: the process-wide set-up (offscreen, the families
// registered, a temporary program folder of the harness's own, message boxes
// answered at once), the program's one state reset between inputs, a reader of
// the fuzzer's bytes, and the check that stops the run when a property fails.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Fuzz {

// Once per process: a QApplication (offscreen), the families, message boxes that
// take their default button, and a temporary program folder laid out as the
// build's (with a fresh Network.mdb), removed at exit.
void SetUpOnce();
// The program folder of the run (ends with "/").
const std::string& Folder();
// Before each input: the program's one state reset, the wiring put back and
// the boxes shown by the previous input forgotten; `online`: then online on
// port 1 at 9600 baud, as the engine tests start.
void ResetProgram(bool online = false);
// How many message boxes the current input raised.
size_t BoxesShown();

// Writes bytes to a file of the run's folder and returns its path.
std::string WriteFile(const std::string& name, std::string_view bytes);
std::string ReadFile(const std::string& path);

// The input run now, named with a failure (a replay of the committed seeds
// names each seed's file; "" none).
void NameInput(const std::string& name);

// A failed property: prints what was expected (and the input's name) and
// aborts, so that libFuzzer keeps the input as a crash.
[[noreturn]] void Fail(const std::string& what);
inline void Check(bool ok, const std::string& what) {
    if (!ok) Fail(what);
}

// Takes the fuzzer's bytes apart: small numbers for the choices a harness makes,
// and the rest as raw text.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return pos_ >= size_; }
    uint8_t Byte();                        // 0 once the bytes run out
    size_t Pick(size_t count);             // 0..count-1 (count > 0)
    // Up to maxLength bytes, the length taken from the input.
    std::string Text(size_t maxLength);
    // Up to the next byte `end` (not included; consumed), or the rest.
    std::string Until(char end);
    std::string Rest();

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace Fuzz
