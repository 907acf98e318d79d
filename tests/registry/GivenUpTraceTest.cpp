// A registry step that gives up on a database it cannot read leaves the table
// in memory as it was and, in the debug mode, a line in debug.log naming the
// step and the database's own words: what a field engineer reads when the
// program shows nothing and knows nothing.
#include <algorithm>
#include <functional>

#include "RegistryFixture.h"
#include "platform/Trace.h"
#include "registry/NetworkTable.h"

namespace {

class GivenUpTrace : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        folder.WriteFile("Network.mdb", std::string(4096, 'x'));  // no database a reader can open
    }
    TestSupport::ScopedManualClock clock;
};

}  // namespace

TEST_F(GivenUpTrace, UnreadableDatabaseTracedByTheStepThatSwallowsIt) {
    struct Case {
        const char* step;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"reading the network settings", [] { Global::LoadNetConfig(); }},
        {"reading the locations", [] { Global::LoadLocationsFromDB(); }},
        {"reading the network's devices", [] { Global::LoadAllNetworkRows(); }},
        {"looking a model up in the program's settings",
         [] { EXPECT_EQ(Global::IsModelInAppConfig("ZI640", "640"), 0) << "a table that cannot be read knows no model"; }},
    };
    ComPort = 4;
    Locations[1].Name = "Plant";
    Devices[2].Location = "Plant";
    for (const Case& c : cases) {
        DebugMode = 0;
        c.run();
        EXPECT_FALSE(folder.Exists("debug.log")) << c.step << ": nothing is traced outside the debug mode";
        DebugMode = -1;
        c.run();
        DebugMode = 0;
        const std::string trace = folder.ReadFile("debug.log");
        const std::string head = std::string("12:00:00.000 gave up ") + c.step + ": ";
        EXPECT_EQ(trace.rfind(head, 0), 0u) << trace;
        EXPECT_NE(trace.find("not a database", head.size()), std::string::npos)
            << c.step << ": the database's own words follow the step\n" << trace;
        EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 1) << trace;
        folder.Remove("debug.log");
    }
    EXPECT_EQ(ComPort, 4) << "the settings in memory stay as they were";
    EXPECT_EQ(Locations[1].Name, "Plant");
    EXPECT_EQ(Devices[2].Location, "Plant");
}
