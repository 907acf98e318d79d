// A settings editor's status line from its opening to the end of its read, as
// the operator meets it: a fresh program folder, Connect All, the editor
// opened through Device > Instrument Settings, what it shows looked at on
// every tick of the line. The program's own timer slots run on its manual
// clock, so the minutes measured pass in seconds.
#include <gtest/gtest.h>

#include <QPushButton>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "FreshSite.h"
#include "SimRequests.h"
#include "families/common/editor/SettingsEditorFrame.h"
#include "families/common/window/StatusPanel.h"
#include "services/LanguageTexts.h"
#include "sim/KV676Instrument.h"

using TestSupport::FreshSite;

namespace {

constexpr int Editor = 1;
constexpr int ReadingText = 1700;   // "Reading settings from the instrument..."
constexpr int UpToDateText = 1702;  // "Settings are up to date."
// A byte on the line at 9600 baud, ten bits (ms).
constexpr double ByteMs = 10.0 * 1000.0 / 9600.0;

// What the editor showed at a tick of the line.
struct Look {
    int64_t at = 0;
    std::string status;
    bool set = false;
};

// A request of the settings read: a setting, the calibration record.
bool IsSettingsRequest(const std::string& request) {
    return request.rfind("GET", 0) == 0 || request.rfind("CAR", 0) == 0;
}

}  // namespace

// The editor of a conductivity controller answering 2.1-2.5 s after each
// request (past its 2 s time-out: the first send's answer comes during the
// second's wait), and that of a KV 676 answering at once. From its first
// moment the editor says it reads and counts the settings asked for, Set
// greyed; the count's size is known from the start (each setting is asked
// once: the KV 676 asked 11 to 19 of its probe's constants again when the
// answer giving their number was dispatched); it goes up as the answers come
// in, to every setting asked ("40 of 40") once the last is in, and the tick
// that dispatches that answer, within a second of it, says "Settings are up to
// date." and gives Set back, not the device's next poll (3-22 s later, while
// the last command sent was a read).
TEST(EditorStatus, EditorSaysUpToDateAtItsLastAnswer) {
    struct Case {
        const char* name;
        const char* family;
        kvsim::FaultPlan fault;
    };
    const Case cases[] = {
        {"a conductivity controller answering past its time-out", "ec", {kvsim::Fault::Late, -1, 2100, "", 0, "", 400}},
        {"a KV 676", "k676", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshSite site({{c.family, 1}});
        kvsim::Instrument& inst = site.Instrument(Editor);
        // Remote control enabled at the KV 676, so that Set can be given.
        if (auto* kv = dynamic_cast<kvsim::KV676Instrument*>(&inst)) kv->wordB = 0x0400u;
        ASSERT_TRUE(site.ConnectAll());
        site.wire.RunSeconds(20);
        inst.fault = c.fault;
        site.wire.RunSeconds(20);
        const std::string upToDate = LanguageTexts(UpToDateText);
        const std::regex count(std::regex_replace(LanguageTexts(ReadingText), std::regex(R"([.])"), R"(\.)") +
                               R"( (\d+) of (\d+)$)");
        const size_t mark = inst.requests.size();
        std::vector<Look> looks;
        int64_t openedAt = 0;
        ASSERT_TRUE(site.WithEditor(Editor, [&](SettingsEditorFrame& editor) {
            const auto look = [&] {
                looks.push_back({site.wire.clock.TickMs(), editor.StatusBarSSPanel->text().toStdString(),
                                 editor.CmdInstrumentID[0]->isEnabled()});
            };
            openedAt = site.wire.clock.TickMs();
            look();
            site.wire.onTick = look;
            site.wire.RunUntil([&] { return looks.back().status.find(upToDate) != std::string::npos; }, 900);
            site.wire.onTick = nullptr;
        })) << "the editor did not open";
        ASSERT_NE(looks.back().status.find(upToDate), std::string::npos)
            << "not up to date in 15 minutes: " << looks.back().status;
        const Look& done = looks.back();
        EXPECT_TRUE(done.set) << "Set given back with the settings up to date";

        // Until then, from the first moment: reading, counted, Set greyed
        // (the first look that is not, of each kind, told).
        int asked = 0, last = 0;
        std::map<std::string, const Look*> wrong;
        for (size_t i = 0; i + 1 < looks.size(); ++i) {
            const Look& l = looks[i];
            if (l.set) wrong.emplace("Set given during the read", &l);
            std::smatch m;
            if (!std::regex_search(l.status, m, count)) {
                wrong.emplace("the read not counted", &l);
                continue;
            }
            if (asked == 0) asked = std::stoi(m[2]);
            if (std::stoi(m[2]) != asked) wrong.emplace("the read's size not the one it began with", &l);
            if (std::stoi(m[1]) < last) wrong.emplace("the count going down", &l);
            last = std::stoi(m[1]);
        }
        for (const auto& [what, l] : wrong)
            ADD_FAILURE() << what << ": " << l->at - openedAt << " ms in, \"" << l->status << "\"";
        EXPECT_EQ(last, asked) << "the count up to every setting asked";

        // The read on the wire: each setting asked once (a request's sends
        // follow one another), as many as counted, and the answer the program
        // took of each (the first one served: a late device's answer to the
        // first send) in by the time the editor said the settings were up to
        // date, the last of them a second at most before.
        const std::vector<std::string> requests = TestSupport::Requests(inst, mark);
        std::map<double, std::string> sends;  // when each settings request came, and what it asked
        std::vector<std::string> order;
        for (size_t i = 0; i < requests.size(); ++i) {
            const double sent = inst.requestTimes[mark + i];
            if (!IsSettingsRequest(requests[i]) || sent > static_cast<double>(done.at)) continue;
            const bool before = std::find(order.begin(), order.end(), requests[i]) != order.end();
            if (before && order.back() != requests[i])
                ADD_FAILURE() << requests[i] << " asked again " << sent - static_cast<double>(openedAt) << " ms in";
            if (!before) order.push_back(requests[i]);
            sends[sent] = requests[i];
        }
        EXPECT_EQ(order.size(), static_cast<size_t>(asked)) << "every settings request counted";
        std::map<std::string, double> in;  // when the first answer to each came in whole
        for (const kvsim::Served& s : inst.served) {
            const auto send = sends.find(s.asked);
            if (send == sends.end()) continue;
            const double end = s.at + static_cast<double>(s.answer.size() + 4) * ByteMs;
            if (in.emplace(send->second, end).second) continue;
            in[send->second] = std::min(in[send->second], end);
        }
        double lastIn = 0;
        for (const std::string& request : order) {
            EXPECT_EQ(in.count(request), 1u) << request << " never answered";
            if (in.count(request) != 0) lastIn = std::max(lastIn, in[request]);
        }
        const double after = static_cast<double>(done.at) - lastIn;
        RecordProperty(std::string(c.family) + "_up_to_date_after_last_answer_ms", static_cast<int>(after));
        EXPECT_GE(after, 0) << "up to date before its last answer";
        // The second tick that dispatches the answer, and the line's tick that shows it.
        EXPECT_LE(after, 1000 + 20);
    }
}
