/*
 * Checks the lookups in the global window table, where a query kind decides whether the key is a
 * slot, handle, tree row or title and what comes back. A key that is not found gives no value.
 */
#include <gtest/gtest.h>

#include "registry/WindowRegistry.h"

TEST(WindowRegistry, QueriesByTitleHandleRowAndSlot) {
    WindowEntries = {};
    WindowEntries[3] = {3, 40, 0x500, "Device  03", "ZI640"};
    WindowEntries[7] = {7, 60, 0x700, "Device  07", "DI671"};
    WindowEntries[9] = {9, 70, 0x900, "Device  03", "UM730"};  // same title as slot 3

    struct Case {
        int16_t kind;
        int64_t key;
        std::optional<WindowQueryValue> result;
    };
    // Kinds 4 and 14 both turn a handle into its slot; kind 9 is unknown.
    const Case numeric[] = {
        {2, 7, WindowQueryValue(int32_t{0x700})},
        {4, 0x900, WindowQueryValue(int32_t{9})},
        {14, 0x500, WindowQueryValue(int32_t{3})},
        {5, 60, WindowQueryValue(int32_t{7})},
        {6, 9, WindowQueryValue(std::string("Device  03"))},
        {7, 0x700, WindowQueryValue(std::string("Device  07"))},
        {4, 0x1234, std::nullopt},
        {9, 7, std::nullopt},
        {2, -1, std::nullopt},
    };
    for (const auto& c : numeric) EXPECT_EQ(Global::DevWindowQuery(c.kind, c.key), c.result) << c.kind << "/" << c.key;

    // Slots 3 and 9 share this title, and the lower slot answers.
    EXPECT_EQ(Global::DevWindowQuery(1, std::string("Device  03")), WindowQueryValue(int32_t{0x500}));
    EXPECT_EQ(Global::DevWindowQuery(3, std::string("Device  03")), WindowQueryValue(int32_t{3}));
    EXPECT_EQ(Global::DevWindowQuery(3, std::string("Device  04")), std::nullopt);
    // Slot 32 is past the table's end and throws, unlike the slot -1 above, which just gives no
    // value.
    EXPECT_THROW(Global::DevWindowQuery(6, int64_t{32}), std::out_of_range);
}
