/*
 * Opens device windows through Global::CreateDeviceWindow and Global::OpenDeviceWindow and checks
 * what is left in the device, window and tree tables. The fixture swaps each family's window maker
 * for one giving TestDeviceWindow, and swaps the registry services for lambdas that append a short
 * text to one shared event list, so the order of the steps can be compared as plain strings. Three
 * switches let a test cancel the workbook, fail its header or throw during a window's init.
 * Windows are deleted through posted events, so a test must call Flush before it counts the living
 * ones.
 */
#include <QCoreApplication>
#include <QTreeWidget>

#include "RegistryFixture.h"
#include "ScopedFamily.h"
#include "TestDeviceWindow.h"
#include "registry/OutlineTree.h"

namespace {

// The lambdas installed in SetUp capture this, so they may run only while the fixture lives.
// TearDown therefore unloads the windows first and drops the scoped families after that.
class DeviceWindowFactory : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        tree = new QTreeWidget(&form);
        outline = new OutlineTree(tree, &form);
        Registry::SetNetworkOutline(outline);
        form.show();

        // Every family of the program, its windows test windows.
        for (const Registry::FamilyDescriptor* family : Registry::Families()) {
            // The descriptor is copied, so models, names and the other hooks stay those of the
            // real family and just the window maker and the column hook differ.
            Registry::FamilyDescriptor f = *family;
            f.MakeDeviceWindow = [this] {
                auto* w = new TestDeviceWindow;
                // The init hook records its event before it may throw, so a failed open still
                // shows that init was reached. Its text, "engine tables", is what the error
                // message is later expected to carry.
                w->onInit = [this](int) {
                    events.push_back("init");
                    if (failInit) throw std::runtime_error("engine tables");
                };
                // A plain pointer without ownership: an entry dangles once its window has been
                // deleted, so tests use it just while they know the window is alive.
                made.push_back(w);
                return w;
            };
            // Replaced just where the family has such a hook. A family without one keeps none, and
            // its event list then shows no "columns".
            if (f.Logs.ShowColumns) f.Logs.ShowColumns = [this](int16_t) { events.push_back("columns"); };
            families.push_back(std::make_unique<TestSupport::ScopedFamily>(std::move(f)));
        }

        auto& s = Registry::Services();
        s.ClearAfterConnectRefresh = [this](int16_t d) { events.push_back("refresh-flag " + std::to_string(d)); };
        s.DisconnectDevice = [this](int16_t d) { events.push_back("disconnect " + std::to_string(d)); };
        s.SetLinkDeviceType = [this](int16_t d, const std::string& c) { events.push_back("link " + std::to_string(d) + " " + c); };
        s.SetCommandValue = [this](int16_t d, int e, int16_t v) {
            events.push_back("entry " + std::to_string(d) + "/" + std::to_string(e) + "=" + std::to_string(v));
        };
        s.AdjustPollPeriods = [this](int16_t o, int16_t d) { events.push_back("adjust " + std::to_string(o) + " " + std::to_string(d)); };
        s.AddModemDelay = [this](int16_t d) { events.push_back("delay " + std::to_string(d)); };
        // The result steers the open: true goes on to init, false stands for a workbook the
        // operator cancelled. The switch is read at the call, so a test may set it after SetUp.
        s.CreateDeviceLogFile = [this](int16_t) { events.push_back("workbook"); return workbookReady; };
        s.WriteLogFileHeader = [this](int16_t, const std::string& type, const std::string& model) {
            events.push_back("header " + type + " " + model);
            return headerWritten;
        };
        // The event is recorded before the window is shown, so whatever the window's load triggers
        // lands after "show" in the list.
        s.ShowWindow = [this](DeviceWindow& w) {
            events.push_back("show");
            w.Show();
        };
    }
    // The order matters. Windows unload first, while the families and services they may call are
    // still in place; Flush then carries out the deletions, and after that the families and the
    // outline are taken away.
    void TearDown() override {
        for (int s = 1; s <= MaxDevices; ++s)
            if (Devices[s].DeviceWindow) Devices[s].DeviceWindow->Unload();
        Flush();
        families.clear();
        Registry::SetNetworkOutline(nullptr);
        RegistryTest::TearDown();
    }
    // Qt holds back deferred deletions until control returns to an event loop, and these tests run
    // none. Sending the posted DeferredDelete events by hand, with nullptr for all receivers,
    // makes the deletions happen at a known point.
    static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Fills the slot and gives the window entry a title with a two-digit number, such as "T6  01"
    // for slot 1, which the captions below start with. A logRequest of -1 means logging is on.
    void Device(int s, const std::string& type, int16_t logRequest = 0, const std::string& subType = "") {
        PutDevice(s, "Site", type, s);
        Devices[s].LogRequest = logRequest;
        Devices[s].DevSubType = subType;
        Devices[s].DeviceModel = "523";
        char title[16];
        std::snprintf(title, sizeof title, "T6  %02d", s);
        WindowEntries[s].Title = title;
    }
    // Compares whole event texts, so "delay 1" does not match "delay 12".
    bool Has(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
    int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }

    QWidget form;
    QTreeWidget* tree = nullptr;
    OutlineTree* outline = nullptr;
    std::vector<std::string> events;
    std::vector<TestDeviceWindow*> made;
    std::vector<std::unique_ptr<TestSupport::ScopedFamily>> families;
    bool workbookReady = true;
    bool headerWritten = true;
    bool failInit = false;
};

}  // namespace

TEST_F(DeviceWindowFactory, OpensTheFamilyWindowWithCaptionAndRegistration) {
    struct Case {
        const char* code;
        int16_t device;
        const char* subType;
        const char* caption;
        // True for the codes whose opening must write -1 to entry 46 of the device.
        bool modeEntry;
    };
    // A caption is the entry's title, " - " and the model name, which brings its own leading
    // blank: "T6  01" and " pH 640" give "T6  01 -  pH 640". KV676 differs, with one blank and an
    // unpadded number, "T6 5". QMA28 has its subtype 1 put after the name, giving "QMA 281".
    const Case cases[] = {
        {"ZI640", 1, "", "T6  01 -  pH 640", false},     {"FKV55", 2, "", "T6  02 -  KV 55", true},
        {"KV676", 5, "", "T6 5 -  KV676", true},         {"UKV52", 6, "", "T6  06 -  KV 52", false},
        {"UE53_", 7, "", "T6  07 -  KV 53", false},      {"DO880", 8, "", "T6  08 -  KV 880", true},
        {"QMA28", 9, "1", "T6  09 -  QMA 281", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        events.clear();
        Device(c.device, c.code, 0, c.subType);
        // Device and tree row are kept different, so a mix-up of the two numbers shows in the
        // checks on TreeNodes and WindowEntries.
        const int16_t treeRow = static_cast<int16_t>(c.device + 1);
        EXPECT_EQ(Global::CreateDeviceWindow(c.code, c.device, treeRow), WindowOpenDone);
        const DeviceRecord& d = Devices[c.device];
        ASSERT_NE(d.DeviceWindow, nullptr);
        // The cast holds because SetUp made all families produce TestDeviceWindow.
        auto* w = static_cast<TestDeviceWindow*>(d.DeviceWindow.get());
        EXPECT_EQ(d.DeviceWindowOpen, -1);
        EXPECT_EQ(w->NrOfDevice, c.device);
        // Comparing the whole list proves one init call, not just that the right device number was
        // among several.
        EXPECT_EQ(w->initCalls, std::vector<int>{c.device});
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->Caption(), c.caption);
        EXPECT_EQ(WindowEntries[c.device].WindowHandle, w->hWnd());
        EXPECT_EQ(WindowEntries[c.device].ModelCode, c.code);
        EXPECT_EQ(TreeNodes[treeRow].WindowHandle, w->hWnd());
        // The way back: from the window's handle the query must find the device number again.
        EXPECT_EQ(Global::DevWindowQuery(DeviceOfHandle, int64_t{w->hWnd()}), WindowQueryValue(int32_t{c.device}));
        EXPECT_EQ(Has("entry " + std::to_string(c.device) + "/46=-1"), c.modeEntry);
        EXPECT_EQ(d.DevSubType, c.subType);
        EXPECT_EQ(events.front(), "refresh-flag " + std::to_string(c.device));
        EXPECT_EQ(Has("link 5 KV676"), std::string(c.code) == "KV676");
    }
    EXPECT_FALSE(Has("delay 1"));  // not in remote-modem mode
    EXPECT_NE(Devices[1].DeviceWindow->hWnd(), Devices[2].DeviceWindow->hWnd());
}

TEST_F(DeviceWindowFactory, LoggingWindowsPrepareTheirWorkbookInFamilyOrder) {
    Device(1, "ZI640", -1);
    Device(2, "DI671", -1);
    Device(3, "QMA26", -1, "0");
    Device(4, "KV676", -1);
    // Unit 1 is what gives the analyzer its °F label below, and mode 2 is the remote-modem mode
    // that makes "delay" events appear.
    TempUnit = 1;
    CommMode = 2;
    EXPECT_EQ(Global::CreateDeviceWindow("ZI640", 1, 2), WindowOpenDone);
    // The log columns go over the header the window's load (at its show) gives.
    EXPECT_EQ(events, (std::vector<std::string>{"refresh-flag 1", "workbook", "init", "delay 1", "show", "columns",
                                                "header ZI640 523"}));
    events.clear();
    EXPECT_EQ(Global::CreateDeviceWindow("DI671", 2, 3), WindowOpenDone);
    EXPECT_EQ(events, (std::vector<std::string>{"refresh-flag 2", "entry 2/46=-1", "workbook", "init", "delay 2",
                                                "header DI671 523", "show"}));
    EXPECT_EQ(Global::CreateDeviceWindow("QMA26", 3, 4), WindowOpenDone);
    auto* analyzer = static_cast<TestDeviceWindow*>(Devices[3].DeviceWindow.get());
    EXPECT_EQ(analyzer->Label("LabelsArray_10")->text().toStdString(), "°F");
    events.clear();
    // The 676 family opens without a workbook and its logging ends switched off.
    EXPECT_EQ(Global::CreateDeviceWindow("KV676", 4, 5), WindowOpenDone);
    EXPECT_FALSE(Has("workbook"));
    EXPECT_EQ(Devices[4].LogRequest, 0);
    // An exact count, since Has would also pass if the modem delay were added twice.
    EXPECT_EQ(Count("delay 4"), 1);
}

TEST_F(DeviceWindowFactory, CancelledWorkbookLeavesNoWindowAndTheDeviceDisconnected) {
    Device(1, "ZI640", -1);
    workbookReady = false;
    // Remote-modem mode is on so that the missing "delay 1" below comes from the cancelled open
    // and not from the mode.
    CommMode = 2;
    Global::OpenDeviceWindow(1, 2);
    Flush();
    EXPECT_EQ(Devices[1].DeviceWindowOpen, 0);
    EXPECT_EQ(Devices[1].DeviceWindow, nullptr);
    EXPECT_EQ(TestDeviceWindow::alive, 0);
    EXPECT_TRUE(Has("disconnect 1"));
    EXPECT_FALSE(Has("init"));
    EXPECT_FALSE(Has("delay 1"));  // no engine tables were set up
    // Cancelling was the operator's own choice, so no message follows.
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(WindowEntries[1].WindowHandle, 0);
}

TEST_F(DeviceWindowFactory, UnwrittenWorkbookHeaderUnloadsTheWindowQuietly) {
    Device(1, "UM730", -1);
    headerWritten = false;
    EXPECT_EQ(Global::CreateDeviceWindow("UM730", 1, 2), WindowOpenLogHeader);
    ASSERT_EQ(made.size(), 1u);
    // The window saw AppClosing as -1 while it unloaded, and the next check finds it back at 0.
    // Left at -1, it would make the rest of the program believe it was shutting down.
    EXPECT_EQ(made[0]->closingFlags, std::vector<int16_t>{-1});  // unloaded while the program counts as closing
    EXPECT_EQ(AppClosing, 0);
    Flush();
    EXPECT_EQ(TestDeviceWindow::alive, 0);
    EXPECT_EQ(Devices[1].DeviceWindowOpen, 0);
    EXPECT_EQ(WindowEntries[1].WindowHandle, 0);

    Global::OpenDeviceWindow(1, 2);
    // One box in total after both calls: CreateDeviceWindow reports through its return value, and
    // OpenDeviceWindow turns the failed result into the message.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "T4725");
    EXPECT_EQ(boxes.shown[0].title, "T4724");
    EXPECT_EQ(boxes.shown[0].style, Platform::MbCritical);
    Flush();
    EXPECT_EQ(TestDeviceWindow::alive, 0);
}

TEST_F(DeviceWindowFactory, ErrorPartWayLeavesNoWindowAndASecondOpenMakesOne) {
    Device(3, "DI671");
    // Init throws when the window object already exists, so the open has to take back a half-made
    // window and its table entries.
    failInit = true;
    Global::OpenDeviceWindow(3, 4);
    Flush();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "T4723\rengine tables") << "the message names its cause";
    EXPECT_EQ(TestDeviceWindow::alive, 0);
    EXPECT_EQ(Devices[3].DeviceWindow, nullptr);
    EXPECT_EQ(Devices[3].DeviceWindowOpen, 0);
    EXPECT_TRUE(Has("disconnect 3"));

    failInit = false;
    Global::OpenDeviceWindow(3, 4);
    Global::OpenDeviceWindow(3, 4);  // already open: nothing
    Flush();
    EXPECT_EQ(TestDeviceWindow::alive, 1);
    EXPECT_EQ(Devices[3].DeviceWindowOpen, -1);

    // A tree row outside the tree is an error as well.
    Device(4, "ZI640");
    // Row 400 lies far outside the tree. The count of living windows stays at 1, the DI671 window
    // from above, so the one begun for device 4 is gone again.
    EXPECT_EQ(Global::CreateDeviceWindow("ZI640", 4, 400), WindowOpenError);
    Flush();
    EXPECT_EQ(TestDeviceWindow::alive, 1);
}

TEST_F(DeviceWindowFactory, CodeWithoutFamilyOpensNothingButPrimesPolling) {
    // The blanks around the code matter: families are looked up by the exact code, so " ZI640 "
    // finds none although the trimmed code is a known model.
    Device(2, " ZI640 ");
    Devices[2].LogTime = 100;
    Devices[2].DisplaySettingTime = 12;
    Devices[2].MinPollPeriod = 20;
    CommMode = 2;
    Device(6, "ZI640");
    // A bare flag with no window behind it, enough to make the first argument of "adjust" -1. It
    // is set back at the end of the test.
    Devices[6].DeviceWindowOpen = -1;  // another window is open
    Global::OpenDeviceWindow(2, 3);
    EXPECT_TRUE(made.empty());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(Has("delay 2"));
    EXPECT_TRUE(Has("adjust -1 2"));
    // From a LogTime of 100, a DisplaySettingTime of 12 and a MinPollPeriod of 20, the counters
    // must start at 40, 20 and 12.
    EXPECT_EQ(PollingStates[2].LogTicks, 40);
    EXPECT_EQ(PollingStates[2].MeasTicks, 20);
    EXPECT_EQ(PollingStates[2].StatusTicks, 12);
    Devices[6].DeviceWindowOpen = 0;
}

TEST_F(DeviceWindowFactory, KeypadFrameHintLabelAndUnloading) {
    Device(1, "ZI640");
    Device(2, "KV676");
    Global::OpenDeviceWindow(1, 2);
    Global::OpenDeviceWindow(2, 7);
    auto* w = static_cast<TestDeviceWindow*>(Devices[1].DeviceWindow.get());

    Devices[1].EnableKeypad = -1;
    Global::UpdateKeypadFrame(1);
    EXPECT_EQ(w->findChild<QGroupBox*>("FrameKeypad")->title().toStdString(), " T520 T518 ");
    Devices[1].EnableKeypad = 0;
    Global::UpdateKeypadFrame(1);
    EXPECT_FALSE(w->findChild<QWidget*>("SSCmdKeypad_11")->isEnabled());

    // Both sides of the limit: a width of 4600 still takes text 28, and 4601 is the first to take
    // text 29.
    w->SetWidth(4600);
    Global::UpdateDblClickLabel(1);
    EXPECT_EQ(w->Label("DblClickLabel")->text().toStdString(), "T28");
    EXPECT_FALSE(w->Label("DblClickLabel")->isHidden());
    w->SetWidth(4601);
    Global::UpdateDblClickLabel(1);
    EXPECT_EQ(w->Label("DblClickLabel")->text().toStdString(), "T29");
    Global::UpdateDblClickLabel(2);
    EXPECT_TRUE(static_cast<TestDeviceWindow*>(Devices[2].DeviceWindow.get())->Label("DblClickLabel")->isHidden());

    // Close All: a window that refuses stays; the others close.
    static_cast<TestDeviceWindow*>(Devices[2].DeviceWindow.get())->refuse = true;
    // One refusal must not stop the round: device 2 stays open and device 1 is closed all the
    // same.
    Global::UnloadAllDeviceWindows();
    EXPECT_EQ(Devices[1].DeviceWindowOpen, 0);
    EXPECT_EQ(Devices[2].DeviceWindowOpen, -1);
    // Unloading the forms of a device closes its window and clears its slot.
    static_cast<TestDeviceWindow*>(made[1])->refuse = false;
    // Works only after refuse is cleared above; made[1] is the KV676 window, the second one opened
    // and still alive here.
    Global::UnloadDeviceForms(2);
    Flush();
    EXPECT_EQ(TestDeviceWindow::alive, 0);
    EXPECT_EQ(Devices[2].DeviceWindowOpen, 0);
    EXPECT_EQ(Devices[2].DeviceWindow, nullptr);
}

TEST_F(DeviceWindowFactory, StateQuestions) {
    Devices[3].Connected = -1;
    // Device 3 is the one connected, and a device does not count as "other" to itself. Asked for
    // device 4, the same state gives -1.
    EXPECT_EQ(Global::IsOtherDeviceConnected(3), 0);
    EXPECT_EQ(Global::IsOtherDeviceConnected(4), -1);

    EXPECT_EQ(Global::IsLogTransferActive(), 0);
    Registry::Services().LogTransferActive = [] { return true; };
    EXPECT_EQ(Global::IsLogTransferActive(), -1);

    EXPECT_EQ(Global::GetConnectedLocation(), 0);
    // North carries 2 and South carries 3 in their second and third fields, so the result tells
    // which of the two locations was found.
    TreeNodes[0] = {0, 2, 2, 1, TreeNodeKind::Location, "North", 0, 0};
    TreeNodes[1] = {1, 3, 3, 1, TreeNodeKind::Location, "South", 0, 0};
    Devices[3].Answering = -1;
    Devices[3].Location = "North";
    Devices[7].Answering = -1;
    Devices[7].Location = "South";
    // Devices 3 and 7 both answer, and South, the location of device 7, gives the result. When
    // device 7 then names a place that is not in the tree, the answer is NotFound although device
    // 3 still matches North.
    EXPECT_EQ(Global::GetConnectedLocation(), 3);
    Devices[7].Location = "Elsewhere";
    EXPECT_EQ(Global::GetConnectedLocation(), NotFound);
}

TEST_F(DeviceWindowFactory, EveryCatalogueCodeOpensAWindowOfItsFamily) {
    // The windows opened below all stay open together, so the difference from this starting count
    // is the number of models, 19.
    const int before = TestDeviceWindow::alive;
    int16_t device = 1;
    for (const Registry::FamilyDescriptor* f : Registry::Families())
    for (const Registry::FamilyModel& m : f->Models) {
        SCOPED_TRACE(m.Code);
        Device(device, m.Code);
        Global::OpenDeviceWindow(device, static_cast<int16_t>(device + 1));
        ASSERT_NE(Devices[device].DeviceWindow, nullptr);
        const std::string caption = Devices[device].DeviceWindow->Caption();
        EXPECT_NE(caption.find(std::string(" - ") + m.DisplayName), std::string::npos) << caption;
        EXPECT_EQ(WindowEntries[device].ModelCode, m.Code);
        // Each model gets its own slot. Opening into a slot whose window is already open would do
        // nothing, and the checks would then see the previous model's window.
        ++device;
    }
    EXPECT_EQ(TestDeviceWindow::alive - before, 19);
    EXPECT_TRUE(boxes.shown.empty());
}
