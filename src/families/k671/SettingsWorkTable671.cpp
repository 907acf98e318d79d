#include "families/k671/SettingsWorkTable671.h"

namespace Set671 {

const std::vector<EntryEditor::ItemColumns>& ItemTable671() {
    using namespace EntryEditor;
    // One line per run of entries that share the columns.
    static const std::vector<ItemColumns> Columns{
        {46, 47, ControlKind::List, 0, CaptionKind::Frame},          // G00, G01
        {48, 48, ControlKind::TextBox, 0, CaptionKind::Frame},       // G02
        {49, 50, ControlKind::Identification, 0, CaptionKind::Label},  // G10, G11
        {51, 51, ControlKind::CheckBox, 0, CaptionKind::CheckBox},   // C00
        {52, 52, ControlKind::List, 0, CaptionKind::Frame},          // C10
        {53, 57, ControlKind::TextBox, 1, CaptionKind::Label},       // C11-C15
        {58, 58, ControlKind::List, 0, CaptionKind::Frame},          // C20
        {59, 66, ControlKind::TextBox, 1, CaptionKind::Label},       // C21-C25, C30-C32
        {67, 69, ControlKind::Time, 1, CaptionKind::Label},          // C33, C41, C42
        {70, 76, ControlKind::CheckBox, 0, CaptionKind::CheckBox},   // C51-C57
        {77, 77, ControlKind::Time, 1, CaptionKind::Label},          // C60
        {78, 78, ControlKind::TextBox, 1, CaptionKind::Label},       // C70
        {79, 82, ControlKind::List, 0, CaptionKind::Label},          // O01-O04
        {83, 85, ControlKind::List, 0, CaptionKind::Frame},          // O05, O10, O11
        {86, 87, ControlKind::TextBox, 5, CaptionKind::Label},       // O12, O13
        {88, 88, ControlKind::List, 0, CaptionKind::Frame},          // O14
        {89, 89, ControlKind::TextBox, 5, CaptionKind::Label},       // O15
        {90, 91, ControlKind::List, 0, CaptionKind::Frame},          // O20, O21
        {92, 93, ControlKind::TextBox, 6, CaptionKind::Label},       // O22, O23
        {94, 94, ControlKind::List, 0, CaptionKind::Frame},          // O24
        {95, 95, ControlKind::TextBox, 6, CaptionKind::Label},       // O25
        {96, 96, ControlKind::List, 0, CaptionKind::Frame},          // I00
        {97, 99, ControlKind::TextBox, 10, CaptionKind::Label},      // I01-I03
        {100, 100, ControlKind::CheckBox, 0, CaptionKind::CheckBox}, // I04
        {101, 101, ControlKind::TextBox, 10, CaptionKind::Label},    // I10
        {102, 102, ControlKind::List, 0, CaptionKind::Frame},        // I11
        {103, 103, ControlKind::TextBox, 10, CaptionKind::Label},    // I12
        {104, 105, ControlKind::CheckBox, 0, CaptionKind::CheckBox}, // I13, I14
        {106, 106, ControlKind::TextBox, 10, CaptionKind::Label},    // I15
        {107, 109, ControlKind::TextBox, 3, CaptionKind::Label},     // r00-r02
        {110, 110, ControlKind::Time, 3, CaptionKind::Label},        // r03
        {112, 112, ControlKind::TextBox, 7, CaptionKind::Label},     // F01
        {114, 114, ControlKind::TextBox, 7, CaptionKind::Label},     // F11
        {115, 115, ControlKind::CheckBox, 0, CaptionKind::CheckBox}, // S00
        {116, 119, ControlKind::TextBox, 11, CaptionKind::Label},    // S10, S11, S20, S21
        {120, 126, ControlKind::TextBox, 8, CaptionKind::Label},     // L00, L01, L10-L14
        {127, 127, ControlKind::List, 0, CaptionKind::Frame},        // L15
        {128, 129, ControlKind::TextBox, 8, CaptionKind::Label},     // L16, L17
        {130, 145, ControlKind::AlarmAction, 0, CaptionKind::AlarmRowLabel},  // E00..E50
        {146, 146, ControlKind::List, 0, CaptionKind::Label},        // E99
        {147, 147, ControlKind::List, 10, CaptionKind::Label},       // I17
        {148, 149, ControlKind::TextBox, 7, CaptionKind::Label},     // U00, U01
    };
    return Columns;
}

void InitSettingsWorkTable(EntryEditor::SettingsWorkTable& table) { table.InitStaticColumns(ItemTable671()); }

}  // namespace Set671
