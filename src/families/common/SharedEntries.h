#pragma once
// Command-table entries that the KV 671 and KV 880 controllers set up alike:
// the status and alarm words (7, 8), the reading letter (9), the display
// answer (10), the identification answer (25) and the instrument-log pages
// (191..214). Both families' engine set-ups call these; neither redefines them.
namespace KV880Code {

// 7: status word, requested, 0..65535; 8: alarm word, requested, 0..16777215;
// 9: requested, list; 10: display answer, not requested, list.
void InitStatusEntries(int device);
// 25: identification answer, requested, list.
void InitModelEntry(int device);
// 191..214: requested, command group 5, state 4 (log page).
void InitLogPageEntries(int device);

}  // namespace KV880Code
