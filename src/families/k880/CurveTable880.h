#pragma once
// The user temperature-compensation table the KV 880 settings editor keeps
// beside items 64 and 65: up to ten couples of an absolute conductivity and
// its temperature, built by the operator with Update, Delete record, Clean
// table and the four move buttons. It is never read from nor sent to the
// instrument; it lives as long as the program, whatever the device, and the
// selected row and the count of filled rows with it. Plain rules without a
// window: the editor shows what they leave.
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace SetKV880 {

struct CurveRow880 {
    int RowNo = 0;
    double Conductivity = 0;  // 0: the row is empty
    double Temperature = 0;
    bool operator==(const CurveRow880&) const = default;
};

class CurveTable880 {
public:
    static constexpr int Rows = 10;
    // Two temperatures this close are the same (20.1 holds 20 as a typed
    // text means it, whatever the binary fraction).
    static constexpr double TemperatureTolerance = 0.1;

    enum class UpdateOutcome {
        Stored,
        SameConductivity,    // another filled row holds it: nothing stored, the selection moves on
        TemperatureTaken,    // another filled row holds it (within the tolerance): nothing stored
        Full,                // no row selected and none empty: nothing stored
    };

    // Row 1..10; any other row is a programming error (std::out_of_range).
    const CurveRow880& Row(int row) const;

    // The first empty row 1..10, -1 when none; FilledRows becomes the rows
    // before it (10 when none is empty).
    int GetFirstEmptyRow();
    // Another filled row than `row` holds exactly this conductivity (0 never does).
    bool TempAlreadyExist(double conductivity, int row) const;
    // Another filled row than `row` holds this temperature within the tolerance.
    bool TemperatureTaken(double temperature, int row) const;

    // The operator's commands. A text that is no number leaves the row's value
    // as it was (a temperature that is none counts as 0 in its check).
    UpdateOutcome Update(const std::string& conductivityText, const std::string& temperatureText);
    // Removes the selected row; the rows after it move up. With no row
    // selected the rows after the first empty one move up (a full table's
    // row 1 goes into the unseen row 0).
    void Delete();
    // Empties every row and selects row 1.
    void Clean();
    // 0 "<<", 1 "<", 2 ">", 3 ">>".
    void Move(int button);

    // The selected row, 0 none; the filled rows as last counted (Update and
    // Clean count them; Delete leaves the count).
    int CurrentRow = 0;
    int FilledRows = 0;

    // What the two fields show for the selected row: its values as plain
    // numbers (an empty row 0 and 0), row 1's with no row selected.
    std::optional<std::pair<std::string, std::string>> Shown() const;
    // Update and Delete may be used: a row within 1..FilledRows + 1 is
    // selected and the conductivity field holds something.
    bool EditingEnabled(const std::string& conductivityText) const;
    bool RowSelectable() const;
    // The grid's lines: one per filled row up to the first empty one ("row
    // \t conductivity \t temperature \t"), then the closing line "0\t\t\t".
    std::vector<std::string> GridLines() const;

private:
    // The rows from the first empty one move up by one; row 10 becomes empty.
    void Compact();
    std::array<CurveRow880, Rows + 1> rows_{};
};

// The one table of the program.
CurveTable880& TempTable();

}  // namespace SetKV880
