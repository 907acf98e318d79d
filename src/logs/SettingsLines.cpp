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

std::string PadLabel(const std::string& caption, size_t dotsUpTo)
{
    const size_t n = CharacterCount(caption);
    if (n >= dotsUpTo) return " ";
    return " " + caption + "  " + std::string(dotsUpTo - n, '.') + "  ";
}

}  // namespace

std::string PadSettingsLabel(const std::string& caption) { return PadLabel(caption, 45); }
std::string PadSettingsLabelShort(const std::string& caption) { return PadLabel(caption, 43); }

}  // namespace Global

KV_REGISTER_STATE_RESET(Global::ClearSettingsLines);
