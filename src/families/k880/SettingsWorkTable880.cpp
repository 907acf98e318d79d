/*
 * Holds the page layout of the settings editor as one constant table and writes it into a work
 * table that the caller hands in. The rows are built on the first request and shared afterwards,
 * so every editor is laid out from the same data. The caller keeps ownership of its work table.
 */
#include "families/k880/SettingsWorkTable880.h"

namespace SetKV880 {

// Ranges include both ends: {46, 50, List, 0, 0} gives items 46 to 50 a list on page 0. A new row
// starts where the kind changes, as from 60 to 61, or the page, as from 61 to 62.
const std::vector<EntryEditor::ItemColumns>& ItemTable880() {
    using namespace EntryEditor::ControlKind;
    // first, last, kind, page (captions are written by the editor itself)
    static const std::vector<EntryEditor::ItemColumns> items{
        {46, 50, List, 0, 0},       {51, 52, TextBox, 0, 0},   {53, 54, Identification, 0, 0},
        {56, 56, List, 11, 0},      {57, 57, TextBox, 11, 0},  {58, 60, List, 11, 0},
        {61, 61, TextBox, 11, 0},   {62, 65, TextBox, 2, 0},   {66, 67, TextBox, 11, 0},
        {69, 69, TextBox, 11, 0},   {70, 70, List, 7, 0},      {71, 71, TextBox, 7, 0},
        {72, 72, List, 7, 0},       {73, 75, TextBox, 7, 0},   {76, 76, CheckBox, 1, 0},
        {77, 77, List, 1, 0},       {78, 82, TextBox, 1, 0},   {83, 83, List, 1, 0},
        {84, 91, TextBox, 1, 0},    {92, 92, Time, 1, 0},      {93, 93, TextBox, 1, 0},
        {94, 95, Time, 1, 0},       {96, 102, CheckBox, 1, 0}, {103, 103, Time, 1, 0},
        {104, 104, TextBox, 1, 0},  {105, 105, Time, 1, 0},    {106, 110, List, 10, 0},
        {111, 112, List, 5, 0},     {113, 114, TextBox, 5, 0}, {115, 115, List, 5, 0},
        {116, 116, TextBox, 5, 0},  {117, 118, List, 6, 0},    {119, 120, TextBox, 6, 0},
        {121, 121, List, 6, 0},     {122, 122, TextBox, 6, 0}, {123, 123, List, 10, 0},
        {124, 124, TextBox, 10, 0}, {126, 126, TextBox, 10, 0}, {127, 127, List, 10, 0},
        {128, 128, CheckBox, 10, 0}, {129, 131, TextBox, 3, 0}, {132, 132, Time, 3, 0},
        {133, 139, TextBox, 8, 0},  {140, 140, List, 8, 0},    {141, 142, TextBox, 8, 0},
        {143, 160, AlarmAction, 9, 0}, {161, 161, List, 9, 0},
    };
    return items;
}

void InitItemTable(EntryEditor::SettingsWorkTable& table) { table.InitStaticColumns(ItemTable880()); }

}  // namespace SetKV880
