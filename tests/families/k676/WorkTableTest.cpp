// The KV 676 settings editor's work table: rows bounded to entries 46..431,
// the reset with and without a file, and the named values whose duplicate or
// missing names are errors the caller sees.
#include <gtest/gtest.h>

#include <stdexcept>

#include "K676Fixture.h"
#include "families/k676/SettingsWorkTable676.h"

using namespace K676Test;
using namespace pH676Code;

namespace {

class K676WorkTable : public K676Fixture {};

TEST_F(K676WorkTable, RowsAndReset) {
    SettingsWorkTable676& t = SettingsWorkTable(Dev);
    EXPECT_THROW(t.Row(45), std::out_of_range);
    EXPECT_THROW(t.Row(432), std::out_of_range);
    for (bool fromFile : {false, true}) {
        SettingsWorkRow676& row = t.Row(144);
        // The row is emptied in each pass because a reset leaves EditedValue alone. The reference
        // is taken before the reset, so the checks below hold only if the reset works on the row
        // in place.
        row = {};
        row.Loaded = true;
        row.SetResult = 5;
        row.EditedValue = Variant(3.5);
        AddNamedValue(Dev, 144, "mainMin", Variant(0));
        ResetSettingsWorkTable(Dev, fromFile);
        EXPECT_EQ(row.Loaded, fromFile);
        // A row marked 5 with Loaded set keeps both through a reset with fromFile true; with false
        // they go back to 0 and false.
        EXPECT_EQ(row.SetResult, fromFile ? 5 : 0);
        EXPECT_EQ(row.EditedValue.ToDouble(), 3.5) << "values stay";
        EXPECT_TRUE(row.NamedValues.empty());
    }
}

TEST_F(K676WorkTable, NamedValues) {
    AddNamedValue(Dev, 73, "mainSp", Variant(7));
    AddNamedValue(Dev, 73, "tempSp", Variant(25));
    // The duplicate is refused without touching the first value, which still reads 7 on the next
    // line; changing it takes SetNamedValue.
    EXPECT_THROW(AddNamedValue(Dev, 73, "mainSp", Variant(8)), std::invalid_argument);
    EXPECT_EQ(NamedValue(Dev, 73, "mainSp").ToDouble(), 7);
    SetNamedValue(Dev, 73, "mainSp", Variant(7.5));
    EXPECT_EQ(NamedValue(Dev, 73, "mainSp").ToDouble(), 7.5);
    EXPECT_THROW(SetNamedValue(Dev, 73, "MainSp", Variant(1)), std::invalid_argument) << "names keep their case";
    // Names belong to one entry: "mainSp" exists under 73, not under 83.
    EXPECT_THROW(NamedValue(Dev, 83, "mainSp"), std::invalid_argument);
    ClearNamedValues(Dev, 73);
    EXPECT_THROW(NamedValue(Dev, 73, "tempSp"), std::invalid_argument);
}

}  // namespace
