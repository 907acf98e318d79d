#pragma once
// The analyzer's active errors, alarms and warnings as the device window pages
// through them: the three bit-text tables of the window's analyzer (by its sub
// type, so two analyzers of different halogens name their own alarms), the
// list built from the error, alarm and warning words (errors first, each word
// from bit 0 up, at most 48 texts), the position shown, and the message line
// with its "<" and ">" arrows. Plain C++; DevQMA draws what it gives.
#include <array>
#include <string>

#include "families/qma/QMA2XX/QMABitTexts.h"

struct CommandEntry;

class QMAMessages {
public:
    static constexpr int MaxMessages = 48;

    // The tables of the sub type ("0" chlorine, "1" bromine, "2" iodine; any
    // other text as chlorine); the list emptied and the position back at 1.
    void LoadTables(const std::string& subType);

    // Rebuilds the list from the words (entries 7, 8 and 9); nothing is listed
    // unless the controller mode (76), the error and the alarm word are valid.
    // A word longer than 16 digits adds nothing. The slots above the new count
    // are emptied, and the position is brought back within 1..count.
    void Update(const CommandEntry& mode, const CommandEntry& errors, const CommandEntry& alarms,
                const CommandEntry& warnings);

    // Keypad buttons 4 and 6: one message back, one on (within 1..count).
    void Previous();
    void Next();

    // What the message line shows.
    struct Line {
        bool visible = false;      // the line (label 3)
        bool keepsCaption = true;  // the text and the arrows stay as they were
        std::string text;
        bool earlier = false, later = false;  // "<" and ">"
    };
    Line Shown() const;

    int lastMessageIndex = 0;     // the count of the last build
    int currentMessageIndex = 1;  // the position shown
    std::array<std::string, MaxMessages + 1> QMAMessageList;  // slots 1..48
    QMA2XX::BitTexts Tables;

private:
    void Add(const CommandEntry& word, const std::array<std::string, 16>& texts);
};
