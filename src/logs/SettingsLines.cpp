#include "logs/SettingsLines.h"

#include "platform/StateRegistry.h"

namespace Global {

std::array<std::string, SettingsLinesLast + 1> SettingsLines;
int16_t SettingsLineCount = 0;

void ClearSettingsLines()
{
    for (auto& line : SettingsLines) line.clear();
    SettingsLineCount = 0;
}

namespace {

// Characters, not bytes: captions of other languages carry multi-byte letters.
size_t CharacterCount(const std::string& text)
{
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// A caption that the windows show as a field label ends with a colon
// ("Instrument ID:"); in a report line the dots lead to the value, so the
// colon is left out ("Instrument ID  .....  1", not "Instrument ID:  .....").
std::string PadLabel(std::string caption, size_t dotsUpTo)
{
    if (!caption.empty() && caption.back() == ':') caption.pop_back();
    const size_t n = CharacterCount(caption);
    if (n >= dotsUpTo) return " ";
    return " " + caption + "  " + std::string(dotsUpTo - n, '.') + "  ";
}

}  // namespace

std::string PadSettingsLabel(const std::string& caption) { return PadLabel(caption, 45); }
std::string PadSettingsLabelShort(const std::string& caption) { return PadLabel(caption, 43); }

}  // namespace Global

KV_REGISTER_STATE_RESET(Global::ClearSettingsLines);
