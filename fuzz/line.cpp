// The line rule under generated timings: two to four own-protocol instruments
// on one RS-485 bus or behind a TCP link (one on RS-232), the program's own
// 20 ms tick and read notifier driving their links on the program's clock, and
// for every send the instruments' behaviour taken from the input: the answer,
// a lone acknowledge, refusal or cancel, nothing, or a broken part of the
// answer, late by any amount (past the send's owed window too), noise in
// front. An identification may be answered by a lone character or by a text
// carrying an address no device on the line has; a verdict (the answer of a
// password, set or key) may come after the device's later answers. One or two
// devices may answer every send late (2-60 s, each send with a wobble of its
// own of up to 0.5 s), one of them switched off for a while and on again as
// late as it was; stray lone characters that no send gave may come after the
// sends. Ticks may come late. The devices may be polled (the program's poll rounds, one a
// second, at periods from the input) beside the commands the input queues,
// and then some may log samples (a log period from the input, from the start
// of logging) and some of those answer every send, in full and within half
// its time-out, whatever the input says of that send. A logging device has a
// window of the harness's own: it accepts every reading and stamps its time
// as the family windows do, and notes each row at the call the engine makes
// to write it (a real window writes the row into its log workbook there:
// that is the seam observed, no workbook is written). Its readings' records
// go to the program's own dispatch (the one-second tick), which settles the
// samples' rounds; every other record is taken by the harness, never
// dispatched. The dispatch may take a logging device as lost (its commands
// then go once, a request it left unanswered once a try): the harness reads
// that from the device's link at each of the command's frames (the send again
// is decided at the time-out).
//
// The harness is its own judge: it knows the line's rules, not the program's
// code. A send's time-out is its command's (1000 ms a reading, 2000 ms the
// identification, get, set and key, 1500 ms the password, scaled by the
// input), or, for the first send of a command of a device whose last answer
// its link took came later than the command's time-out after that command's
// first send, the paced wait: all the command's sends' time-outs, below the
// lateness up to which a device is kept (the link's wait, read at the frame,
// judged by what the harness saw the link take: JudgeWait); a command is
// sent again at the tick that finds its send's time-out, with nothing
// between, up to the device's attempts (once where it is paced, for a device
// that sends every command once, and for a request the device left
// unanswered before),
// unless its own answer came; each send is owed its answer within its window,
// which the harness reckons by its own rule from the figures of the device's
// lateness the ledger holds (those figures judged on their own against the
// texts the devices gave: JudgeLateness): from the send and the least
// lateness shown less twice the wobble, to the send and the longest of its
// keep limit, its time-out and the most lateness shown with twice the wobble,
// up to the cap; a lone character by the figures held when it was heard or
// those after, the narrower binding the program and the wider excusing it.
// Each data answer is unique to its send, and the harness knows which send
// gave each byte (a stray none), so every record the links store can be
// traced to the send that produced it. After every tick and every arrival the
// harness checks:
//   - every stored answer is one the record's own device gave to a send of
//     that command (an identification its own identification text: all of a
//     device's are alike), whatever came before it, past every window too; a
//     lone character not the device's own is stored only when, of the lone
//     characters heard in the command's waits, one is left over once every
//     owed send that can have given one covers one, once (one past its
//     sender's window, or a stray, no send covers: no program can tell it
//     from the command's own), or when such a character no window places
//     came since the oldest send that could have given the one stored: counted
//     against that send, it may have left the stored one over;
//   - a no-answer is stored only when no text of the device to the command
//     came before its last time-out, or the one that came could as well be
//     another send's still owed (a text while an older send of the device of
//     the same kind is owed and nothing since proved it lost; an answer whose
//     start came before a send and whose rest came after is none), and when
//     the refusals heard in its waits (its own among them) can all be
//     assigned to owed sends, each covering at most one, once (or they differ,
//     and nothing tells which stands). Read so, generously: a text uses up
//     the cover of a send of its device only within that send's window for
//     certain (one past it may have been dropped); a command's own refusals
//     heard before its text may have been other sends' (its later sends
//     then still owed); an identification send owes only its text: owed, it
//     covers no lone character (one heard while its command was on the line
//     may have been its own refusal); a command's own refusals before its
//     text use up no other send's cover, its later sends owed on; a record's
//     lone answer may have been any one alike heard in its command's waits;
//     a stray heard before uses up no cover; a send of another device a lone
//     character may have settled may cover one more heard in its waits (its
//     own may still come: such a refusal is never proven the request's).
//     An answer no rule places shortly before or during it (past its
//     window, an identification's lone character, a stray) excuses a
//     no-answer: the program stores nothing it cannot place;
//   - a no-answer comes after all the sends its command gets (one where it
//     goes once, or where another text of its device came meanwhile);
//   - a command's line time is what a silent device costs: a link holds the
//     line with nothing on it no longer than all its last command's sends'
//     time-outs from its first send (or its last send's time-out) and the
//     settle time after the last thing that came;
//   - one command on the line at a time: a frame of a new command goes out
//     only once the command before it ended (its record, or a probe's
//     identification text), while no send of that command is within its
//     time-out and owed the answer of a later send (an answer in for each
//     send puts the link in step), and, after a time-out, once the line has
//     been quiet the settle margin (50 ms) since the command ended and since
//     anything came meanwhile;
//   - a set or key goes out right after its password was answered: the frame
//     before it is its password, with an answer in for each of the
//     password's sends (the link in step), nothing between;
//   - a set, key or password does not go out while another send that a lone
//     character can answer is surely owed within its window (the sends surely
//     owed outnumber what the lone characters heard can have covered);
//   - no device waits past its turn, judged from the frames and the harness's
//     own account of what each device has queued: what the input queued (one
//     of each command: one queued again while the same waits is that one;
//     a password repeats) and the poll rounds it knows of (a device that does
//     not log is asked its three readings every display period, a logging
//     device at each sample that falls due while every sample before has its
//     row); a command leaves the account when its frame goes out or it ends
//     unsent. While a device has something queued that nothing holds (none
//     of its own sends may be owed, an identification refused by a lone
//     character still owing its text, as late as its device answered, one
//     whose text may have been an older identification send's owed its own
//     again; no
//     lone answer may be owed on the line, no password, set or key queued;
//     its last command answered), each other device begins at most one
//     turn, and one of them at most one more (the scheduler's stated bound:
//     one turn of each other device with work, and one turn that may go
//     first past it: a late round, or a device whose rounds keep up after a
//     turn past its access time; no device is passed over twice);
//   - a logging device writes no more rows than samples have fallen due (one
//     row a due time, never before it falls due);
//   - the program's own bound on the turns and on a command's line time: no
//     turn the scheduler gave broke it, no wait outlasted a command's sends'
//     time-outs (TurnBound counts each that did; a breach is the program's
//     fault).
// The end of the run: once the input's last command is queued and the polling
// has stopped, the line runs on (its ticks and the answers still to come)
// until every command had time to end by the line's rules: each command that
// went out has its record (an identification sent once may be a probe, which
// has none, and so may identification frames in turn), every command the input queued has its record (its own, or that
// of the same command it joined in the queue, sent or ended unsent after it
// was queued; a get queued low for a logging device may be replaced unsent by
// the re-read of its settings), and once each command's sends, its wait for owed answers and
// the settling after the last answer are over, no link stays busy (longer
// than an RS-232 wake-up before a frame); the program's queues then empty.
// All within a bound on what was queued (DrainBound).
// At the end of the polling, for each answering, logging device: a sample falls
// due every sample period P (the longer of its log period and its display
// period, in the one-second ticks the harness ran: the P-th, 2P-th, ...), and
// each due sample has its row, a row written once each of its three readings
// was sent after the sample fell due and answered: the sample due at the
// kP-th tick, at D, by
//     max(the (k+2)P-th one-second tick, D + 2X),
// twice X (one round still on its way when the sample falls due, then its
// own), never before the tick that starts the rounds after the next sample.
// X is the harness's bound on one round of the device by the line's
// stated rules (RoundBound): for each of the device's turns (its three
// readings and its queued commands, as many a turn as its access time lets
// begin) one turn of each other device (its access time and a poll's command
// with all its sends, a probe before it), one late round of another logging
// device (three readings, all their sends) and one more turn of the longest
// for each other device; the commands the input queued for the others once
// each; for each password queued the longest owed window on the line and a
// poll's command; the device's own sends; and the one-second tick that writes
// the row (1 s and a late tick). A send spans its time-out, two ticks, a late
// tick, 50 characters at the baud rate and 100 ms (150 ms more on TCP); an
// answering device's send half its time-out instead, and 80 ms. A sample is
// judged only when its deadline falls within the run and before the device
// stops counting as answering: the first record of it that is not the answer
// it gave to that command's sends (another's stray refusal taken for its
// reading), or an answer of it the bus pushed to within a tick of its time-out.
//
// The input: a header, the commands, then the instruments' behaviour.
//   byte 0  bits 0-1 the link: 0/3 RS-485, 1 RS-232 (one instrument), 2 TCP;
//           bit 2: limits from the input (else the program's defaults);
//           bit 3: arrivals also taken by the read notifier (else only by the tick);
//           bit 4: the first device sends every command once; bit 5: the
//           second left its pH reading unanswered before (sent once a try);
//           bit 6: poll rounds; bit 7: late ticks
//   byte 1  the number of instruments (2..4), byte 2 the first bus address
//   byte 3  the late devices: bit 0 the first, bit 1 the second (on RS-232
//           the one), each answering every send as late as it is (2-60 s)
//           with a wobble of its own on each send (up to 0.5 s either way,
//           from the send's lateness byte); bit 2: the first of them is
//           switched off for a while and on again; bit 3: they answer every
//           send in full (else as the input says of each send, and in full
//           once the bytes run out); bits 4-5: stray lone characters after a
//           quarter to three quarters of the sends (not on RS-232); then a
//           byte per late device, its lateness (below 160: 2000 + 25 x n ms,
//           else 6000 + 570 x (n - 160) ms, at most 60 s), and for the one
//           switched two: off from (x 2 s after the start, the byte mod 90)
//           and for (5 s + x 2 s, the byte mod 64)
//   with limits: per instrument its attempts (1..4), its commands a turn
//           (1..8) and its access time (200..4000 ms), then a byte scaling the
//           time-outs (50%..250%) and a byte for the baud rate
//   with poll rounds: per instrument its display period (1..10 s: the byte
//           mod 10); a byte 160..191 (bits 7 and 5, not 6) also turns its
//           logging on, and a byte follows: bits 0-3 its log period (1..16 s),
//           bit 4 it answers every send
//   with late ticks: which ticks are late (every 1st..8th) and by how much
//           (20..1000 ms)
//   byte    the number of commands (1..10), then two bytes each: the device
//           and command (bits 0-1 device, bits 2-4 command: identification,
//           pH, mV, temperature, get, password and set, password and key, the
//           byte's bits 2-7 taken mod 7; bit 5 low priority for a read), and
//           the wait before it is queued (x 100 ms, the byte mod 64; bit 6: a
//           get reads a setting of one digit, answered with a text of one
//           character)
//   then two bytes a send, in the order the sends go out: the behaviour
//   (bits 0-2: 0-2 the answer (2: an identification's text with another
//   address), 3 acknowledge or refusal, 4 refusal, 5 cancel, 6 nothing, 7 a
//   part; bit 3 noise in front; bit 4 split in two on TCP, bits 5-7 the gap;
//   bit 5 a verdict after the device's later answers) and the lateness
//   (below 128: 20 + 8 x n ms, below 240: 1000 + 50 x (n - 128) ms, else
//   7000 + 1500 x (n - 240) ms). With strays a third byte follows: below
//   64 x the stray setting a lone character (bits 0-1: 06h, 15h, 18h, 15h)
//   comes 20 + 150 x (bits 2-5) ms after the send. When the bytes run out
//   every send is answered after 40 ms (a late device's as late as it is).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "FuzzSupport.h"
#include "MemoryLink.h"
#include "QuietDeviceWindow.h"
#include "TestSupport.h"
#include "engine/CommLink.h"
#include "engine/ConnectionLife.h"
#include "engine/Core.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "engine/Scheduler.h"
#include "engine/SerialClass.h"
#include "engine/TurnBound.h"
#include "families/common/window/ReadingText.h"
#include "registry/DeviceRecord.h"
#include "registry/NetConfig.h"

namespace {

constexpr char ACK = AnswerCode::Acknowledged, NAK = AnswerCode::Refused, CAN = AnswerCode::Cancelled,
               NONE = AnswerCode::NoAnswer;
constexpr int kTick = 20;
// An instrument answers within a minute of its send, and a late device's
// answers stray from one another by up to half a second (the wobble).
constexpr int64_t kCapMs = 60000 + 2 * 500;
constexpr int64_t kWobbleMs = 500;
constexpr int kIdentify = 1, kPh = 2, kPassword = 6, kSet = 7, kGet = 8, kKey = 9;
constexpr int kTemplates = 12;
// The line's own time-outs of the command set (ms): the identification, the
// three readings, the calibration record, the password, set, get, key, stored
// value, special command and a log page.
constexpr int kTimeoutMs[kTemplates + 1] = {0, 2000, 1000, 1000, 1000, 7000, 1500, 2000, 2000, 2000, 2000, 2000, 8000};
// An address no device on the line has.
constexpr int kForeignAddress = 99;
// The command-table entries of the two settings a get reads: one answered
// with a text unique to its send, one of one digit (a text of one character,
// the digits taken in turn by each device's sends).
constexpr int kSettingEntry = 60, kDigitEntry = 61;
const char* const kDigitCode = "16";

bool IsVerdict(int tpl) { return tpl == kPassword || tpl == kSet || tpl == kKey || tpl == 10 || tpl == 11; }
// An acknowledge, refusal or cancel alone: a text of one character (a
// setting of one digit) is none.
bool IsLoneAnswer(const std::string& s) { return s.size() == 1 && (s[0] == ACK || s[0] == NAK || s[0] == CAN); }
bool IsData(int tpl) { return !IsVerdict(tpl) && tpl != kIdentify; }
// The readings of a poll round (and of a sample's): pH, mV and temperature.
bool IsReading(int tpl) { return tpl >= kPh && tpl <= kPh + 2; }

struct Send {
    int device = 0;
    int tpl = 0;
    std::string text;       // the command without address and CR
    int64_t at = 0;
    int first = 0;          // the first send of its command (an index)
    int last = 0;           // the last send of its command seen so far
    std::string payload;    // what the instrument gave ("" nothing, or only a part)
    int64_t arrivedAt = -1; // when the whole answer was on the line (-1 never)
    // The pieces on the line before this frame went out, and before this
    // send's answer was whole (an answer and a frame of one millisecond are
    // told apart by them).
    size_t piecesBefore = 0, answerPiece = 0;
    int64_t startedAt = -1; // when its first bytes were
    bool outOfOrder = false;  // a verdict that may come after the device's later answers
    bool recorded = false;  // a record was stored for the command (on its first send)
    bool recordedNone = false;  // ... the no-answer
    int64_t recordedAt = -1;
    // A first send's wait for its answer before its command is sent again or
    // ends (0: its time-out): a device that showed lateness past the time-out
    // is waited for that long, and the wobble, at a command's first send.
    int64_t wait = 0;
    // A first send paced (a command of a device seen later than its
    // time-out: it waits the paced wait and goes once): 0 not, 1 paced, 2
    // either, as far as the harness can tell which answer the link took last.
    int paced = 0;
    std::string recordText;   // what its command's record stored (on its first send)
    bool Arrived(int64_t t) const { return arrivedAt >= 0 && arrivedAt <= t; }
    bool Lone() const { return IsLoneAnswer(payload); }
    bool Text() const { return !payload.empty() && !Lone(); }
};

// Bytes of an answer on their way: the send they answer (or the stray lone
// character they are), whether they complete the answer, and when the answer
// they belong to is on the line (its first piece to its last).
struct Piece {
    std::string bytes;
    size_t send = 0;
    bool completes = false;
    int64_t from = 0, to = 0;
    bool stray = false;
};

// A lone character on the line that no send gave (an instrument of another
// line, a glitch read as 06h, 15h or 18h): when it came, which one, and the
// count of pieces on the line once it was there.
struct Stray {
    int64_t at = 0;
    char c = 0;
    size_t piece = 0;
};
// The answers heard are numbered by send; a stray by this and its number.
constexpr size_t kStrayOrigin = size_t{1} << 30;
bool IsStray(size_t origin) { return origin >= kStrayOrigin; }

// A command by what it asks: its template, its command-table entry and the
// value it carries (a set's). The queue keeps one of each (a password may
// repeat: it goes before every command it unlocks).
struct Key {
    int tpl = 0;
    int param = 0;
    long value = 0;
    bool operator==(const Key& o) const { return tpl == o.tpl && param == o.param && value == o.value; }
};

// A command the harness knows a device has queued and not yet sent: what the
// input queued, and the readings of the poll rounds it knows of.
struct Pending {
    Key key;
    int64_t at = 0;
    bool low = false;   // a get queued low
};

// A command the input queued (a password and the command it unlocks are two),
// and a record the links stored: the command it ends, when that went out
// first (-1 never) and when the record was stored.
struct Scripted {
    int device = 0;
    Key key;
    int64_t at = 0;
    bool replaced = false;   // a get queued low that the settings re-read may have replaced
};
struct Stored {
    int device = 0;
    Key key;
    int64_t sentAt = -1;
    int64_t at = 0;
};

// The settings of a device as the input gave them: the harness's own copy.
struct Rules {
    int attempts = 3;
    int timeout[kTemplates + 1] = {};
    bool oneSend = false;
    bool phOnce = false;     // its pH reading is sent once a try (its answers are
                             // taken here, never dispatched, so it stays so)
    int commandsATurn = 7;
    int accessMs = 2000;
};

struct Model {
    int link = 0;              // 0 RS-485, 1 RS-232, 2 TCP
    // The ledger's figures of each device's lateness, as each step left them.
    std::map<int, std::vector<std::pair<int64_t, OwedSends::Lateness>>> latenessKept;
    bool notifier = false;
    bool polled = false;
    std::vector<int> devices;  // slots 1..n
    std::map<int, int> byAddress;
    std::map<int, Rules> rules;
    std::vector<Send> sends;
    std::multimap<int64_t, Piece> arrivals;
    std::map<int, int64_t> lastArrival;   // per device: answers come in order
    std::map<int, int> digits;            // per device: the one-digit settings it gave
    std::vector<int64_t> ticks;           // when the ticks ran
    std::vector<int64_t> reads;           // when the program read the line (ticks and the read notifier)
    int64_t tickLateMax = 0;
    std::set<size_t> taken;               // sends whose lone answer a record took
    std::set<size_t> settled;             // sends counted answered by such a record
    std::set<size_t> takenText;           // sends whose text a record took
    // A command's own refusals that came before its text, taken as the
    // answers of the sends that gave them (those after its first send owing
    // nothing more): sure only to the strict readings. Read generously the
    // refusals are still the sends' that gave them (they use up no other
    // send's cover) while the command's later sends owe on: the program may
    // have counted one against another owed send that then gave its text
    // (the refusal freed again, and no owed send left that can have given
    // it), or left one to an owed identification send that may have given it.
    std::set<size_t> ownOwed;
    // A record's lone answer taken from the line: to the strict readings the
    // character the send `origin` gave (Take), heard no more; read
    // generously, any one alike heard in the command's waits (from its first
    // send to its record), its first send settled.
    struct RecordAnswer {
        char c;
        int64_t from, to;
    };
    std::vector<RecordAnswer> recordAnswers;
    std::set<size_t> recordHeard, strictSettled, generousSettled;
    // Whether send i owes nothing more, to the reading given.
    bool Settled(size_t i, bool generous) const {
        if (!generous) return settled.count(i) != 0;
        return (settled.count(i) && !ownOwed.count(i) && !strictSettled.count(i)) || generousSettled.count(i);
    }
    size_t framesSeen = 0;
    size_t pieces = 0;                    // the pieces of answers put on the line
    std::vector<int64_t> pieceTimes;      // when each came
    // The turns: which device sent last, and per waiting device the turns
    // each other device began since it could go.
    int lastSender = 0;
    std::map<int, bool> free;
    std::map<int, std::map<int, int>> passedBy;
    std::map<int, bool> lastFailed;       // its last command ended without an answer
    // The samples: the devices that log, at which sample period (s), which of
    // them answer every send within its time-out, when each one-second tick
    // ran, the rows each device wrote, and from when a device no longer counts
    // as answering (a record of it that is not its own answer to the command,
    // an answer the bus pushed past its time-out).
    std::map<int, int> samplePeriod;
    std::set<int> answering;
    std::vector<int64_t> seconds;
    std::map<int, std::vector<int64_t>> rows;
    std::map<int, int64_t> disturbedAt;
    std::map<int, size_t> checked;        // records of a logging device checked, still queued
    // What each device has queued by the harness's own account, the commands
    // the input queued, the records stored, and each polled device's display
    // period.
    std::map<int, std::vector<Pending>> pending;
    std::vector<Scripted> scripted;
    std::vector<Stored> stored;
    std::map<int, int> pollPeriod;
    // The logging devices that had a command end unanswered: the dispatch
    // may have taken them as lost (asked nothing but their identification
    // until they answer it), so their poll rounds are no longer known.
    std::set<int> mayBeLost;
    // Per device the sends it answered with a whole text of its own address
    // (by send; each text's lateness is what the input made it).
    std::map<int, std::vector<size_t>> texts;
    // Per device the figures of its lateness the ledger held when last judged.
    std::map<int, std::pair<int64_t, int64_t>> judgedLateness;
    // The late devices: how late each answers every send (its own wobble on
    // each send), whether they answer every send in full; the one switched
    // off for a while (from, until: it answers nothing that would come
    // then, nor any send that goes meanwhile) and on again as late as it was.
    std::map<int, int64_t> lateness;
    bool lateAnswerAll = false;
    int switched = 0;
    int64_t offFrom = 0, offUntil = 0;
    // The stray lone characters: how often one follows a send (0 never, 1-3
    // a quarter of the sends to three quarters), and those that came.
    int strayDensity = 0;
    std::vector<Stray> strays;
    bool Off(int device, int64_t from, int64_t to) const {
        return device == switched && from < offUntil && to >= offFrom;
    }
    // A lone character heard: its value and when it came, whether a send
    // gave it or it is a stray.
    char LoneOf(size_t origin) const { return IsStray(origin) ? strays[origin - kStrayOrigin].c : sends[origin].payload[0]; }
    size_t PieceOf(size_t origin) const {
        return IsStray(origin) ? strays[origin - kStrayOrigin].piece : sends[origin].answerPiece;
    }
    bool Logs(int device) const { return samplePeriod.count(device) != 0; }
    void Disturb(int device, int64_t t) {
        if (!disturbedAt.count(device) || disturbedAt[device] > t) disturbedAt[device] = t;
    }
};

// The line in memory; on RS-232 the instrument is woken by the wake-up line
// before each frame, as on the serial port.
struct HarnessLink : TestSupport::MemoryLink {
    bool wake = false;
    bool NeedsWakeUp() override { return wake; }
};

HarnessLink* line = nullptr;
Model* model = nullptr;
Fuzz::Input* behaviour = nullptr;
bool debug = false;

TestSupport::ScopedManualClock& Clock() {
    static TestSupport::ScopedManualClock clock;
    return clock;
}

// The window of a logging device, as the engine sees it: a reading is
// accepted and its time stamped, as the family windows stamp an accepted
// reading; a row is noted when the engine writes it (the call that writes the
// row into the device's log workbook in a real window).
class HarnessWindow : public TestSupport::QuietWidgetWindow {
public:
    bool valid(int entry, std::string&, int device, bool) override {
        if (entry >= 1 && entry <= 3) ReadingText::StampReading(device);
        return true;
    }
    void NewLogRecord() override;
};

HarnessWindow& WindowOf(int device) {
    static std::map<int, std::unique_ptr<HarnessWindow>> windows;
    auto& w = windows[device];
    if (!w) w = std::make_unique<HarnessWindow>();
    return *w;
}

std::string Shown(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "<%02X>", c);
            out += buf;
        }
    }
    return out;
}

const Rules& RulesOf(int device) { return model->rules[device]; }
int TimeoutOf(int device, int tpl) { return std::max(1, RulesOf(device).timeout[tpl]); }
// How long a send waits for its answer: its time-out, or a first send's wait.
int64_t WaitOf(const Send& s) { return s.wait > 0 ? s.wait : TimeoutOf(s.device, s.tpl); }
// The longest wait of a first send: below all the sends of the device's
// shortest reading (as late as a device is kept), less the settle margin.
int64_t WaitMax(int device) {
    const int shortest = std::min({TimeoutOf(device, kPh), TimeoutOf(device, kPh + 1), TimeoutOf(device, kPh + 2)});
    return static_cast<int64_t>(RulesOf(device).attempts) * shortest - SerialClass::QuietMarginMs;
}

// The first tick at or after t (a tick not run yet: as late as a tick comes).
int64_t TickAtOrAfter(int64_t t) {
    const auto it = std::lower_bound(model->ticks.begin(), model->ticks.end(), t);
    return it != model->ticks.end() ? *it : t + kTick + model->tickLateMax;
}

// When a command left the line: its record, or the tick that finds the
// time-out of its last send (the one given) where that came first (an
// identification sent once waits for its text off the line while its send is
// owed, and is recorded when it comes or the wait ends).
int64_t LeftTheLine(const Send& head, const Send& last) {
    const int64_t timedOut = TickAtOrAfter(last.at + WaitOf(last) + 1);
    return head.recorded ? std::min(head.recordedAt, timedOut) : timedOut;
}

// The read of the line before the one that took what came at t: what came
// at t may, for all the program can tell, have come right after it.
int64_t ReadBefore(int64_t t) {
    const auto it = std::lower_bound(model->reads.begin(), model->reads.end(), t);
    return it == model->reads.begin() ? t : *std::prev(it);
}

// How late a device may answer and be kept: all the sends of its shortest
// reading.
int64_t Keep(int device) { return WaitMax(device) + SerialClass::QuietMarginMs; }

// The most a device was made to answer late: a late device's lateness and its
// wobble, else the latest any of its answers came so far (up to the cap).
int64_t LatestGiven(int device) {
    const auto late = model->lateness.find(device);
    if (late != model->lateness.end()) return late->second + 500;
    int64_t most = 0;
    for (const Send& s : model->sends)
        if (s.device == device && s.arrivedAt >= 0) most = std::max(most, s.arrivedAt - s.at);
    return std::min<int64_t>(most, kCapMs);
}

// How long a send may stay owed a lone answer, by the most its device was made
// to answer late: its keep limit or its command's time-out, or that lateness
// and twice the wobble (a bound on every window the ledger can give it).
int64_t OwedWindow(int device, int tpl) {
    return std::min<int64_t>(kCapMs, std::max<int64_t>({Keep(device), TimeoutOf(device, tpl),
                                                                  LatestGiven(device) + 2 * kWobbleMs}));
}

// The window of a send by the line's rule, from the figures of its device's
// lateness the ledger holds now (those judged on their own: JudgeLateness):
// from its send and the least lateness shown, less twice the wobble, to its
// send and the longest of its keep limit, its time-out and the most lateness
// shown with twice the wobble, up to the cap. These judge the line's rules
// against the windows it keeps.
int64_t WindowStart(const Send& s) {
    const OwedSends::Lateness l = DeviceLinks.Owed().LatenessOf(s.device);
    return s.at + std::max<int64_t>(0, l.least - 2 * kWobbleMs);
}
int64_t WindowEnd(const Send& s, const OwedSends::Lateness& l) {
    return s.at + std::min<int64_t>(kCapMs, std::max<int64_t>({Keep(s.device), TimeoutOf(s.device, s.tpl), l.most + 2 * kWobbleMs}));
}
int64_t WindowEnd(const Send& s) { return WindowEnd(s, DeviceLinks.Owed().LatenessOf(s.device)); }

// The figures the ledger held of the device before the step at `t` (each
// step's kept after it: AfterStep).
OwedSends::Lateness LatenessBefore(int device, int64_t t) {
    OwedSends::Lateness l;
    const auto it = model->latenessKept.find(device);
    if (it == model->latenessKept.end()) return l;
    for (const auto& [at, kept] : it->second) {
        if (at >= t) break;
        l = kept;
    }
    return l;
}

// The end of a send's window: at least this (what the program must hold)...
// An answer heard at `heard` was weighed by the figures held then or by
// those of the step that read it: the narrower window binds.
int64_t WindowLow(const Send& s, int64_t heard = -1) {
    const int64_t now = WindowEnd(s);
    return heard < 0 ? now : std::min(now, WindowEnd(s, LatenessBefore(s.device, heard)));
}

// Whether a text of the device came in the read that took what came at
// `heard`, before it: the figures the program weighed it by were those that
// text left, which the step's own (kept after it) may no longer show.
bool TextReadJustBefore(int device, int64_t heard) {
    const int64_t from = ReadBefore(heard);
    return std::any_of(model->sends.begin(), model->sends.end(), [&](const Send& q) {
        return q.device == device && q.Text() && q.arrivedAt > from && q.arrivedAt < heard;
    });
}

// Whether the ledger held nothing of the device's lateness after a step in
// (from, to]: what it had shown was forgotten then.
bool ForgottenBetween(int device, int64_t from, int64_t to) {
    const auto it = model->latenessKept.find(device);
    if (it == model->latenessKept.end()) return false;
    for (const auto& [at, kept] : it->second)
        if (at > from && at <= to && !kept.shown) return true;
    return false;
}

// ... and at most this (what it may excuse): a read's tick later, by the
// wider of the two (up to the cap where a text of the device read with it
// came first).
int64_t WindowHigh(const Send& s, int64_t heard = -1) {
    const int64_t now = WindowEnd(s);
    int64_t end = heard < 0 ? now : std::max(now, WindowEnd(s, LatenessBefore(s.device, heard)));
    if (heard >= 0 && TextReadJustBefore(s.device, heard)) end = std::max(end, s.at + kCapMs);
    return end + kTick + model->tickLateMax;
}

std::string IdentificationText(int device) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "ZI640112%02d", device);
    return buf;
}

std::string Describe(const Send& s) {
    return "device " + std::to_string(s.device) + " " + s.text + " sent at " + std::to_string(s.at) + " (" +
           (s.arrivedAt >= 0 ? "gave " + Shown(s.payload) + " at " + std::to_string(s.arrivedAt) : "no answer") +
           (s.outOfOrder ? ", out of order" : "") + ")";
}

[[noreturn]] void Fail(const std::string& what) {
    std::string log;
    for (const Send& s : model->sends) log += "\n  " + Describe(s);
    Fuzz::Fail(what + "\nthe line:" + log);
}

// The samples due by now: one every sample period of one-second ticks, from
// the start of logging (the tick running now counted).
size_t SamplesDue(int device) {
    return model->seconds.size() / static_cast<size_t>(model->samplePeriod.at(device));
}

void HarnessWindow::NewLogRecord() {
    if (!model || !model->Logs(NrOfDevice)) Fuzz::Fail("a row of a device that does not log");
    const int64_t now = Clock().TickMs();
    auto& rows = model->rows[NrOfDevice];
    rows.push_back(now);
    if (debug) std::fprintf(stderr, "%lld: device %d wrote a row\n", static_cast<long long>(now), NrOfDevice);
    // One row a due time, never before it falls due.
    if (rows.size() > SamplesDue(NrOfDevice))
        Fail("device " + std::to_string(NrOfDevice) + " wrote row " + std::to_string(rows.size()) + " at " +
             std::to_string(now) + " with " + std::to_string(SamplesDue(NrOfDevice)) + " samples due");
}

Key KeyOf(const QueuedCommand& c) {
    return {c.ReqEntry, c.ReqParam, static_cast<long>(c.ReqValue.ToDouble())};
}

// A command put in a device's queue: one queued again while the same waits
// there is that one (but a password).
void Enqueue(int device, const Key& key, int64_t at, bool low = false) {
    std::vector<Pending>& p = model->pending[device];
    if (key.tpl != kPassword)
        for (const Pending& e : p)
            if (e.key == key) return;
    p.push_back({key, at, low && key.tpl == kGet});
}

// The re-read of a device's settings after it connects or answers again
// replaces the gets queued low (it drops them, then queues the marked
// settings' own): at a one-second tick, for a device with a window (here a
// logging one), first after the start and then after a command of it ended
// unanswered. Such a get leaves the account unsent, and needs no record.
void SettingsReread(int64_t now) {
    for (int d : model->devices) {
        if (!model->Logs(d) || (model->seconds.size() > 1 && !model->mayBeLost.count(d))) continue;
        std::vector<Pending>& p = model->pending[d];
        for (auto it = p.begin(); it != p.end();) {
            if (!it->low || it->at > now) {
                ++it;
                continue;
            }
            for (Scripted& c : model->scripted)
                if (c.device == d && c.key == it->key && c.at <= now) c.replaced = true;
            it = p.erase(it);
        }
    }
}

// A command of the device left its queue: the first of its template went out
// (a set or key behind its password, which may have gone again), or `key`
// ended unsent.
void Dequeue(int device, int tpl, const Key* key = nullptr) {
    std::vector<Pending>& p = model->pending[device];
    for (auto it = p.begin(); it != p.end(); ++it)
        if (key ? it->key == *key : it->key.tpl == tpl) {
            p.erase(it);
            return;
        }
}

bool VerdictQueued() {
    for (const auto& [d, p] : model->pending)
        for (const Pending& e : p)
            if (IsVerdict(e.key.tpl)) return true;
    return false;
}

// Whether a frame went out while o's answer was half in: its start was read
// and dropped before the send, and its rest is no answer.
bool BrokenBySend(const Send& o) {
    for (const Send& w : model->sends)
        if (w.at >= o.startedAt && w.at < o.arrivedAt) return true;
    return false;
}

// Whether an answer of the device came, by time t, to a send after i (not a
// verdict out of order): the device answers its texts and data refusals in
// order, so i's answer will not come any more.
bool LaterAnswered(size_t i, int64_t t, const std::function<bool(const Send&)>& counts) {
    const Send& o = model->sends[i];
    for (size_t j = i + 1; j < model->sends.size(); ++j) {
        const Send& p = model->sends[j];
        if (p.device == o.device && p.first != o.first && !p.outOfOrder && p.Arrived(t) && counts(p)) return true;
    }
    return false;
}

// Whether an identification text of the device heard at x may have been an
// older identification send's: one sent within the minute before whose window
// may have ended without its own text.
bool OlderIdentificationMay(int device, int64_t x) {
    for (const Send& p : model->sends)
        if (p.device == device && p.tpl == kIdentify && p.at < x && p.at >= x - 60000 && WindowLow(p) - 60 < x &&
            (p.arrivedAt < 0 || p.arrivedAt > WindowLow(p) - 60 || !p.Text()))
            return true;
    return false;
}

bool Ambiguous(const Send& s, int first, int depth);
bool LoneAnotherCommandsMay(size_t oi);

// Whether the text o gave may have been taken as an older send's: it came
// before the window the device's lateness shown then opened for o, while an
// older send of its kind was owed.
bool TakenAsOlder(const Send& o, int depth) {
    if (!o.Text() || depth >= 8) return false;
    const int64_t opens = o.at + std::max<int64_t>(0, LatenessBefore(o.device, o.arrivedAt).least - 2 * kWobbleMs);
    return o.arrivedAt < opens && Ambiguous(o, o.first, depth + 1);
}

// Whether a text of the device to a send of command `first` could as well be
// another send's, still owed when it came (an older send of the device of the
// same kind, not proved lost).
bool Ambiguous(const Send& s, int first, int depth = 0) {
    const int64_t t = s.arrivedAt;
    for (size_t i = 0; i < model->sends.size(); ++i) {
        const Send& o = model->sends[i];
        if (o.first == first || o.at >= t) continue;
        // A text may be any open send's of its kind up to its window's end, of
        // a device that has shown nothing of its lateness (or shows nothing
        // now) up to the cap.
        const bool shown = DeviceLinks.Owed().LatenessOf(o.device).shown && LatenessBefore(o.device, t).shown;
        if (t > (shown ? WindowHigh(o, t) + 100 : o.at + kCapMs)) continue;
        if (o.device != s.device || (o.tpl == kIdentify) != (s.tpl == kIdentify) || IsVerdict(o.tpl)) continue;
        // (One answered by a lone character may be held settled by it, its own
        // answer still to come: that character carries no address. One whose
        // text came sooner than the device had shown it answers, while an
        // older send was owed, may have had it taken as that one's: its own
        // is owed still.)
        // (On RS-232 a lone answer names its device, but another command's
        // send of it may have given it: the program then placed it on
        // neither.)
        if (o.Arrived(t) && !(o.Lone() && (model->link != 1 || LoneAnotherCommandsMay(i))) && !TakenAsOlder(o, depth))
            continue;
        // A later send of the device answered with what o could not have been
        // given (another kind) shows o's answer lost: the device answers in
        // order. An identification text that may have been an older
        // identification send's shows nothing, nor, on RS-232, a lone answer
        // of a device whose windows were unknown when it came, or forgotten
        // since, up to the read of this text (the sends it took as lost are
        // owed their texts again).
        const bool lost = LaterAnswered(i, t, [&](const Send& p) {
            return p.first != first &&
                   ((p.Lone() && (model->link != 1 || (LatenessBefore(p.device, p.arrivedAt).shown &&
                                                       !ForgottenBetween(p.device, p.arrivedAt, t + kTick + model->tickLateMax)))) ||
                    ((p.tpl == kIdentify) != (o.tpl == kIdentify) &&
                                 !(p.tpl == kIdentify && OlderIdentificationMay(p.device, p.arrivedAt))));
        });
        if (!lost) return true;
    }
    return false;
}

// Whether an answer no rule places came shortly before or during command
// `first` (up to t): a text of the device past its send's owed window, which
// fits any later request of its kind, or a lone character past its send's
// window, an identification's or a stray, which may be counted against any
// send owed one, the device's owed data send among them. The device's
// requests after it may then end unanswered though their own texts came,
// until the link is in step again: the program stores nothing it cannot
// place (a no-answer loses a reading, it stores none under another). The
// device's identification texts are all alike: one that comes after the
// device's next identification send went out is taken as that send's own,
// and the link is no more in step than it was at that send (a device that
// answers each identification only after the next one went out stays so for
// as long as it does so).
bool StrayNear(int device, int first, int64_t t, int depth = 0) {
    const int64_t from = model->sends[static_cast<size_t>(first)].at - OwedWindow(device, kIdentify) -
                         TimeoutOf(device, kIdentify);
    for (const Stray& k : model->strays)
        if (k.at >= from && k.at <= t) return true;
    for (const Send& q : model->sends) {
        if (q.arrivedAt < from || q.arrivedAt > t) continue;
        const bool late = q.arrivedAt > WindowLow(q) - 60;
        if (q.device == device && q.Text() && late) return true;
        if (q.Lone() && (late || q.tpl == kIdentify)) return true;
        if (q.device != device || q.tpl != kIdentify || !q.Text() || depth >= 16) continue;
        for (size_t j = 0; j < model->sends.size(); ++j) {
            const Send& p = model->sends[j];
            if (p.device == device && p.tpl == kIdentify && p.first == static_cast<int>(j) && p.at > q.at &&
                p.at < q.arrivedAt && p.first != q.first && StrayNear(device, p.first, q.arrivedAt, depth + 1))
                return true;
        }
    }
    return false;
}

// The answers heard: the sends whose answer was a lone character, by when it
// came; and the texts, which each settle one owed send of their device.
struct Heard {
    int64_t at;
    char c;
    size_t origin;
    bool text = false;
};

// Whether a lone character that no send's window places came between `from`
// and `to` (not one of `except`): a stray, or a send's lone answer past its
// window or an identification's.
bool UnplacedLoneBetween(int64_t from, int64_t to, const std::vector<Heard>& except) {
    const auto excepted = [&](size_t origin) {
        return std::any_of(except.begin(), except.end(), [&](const Heard& h) { return h.origin == origin; });
    };
    for (size_t k = 0; k < model->strays.size(); ++k)
        if (model->strays[k].at >= from && model->strays[k].at <= to && !excepted(kStrayOrigin + k)) return true;
    for (size_t i = 0; i < model->sends.size(); ++i) {
        const Send& q = model->sends[i];
        if (q.Lone() && q.arrivedAt >= from && q.arrivedAt <= to && !excepted(i) &&
            (q.arrivedAt > WindowLow(q) - 60 || q.tpl == kIdentify))
            return true;
    }
    return false;
}

// Whether send o can have given the lone character h, owed it then (or, for
// a text, whether the text uses up o's cover). generous: what the program
// may excuse (the latest window end; a text uses up a cover only surely
// within the window; a command's own refusals before its text left its later
// sends owed); otherwise only what every reading of the rules owes.
// Set while a data request's record on a bus is judged: its lone answers
// were weighed when it ended.
bool strictAtEnd = false;
// Set while the covers of a stored lone answer not its record's own are
// counted.
bool textsInOrder = false;

bool CanCover(size_t oi, const Heard& h, bool generous, bool evenSettled = false) {
    const Send& o = model->sends[oi];
    if (o.at >= h.at || (!evenSettled && model->Settled(oi, generous))) return false;
    if (h.text) {
        // A text uses up the cover of a send of its device, of its kind:
        // read generously only one surely still owed then (a text past the
        // window may have been dropped), else any that may have been.
        // A text names its device and may be any open send's of its kind
        // whose window has begun, up to its end (of a device that has shown
        // nothing of its lateness, up to the cap).
        // (Weighing a data request's lone answers at its end, the program
        // holds the texts to the figures it holds then.)
        const Send& from = model->sends[h.origin];
        const bool shown = DeviceLinks.Owed().LatenessOf(o.device).shown;
        const int64_t end = !generous && strictAtEnd ? (shown ? WindowHigh(o) + 100 : o.at + kCapMs)
                            : LatenessBefore(o.device, h.at).shown && shown ? WindowHigh(o, h.at) + 100
                                                                           : o.at + kCapMs;
        // Weighing a stored lone answer, a send that a later text of its
        // device came after gave none after that (the device answers in
        // order).
        if (!generous && textsInOrder && LaterAnswered(oi, h.at - 1, [](const Send& p) { return !p.Lone(); })) return false;
        return o.device == from.device && (o.tpl == kIdentify) == (from.tpl == kIdentify) && !IsVerdict(o.tpl) &&
               h.at >= WindowStart(o) - kTick && h.at <= end;
    }
    // An identification may be refused, never acknowledged, as a data request.
    if ((IsData(o.tpl) || o.tpl == kIdentify) && h.c == ACK) return false;
    // Read generously, a lone character may have come right after the read
    // before the one that took it; it is the send's only up to its window's
    // end (strictly, by the figures the ledger weighed it with: those held
    // when a data request's verdict is weighed at its end, else the narrower
    // of those and the figures held when it was heard).
    const int64_t end = strictAtEnd ? WindowEnd(o) : WindowLow(o, h.at);
    if (generous ? ReadBefore(h.at) > WindowHigh(o, h.at) + 100 : h.at > end - 60) return false;
    // Its text came: it owes nothing more. (Read generously, a text settles
    // the oldest send of its device that owes one: the texts heard use up
    // covers instead.)
    if (!generous && o.Arrived(h.at) && !o.Lone() && !BrokenBySend(o)) return false;
    // A send of the device, but a verdict's, answered later in order owes
    // nothing more (an identification as well: a later text of its device
    // came after it).
    if (!generous && !IsVerdict(o.tpl) &&
        LaterAnswered(oi, h.at, [](const Send& p) { return !p.Lone(); }))
        return false;
    return true;
}

// Whether the lone answer send oi gave may have been another command's send
// of its device, by that send's window.
bool LoneAnotherCommandsMay(size_t oi) {
    const Send& o = model->sends[oi];
    const Heard h{o.arrivedAt, o.payload[0], oi};
    for (size_t i = 0; i < model->sends.size(); ++i)
        if (model->sends[i].device == o.device && model->sends[i].first != o.first && CanCover(i, h, true, true))
            return true;
    return false;
}

// The most of `heard` that distinct sends (not of command `exclude`) can
// cover, each one character.
size_t Match(const std::vector<Heard>& heard, const std::function<bool(size_t)>& may, bool generous,
             std::map<size_t, size_t>* cover = nullptr, const std::function<bool(size_t, size_t)>& held = nullptr) {
    // Read generously, the records' lone answers cover one character each
    // too (numbered after the sends), and a send held settled by a lone
    // character may cover one more where `held` says so (numbered after
    // those).
    std::vector<std::vector<size_t>> can(heard.size());
    const size_t heldBase = model->sends.size() + model->recordAnswers.size();
    for (size_t k = 0; k < heard.size(); ++k) {
        for (size_t i = 0; i < model->sends.size(); ++i) {
            if (may(i) && CanCover(i, heard[k], generous)) can[k].push_back(i);
            if (held && held(i, k)) can[k].push_back(heldBase + i);
        }
        for (size_t r = 0; generous && !heard[k].text && r < model->recordAnswers.size(); ++r) {
            const Model::RecordAnswer& a = model->recordAnswers[r];
            if (heard[k].c == a.c && heard[k].at >= a.from && heard[k].at <= a.to)
                can[k].push_back(model->sends.size() + r);
        }
    }
    std::map<size_t, size_t> coveredBy;   // send -> character
    std::function<bool(size_t, std::set<size_t>&)> place = [&](size_t k, std::set<size_t>& seen) {
        for (size_t i : can[k]) {
            if (!seen.insert(i).second) continue;
            const auto it = coveredBy.find(i);
            if (it == coveredBy.end() || place(it->second, seen)) {
                coveredBy[i] = k;
                return true;
            }
        }
        return false;
    };
    size_t n = 0;
    for (size_t k = 0; k < heard.size(); ++k) {
        std::set<size_t> seen;
        if (place(k, seen)) ++n;
    }
    if (cover) *cover = coveredBy;
    return n;
}

size_t Covered(const std::vector<Heard>& heard, int exclude, bool generous) {
    return Match(heard, [&](size_t i) { return model->sends[i].first != exclude; }, generous);
}

// With FUZZ_DEBUG: what each answer heard may be covered by, read generously.
void ShowCovers(const std::vector<Heard>& heard, int exclude) {
    std::map<size_t, size_t> cover;
    Match(heard, [&](size_t i) { return model->sends[i].first != exclude; }, true, &cover);
    for (size_t k = 0; k < heard.size(); ++k) {
        const Heard& h = heard[k];
        std::fprintf(stderr, "heard %s at %lld:", h.text ? "a text" : Shown(std::string(1, h.c)).c_str(),
                     static_cast<long long>(h.at));
        for (size_t i = 0; i < model->sends.size(); ++i)
            if (model->sends[i].first != exclude && CanCover(i, h, true))
                std::fprintf(stderr, " %s@%lld", model->sends[i].text.c_str(), static_cast<long long>(model->sends[i].at));
        for (const auto& [i, c] : cover)
            if (c == k) std::fprintf(stderr, " (covered by #%zu)", i);
        std::fprintf(stderr, "\n");
    }
}

// The lone characters heard before command `first` that no record took, every
// other command's text up to the tick that finds its last time-out (with
// texts: those records took too, and a tick more), and the lone characters
// heard in its waits up to that tick (it reads what came before it finds the
// time-out). Read generously (without texts), a record's lone answer taken
// from the line is heard again (it may have been any one alike in its waits).
void HeardAround(int first, int64_t until, bool texts, std::vector<Heard>& before, std::vector<Heard>& during) {
    const Send& head = model->sends[static_cast<size_t>(first)];
    std::vector<int> own;
    for (size_t i = 0; i < model->sends.size(); ++i)
        if (model->sends[i].first == first) own.push_back(static_cast<int>(i));
    // Up to the tick that finds its last time-out, which reads what came
    // before it finds the time-out; with texts, a tick more.
    const int64_t timeout = model->sends[static_cast<size_t>(own.back())].at + WaitOf(model->sends[static_cast<size_t>(own.back())]);
    const int64_t end = std::min(until, TickAtOrAfter(timeout + 1) + (texts ? kTick : 0));
    std::vector<Heard> all;
    const auto heard = [&](size_t i) { return !model->taken.count(i) || (!texts && model->recordHeard.count(i)); };
    for (size_t k = 0; k < model->strays.size(); ++k)
        if (heard(kStrayOrigin + k)) all.push_back({model->strays[k].at, model->strays[k].c, kStrayOrigin + k});
    for (size_t i = 0; i < model->sends.size(); ++i) {
        const Send& s = model->sends[i];
        if (s.Lone() && s.arrivedAt >= 0 && heard(i)) all.push_back({s.arrivedAt, s.payload[0], i});
        if (s.Text() && s.arrivedAt >= 0 && s.arrivedAt <= end && s.first != first && !BrokenBySend(s) &&
            (texts || !model->takenText.count(i)))
            before.push_back({s.arrivedAt, 0, i, true});
    }
    std::sort(all.begin(), all.end(), [](const Heard& a, const Heard& b) { return a.at < b.at; });
    for (const Heard& h : all) {
        // What was on the line before the frame went out (in its millisecond
        // too) waited in the input: the link drops it before the send.
        if (h.at < head.at || (h.at == head.at && model->PieceOf(h.origin) <= head.piecesBefore)) {
            before.push_back(h);
            continue;
        }
        if (h.at > end) continue;
        // An acknowledge in a data request's waits is none of its refusals:
        // it may have used up a cover before them (with texts), or come after.
        if (IsData(head.tpl) && h.c == ACK) {
            if (texts) before.push_back(h);
        } else {
            during.push_back(h);
        }
    }
}

// A record took the lone character the send `origin` gave as the answer of
// command `first`: to the strict readings the character is no longer heard,
// and the command owes nothing more for it (the send that gave it, when it is
// the command's own; else its first send). Read generously, the record's
// answer is any one alike heard in the command's waits, and settles its
// first send (a refusal that stands settles its first send first).
void Take(size_t origin, int first, int64_t now) {
    model->taken.insert(origin);
    model->recordHeard.insert(origin);
    const size_t head = static_cast<size_t>(first);
    const size_t send = !IsStray(origin) && model->sends[origin].first == first ? origin : head;
    if (!model->settled.count(send) && send != head) model->strictSettled.insert(send);
    if (!model->settled.count(head) && send != head) model->generousSettled.insert(head);
    model->settled.insert(send);
    model->recordAnswers.push_back({model->LoneOf(origin), model->sends[head].at, now});
}

// The first send of the command a record ends (-1: it never went out). An
// identification frame right after an identification sent once (a probe,
// which has no record) whose text may have been an older send's is taken as
// that one's send again; the record of an identification first sent then
// shows it was the command of the queue the probe went before (the probe
// took the text): the sends from it on are that command's.
int SendsOf(const Send& first);

int HeadOf(int device, const QueuedCommand& r) {
    for (int i = static_cast<int>(model->sends.size()) - 1; i >= 0; --i) {
        Send& s = model->sends[static_cast<size_t>(i)];
        if (s.device != device || s.at != r.FirstSentAt || s.tpl != r.ReqEntry) continue;
        if (s.first == i) return i;
        Send& probe = model->sends[static_cast<size_t>(s.first)];
        // A command of the group's first send holds no more than its sends:
        // one past them began this command (the group took it as the
        // probe's command's: OnFrame).
        if (s.tpl == kIdentify && probe.recorded && i - s.first >= SendsOf(probe)) {
            const int last = s.last;
            for (int j = s.first; j < i; ++j) model->sends[static_cast<size_t>(j)].last = i - 1;
            for (int j = i; j <= last; ++j) {
                model->sends[static_cast<size_t>(j)].first = i;
                model->sends[static_cast<size_t>(j)].last = last;
            }
            Dequeue(device, kIdentify);
            return i;
        }
        if (s.tpl != kIdentify || probe.recorded || i != s.first + 1) continue;
        const int last = s.last;
        probe.last = s.first;
        for (int j = i; j <= last; ++j) {
            model->sends[static_cast<size_t>(j)].first = i;
            model->sends[static_cast<size_t>(j)].last = last;
        }
        Dequeue(device, kIdentify);
        return i;
    }
    return -1;
}

// Whether a record is the answer the device gave to one of its command's sends.
bool OwnAnswer(int device, const QueuedCommand& r, int64_t now) {
    const int i = HeadOf(device, r);
    if (i < 0) return false;
    for (const Send& o : model->sends)
        if (o.first == i && o.payload == r.Text && o.Arrived(now)) return true;
    return false;
}

int SendsOf(const Send& first);

// The fewest sends a command that ends unanswered gets: all its sends, or one
// where it goes once (paced, the device sends every command once, a request
// its device left unanswered before, a logging device the dispatch may have
// taken as lost, a data request of a device another text of which came while
// it waited: it may be one no send can place, whose windows the harness does
// not reckon as the program does).
int MinSendsOf(const Send& head, int64_t now) {
    if (model->Logs(head.device)) return 1;
    if (SendsOf(head) == 1) return 1;
    if (IsData(head.tpl))
        for (const Send& q : model->sends)
            if (q.device == head.device && q.Text() && q.first != head.first && q.arrivedAt >= head.at && q.arrivedAt <= now)
                return 1;
    return RulesOf(head.device).attempts;
}

void CheckRecord(int device, const QueuedCommand& r, int64_t now) {
    const std::string& text = r.Text;
    const int first = HeadOf(device, r);
    const std::string what = "device " + std::to_string(device) + " template " + std::to_string(r.ReqEntry) +
                             " stored " + Shown(text) + " at " + std::to_string(now);
    const Key key = KeyOf(r);
    if (model->Logs(device) && text.size() == 1 && text[0] == NONE) model->mayBeLost.insert(device);
    if (first < 0 || (model->sends[static_cast<size_t>(first)].recorded && text.size() == 1 && text[0] == NONE)) {
        // Never sent (its probe got no answer, its password was lost twice).
        if (text != std::string(1, NONE))
            Fail(what + ": a record of a command never sent (first sent at " + std::to_string(r.FirstSentAt) + ")");
        model->lastFailed[device] = true;
        model->stored.push_back({device, key, -1, now});
        Dequeue(device, key.tpl, &key);
        return;
    }
    Send& head = model->sends[static_cast<size_t>(first)];
    if (head.recorded) Fail(what + ": a second record of one command");
    // (On RS-232, where every answer names the one device, a lone answer is
    // placed when it is read, by the figures held then.)
    strictAtEnd = IsData(head.tpl) && model->link != 1;
    const std::unique_ptr<void, void (*)(void*)> restore(&strictAtEnd, [](void*) { strictAtEnd = false; });
    head.recorded = true;
    head.recordedAt = now;
    head.recordedNone = text.size() == 1 && text[0] == NONE;
    head.recordText = text;
    model->stored.push_back({device, key, head.at, now});
    model->lastFailed[device] = text.size() == 1 && text[0] == NONE;
    std::vector<size_t> own;
    for (size_t i = 0; i < model->sends.size(); ++i)
        if (model->sends[i].first == first) own.push_back(i);
    const int64_t deadline = model->sends[own.back()].at + WaitOf(model->sends[own.back()]);
    if (text.size() == 1 && text[0] == NONE) {
        // Its sends: all it gets, unless it goes once (paced, a device that
        // sends every command once, a request it left unanswered, a request
        // of a device whose text nothing can place).
        if (static_cast<int>(own.size()) < MinSendsOf(head, now))
            Fail(what + ": no answer after " + std::to_string(own.size()) + " of its " + std::to_string(SendsOf(head)) +
                 " sends");
        for (size_t i : own) {
            const Send& s = model->sends[i];
            if (s.arrivedAt >= 0 && s.arrivedAt <= deadline && !s.Lone() && !BrokenBySend(s) && !Ambiguous(s, first) &&
                !StrayNear(device, first, now))
                Fail(what + ": no answer, though its own answer came before its last time-out: " + Describe(s));
        }
        if (head.tpl == kIdentify) return;
        std::vector<Heard> before, during;
        HeardAround(first, now, false, before, during);
        // Those the program may take as its own (read generously: one may
        // have come right after the read before the one that found it): when
        // they differ, no verdict is owed.
        bool alike = true;
        char mayBe = 0;
        for (const Heard& h : during)
            if (std::any_of(own.begin(), own.end(), [&](size_t i) { return CanCover(i, h, true, true); })) {
                if (mayBe == 0) mayBe = h.c;
                alike = alike && h.c == mayBe;
            }
        // A lone character past the windows of the request's own sends (read
        // strictly) is none of its answers: it only uses up a cover.
        for (auto it = during.begin(); it != during.end();) {
            if (std::none_of(own.begin(), own.end(), [&](size_t i) { return CanCover(i, *it, false, true); })) {
                before.push_back(*it);
                it = during.erase(it);
            } else {
                ++it;
            }
        }
        if (during.empty()) return;
        // A stray heard before uses up no cover: the program may have taken
        // it against no send (heard while no request counted it, it is
        // dropped), and no send owed it. It may have settled a send all the
        // same (below).
        const std::vector<Heard> heardBefore = before;
        std::erase_if(before, [](const Heard& h) { return IsStray(h.origin); });
        for (const Heard& h : during) alike = alike && h.c == during.front().c;
        std::vector<Heard> all = before;
        all.insert(all.end(), during.begin(), during.end());
        // A lone character a send of another device held settled by a lone
        // character may have given (the one that settled it having been
        // another's) is never proven the request's own: each such send may
        // cover one heard in the request's waits besides.
        const auto held = [&](size_t i, size_t k) {
            const Send& o = model->sends[i];
            if (k < before.size() || o.device == device || o.first == first || !CanCover(i, all[k], true, true)) return false;
            for (size_t j = before.size(); j < k; ++j)
                if (CanCover(i, all[j], true, true)) return true;
            for (const Heard& h : heardBefore)
                if (!h.text && CanCover(i, h, true, true)) return true;
            return false;
        };
        const auto notOwn = [&](size_t i) { return model->sends[i].first != first; };
        if (alike && Match(all, notOwn, true, nullptr, held) < Covered(before, first, true) + during.size()) {
            if (debug) {
                ShowCovers(all, first);
                std::fprintf(stderr, "matched %zu of %zu, before %zu of %zu\n", Match(all, notOwn, true, nullptr, held), all.size(), Covered(before, first, true), before.size());
            }
            Fail(what + ": no answer, though of the lone answers heard in its waits (" + Shown(std::string(1, during.front().c)) +
                 " at " + std::to_string(during.front().at) + " first) one is left over once every owed send covers one");
        }
        // The owed sends covered them: they stay heard, each using up a cover.
        return;
    }
    if (head.tpl == kIdentify && text.size() > 1) {
        bool given = false;
        for (const Send& s : model->sends)
            given = given || (s.device == device && s.tpl == kIdentify && s.payload == text && s.Arrived(now));
        if (!given || text != IdentificationText(device)) Fail(what + ": not the device's identification text");
        // Read strictly, its first send gave it (they are all alike, and the
        // program takes it as its own): it owes no lone answer any more.
        const size_t head = static_cast<size_t>(first);
        if (!model->settled.count(head)) {
            model->settled.insert(head);
            model->strictSettled.insert(head);
        }
        return;
    }
    for (size_t i : own) {
        const Send& s = model->sends[i];
        if (s.payload == text && s.Arrived(now)) {
            if (s.Lone()) {
                Take(i, first, now);
            } else {
                // The text is taken as the first send's; the refusals the
                // command's own sends gave before it, held meanwhile, are
                // dropped (those behind it are the later sends'). Each was
                // the answer of the send that gave it: that send owes
                // nothing more (the device answers in order, so the text
                // can as well be a later send's).
                model->takenText.insert(i);
                model->settled.insert(static_cast<size_t>(first));
                for (size_t j : own)
                    if (model->sends[j].Lone() && model->sends[j].arrivedAt < s.arrivedAt) {
                        model->taken.insert(j);
                        if (j != static_cast<size_t>(first) && !model->settled.count(j)) model->ownOwed.insert(j);
                        model->settled.insert(j);
                    }
            }
            return;
        }
    }
    if (IsLoneAnswer(text)) {
        // Another's lone answer: the command's when the owed sends cannot
        // cover every one heard in its waits.
        std::vector<Heard> before, during;
        HeardAround(first, now, true, before, during);
        std::vector<Heard> all = before;
        all.insert(all.end(), during.begin(), during.end());
        textsInOrder = true;
        const bool leftOver = Covered(all, first, false) < Covered(before, first, false) + during.size();
        textsInOrder = false;
        // The one left over: one alike that no other send can have given,
        // if any (the others' covers are kept for those they can).
        const Heard* taken = nullptr;
        for (const Heard& h : during) {
            if (!leftOver || h.c != text[0]) continue;
            bool covers = false;
            for (size_t i = 0; i < model->sends.size() && !covers; ++i)
                covers = model->sends[i].first != first && CanCover(i, h, false);
            if (!taken || !covers) taken = &h;
            if (!covers) break;
        }
        if (taken) {
            Take(taken->origin, first, now);
            return;
        }
        // A lone character no window places, heard since the oldest send
        // that could have given one of those in its waits, may have been
        // counted against that send, leaving this one over: no program can
        // tell.
        int64_t from = now;
        for (const Heard& h : during)
            for (size_t i = 0; i < model->sends.size(); ++i)
                if (model->sends[i].first != first && CanCover(i, h, true)) from = std::min(from, model->sends[i].at);
        if (UnplacedLoneBetween(from, now, during)) return;
        if (debug) {
            std::fprintf(stderr, "before %zu during %zu covered all %zu before %zu\n", before.size(), during.size(), Covered(all, first, false), Covered(before, first, false));
            for (const Heard& h : all) {
                std::fprintf(stderr, "  heard %s at %lld:", h.text ? "a text" : Shown(std::string(1, h.c)).c_str(), static_cast<long long>(h.at));
                for (size_t i = 0; i < model->sends.size(); ++i)
                    if (model->sends[i].first != first && CanCover(i, h, false))
                        std::fprintf(stderr, " %d:%s@%lld", model->sends[i].device, model->sends[i].text.c_str(), static_cast<long long>(model->sends[i].at));
                std::fprintf(stderr, "\n");
            }
        }
        Fail(what + ": a lone answer not its own, while owed sends could have given every one heard in its waits");
    }
    Fail(what + ": not an answer the device gave to this command");
}

// The bus carries one answer at a time: an answer (of `gap` between its two
// pieces when it is split) that would begin at `at` begins after every other
// answer on the line then, and nothing of another comes between its pieces.
int64_t BusFree(int64_t at, int64_t gap) {
    for (bool moved = true; moved;) {
        moved = false;
        for (const auto& [when, piece] : model->arrivals) {
            if ((at >= piece.from && at <= piece.to) || (when >= at && when <= at + gap)) {
                at = std::max(when, piece.to) + 1;
                moved = true;
            }
        }
    }
    return at;
}

// A stray lone character after the send just gone, where the input puts one
// (never on RS-232, where every lone character is the one device's).
void MaybeStray(const Send& s) {
    if (model->strayDensity == 0 || model->link == 1 || behaviour->Empty()) return;
    const uint8_t b = behaviour->Byte();
    if ((b >> 6) >= model->strayDensity) return;
    static const char kinds[] = {ACK, NAK, CAN, NAK};
    const int64_t at = BusFree(s.at + 20 + 150 * ((b >> 2) & 15), 0);
    model->strays.push_back({at, kinds[b & 3]});
    Piece piece{std::string(1, kinds[b & 3]), model->strays.size() - 1, true, at, at};
    piece.stray = true;
    model->arrivals.emplace(at, piece);
}

// The instrument's behaviour for a send it just got.
void Answer(Send& s) {
    const bool rest = behaviour->Empty();
    uint8_t b = rest ? 0 : behaviour->Byte();
    const uint8_t l = rest ? 0 : behaviour->Byte();
    int64_t late = rest ? 40 : l < 128 ? 20 + 8 * l : l < 240 ? 1000 + 50 * (l - 128) : 7000 + 1500 * (l - 240);
    // An answering device answers every send in full and in order, within
    // half its time-out (noise in front and a split kept).
    const bool answering = model->answering.count(s.device) != 0;
    if (answering) {
        b &= 8 | 16;
        late = std::min<int64_t>(20 + 8 * (l % 64), TimeoutOf(s.device, s.tpl) / 2);
    }
    // A late device answers every send as late as it is, each send with a
    // wobble of its own (up to 0.5 s either way); in full where the input
    // says so, and once the input's bytes run out.
    const auto lateDevice = model->lateness.find(s.device);
    if (lateDevice != model->lateness.end()) {
        late = lateDevice->second + (rest ? 0 : (l % 101 - 50) * 10);
        if (model->lateAnswerAll || rest) b &= 8 | 16;
    }
    if (model->link == 2) late += 150;
    std::string payload;
    bool part = false;
    int address = Devices[s.device].Address;
    switch (b & 7) {
    case 0: case 1: case 2:
        payload = s.tpl == kIdentify ? IdentificationText(s.device)
                  : IsVerdict(s.tpl) ? std::string(1, ACK)
                  : s.tpl == kGet && s.text == std::string("GET") + kDigitCode
                      ? std::string(1, static_cast<char>('0' + model->digits[s.device]++ % 10))
                      : std::to_string(s.device) + "." + std::to_string(1000 + model->sends.size());
        if ((b & 7) == 2 && s.tpl == kIdentify && model->link != 1) address = kForeignAddress;
        break;
    case 3: payload.assign(1, IsData(s.tpl) ? NAK : ACK); break;
    case 4: payload.assign(1, NAK); break;
    case 5: payload.assign(1, CAN); break;
    case 6: break;
    case 7:
        part = true;
        if (!IsVerdict(s.tpl))
            payload = s.tpl == kIdentify ? IdentificationText(s.device) : std::to_string(s.device) + ".9";
        break;
    }
    if (payload.empty()) return;
    const bool addressed = model->link != 1;
    char addr[4];
    std::snprintf(addr, sizeof addr, "%02d", address % 100);
    std::string bytes = IsLoneAnswer(payload) ? payload
                                              : (addressed ? std::string(addr) : std::string()) + "\x02" + payload + "\x03";
    // A part keeps the frame's start (address and STX) and loses its end.
    if (part) bytes.resize(std::max<size_t>(addressed ? 3 : 1, (bytes.size() - 1) * (l % 7 + 1) / 8));
    // Noise: a glitch as the transmitter switches on, a stray digit, control
    // bytes; never two digits together, never right before the answer.
    static const char* const noise[] = {"Z\xFF", "\xFF", "7\x00", "\x11" "4\x13", "\x7F", "3\x1B", "\x00" "9\xFF", "\x10"};
    static const size_t noiseLength[] = {2, 1, 2, 3, 1, 2, 3, 1};
    if (b & 8) bytes = std::string(noise[l % 8], noiseLength[l % 8]) + bytes;
    // A verdict may come after the device's later answers.
    s.outOfOrder = IsVerdict(s.tpl) && IsLoneAnswer(payload) && (b & 32);
    int64_t at = s.outOfOrder ? s.at + late : std::max(s.at + late, model->lastArrival[s.device] + 1);
    const size_t index = model->sends.size() - 1;
    const bool split = model->link == 2 && (b & 16) && bytes.size() > 1;
    const int64_t gap = split ? 10 * ((b >> 5) + 1) : 0;
    at = BusFree(at, gap);
    int64_t whole = at + gap;
    // A device switched off answers nothing that would come while it is off,
    // nor any send that goes meanwhile.
    if (model->Off(s.device, s.at, whole)) return;
    // The bus carried another answer meanwhile, past this send's time-out:
    // the device no longer counts as answering from here.
    if (answering && whole >= s.at + TimeoutOf(s.device, s.tpl) - kTick) model->Disturb(s.device, s.at);
    if (split) {
        const size_t cut = 1 + l % (bytes.size() - 1);
        model->arrivals.emplace(at, Piece{bytes.substr(0, cut), index, false, at, whole});
        model->arrivals.emplace(whole, Piece{bytes.substr(cut), index, !part, at, whole});
    } else {
        model->arrivals.emplace(at, Piece{bytes, index, !part, at, whole});
    }
    if (!s.outOfOrder) model->lastArrival[s.device] = std::max(model->lastArrival[s.device], whole);
    s.startedAt = at;
    if (!part && address != kForeignAddress) {
        s.payload = payload;
        s.arrivedAt = whole;
        if (!IsLoneAnswer(payload)) model->texts[s.device].push_back(index);
    }
}

// How many sends a command gets (its first send given). A logging device's
// readings go to the program's dispatch, which takes a device that leaves a
// request unanswered as lost (every command then goes once) and sends a
// request it left unanswered once a try: its link's state when the command
// times out tells (read at each frame of it: a send again is decided then).
int SendsOf(const Send& first) {
    const Rules& r = RulesOf(first.device);
    bool once = first.tpl == kPh && r.phOnce;
    if (model->Logs(first.device)) {
        const SerialClass& link = DeviceLinks[first.device];
        once = link.OneSend || (IsData(first.tpl) && link.LeftUnanswered(CommandTemplates[first.device][first.tpl].Code));
    }
    return r.oneSend || once || first.paced == 1 ? 1 : r.attempts;
}

// The first send that may still be owed at t: no window (WindowHigh) reaches
// further past its send than all the sends of the longest command twice (its
// own and its stretch), the longest owed window and the late ticks.
size_t FirstMaybeOwed(int64_t t) {
    int64_t span = 0;
    for (int d : model->devices)
        span = std::max(span, 2 * RulesOf(d).attempts * (TimeoutOf(d, kGet) + 2 * kTick + model->tickLateMax) +
                                  OwedWindow(d, kGet));
    span += 4 * kTick + model->tickLateMax + 200;
    const auto it = std::lower_bound(model->sends.begin(), model->sends.end(), t - span,
                                     [](const Send& s, int64_t v) { return s.at < v; });
    return static_cast<size_t>(it - model->sends.begin());
}

// Whether a send that a lone character can answer is owed one at t, by every
// reading of the rules: the sends whose window is open for certain (not
// answered with a text, a data send not shown lost by a later answer of its
// device, not counted answered by a record) outnumber what the lone
// characters heard can have covered of them, each one.
bool LoneOwed(int64_t t, const Send** which = nullptr) {
    std::set<size_t> open;
    for (size_t i = 0; i < model->sends.size(); ++i) {
        const Send& o = model->sends[i];
        if (o.tpl == kIdentify || o.at >= t || model->settled.count(i)) continue;
        if (t >= WindowLow(o) - kTick - 60) continue;
        if (o.Arrived(t) && !o.Lone() && !BrokenBySend(o)) continue;
        if (IsData(o.tpl) && LaterAnswered(i, t, [](const Send&) { return true; })) continue;
        open.insert(i);
    }
    if (open.empty()) return false;
    std::vector<Heard> heard;
    for (size_t k = 0; k < model->strays.size(); ++k)
        if (model->strays[k].at <= t && !model->taken.count(kStrayOrigin + k))
            heard.push_back({model->strays[k].at, model->strays[k].c, kStrayOrigin + k});
    for (size_t i = 0; i < model->sends.size(); ++i) {
        const Send& p = model->sends[i];
        if (p.Lone() && p.Arrived(t) && !model->taken.count(i)) heard.push_back({p.arrivedAt, p.payload[0], i});
        // The text of a send a record counted answered by another's lone
        // character settles another send of its device.
        if (p.Text() && p.Arrived(t) && model->settled.count(i) && !BrokenBySend(p))
            heard.push_back({p.arrivedAt, 0, i, true});
    }
    std::map<size_t, size_t> cover;
    if (Match(heard, [&](size_t i) { return open.count(i) != 0; }, false, &cover) >= open.size()) return false;
    for (size_t i : open)
        if (!cover.count(i)) {
            if (which) *which = &model->sends[i];
            break;
        }
    return true;
}

// Whether a send that a lone character can answer may be owed one at t, by
// some reading of the rules.
bool LoneMaybeOwed(int64_t t) {
    for (size_t i = FirstMaybeOwed(t); i < model->sends.size(); ++i) {
        const Send& o = model->sends[i];
        if (o.tpl != kIdentify && o.at < t && t <= WindowHigh(o) + 100 && !(o.Arrived(t) && !o.Lone())) return true;
    }
    return false;
}

// How late the device showed itself, by t, to its identification send o: a
// text of the device (whole, not another address's) that came past its own
// send's window shows the device answers that late (from the send that gave
// it, the reads of the line after it came allowed); every identification
// send of the device still owed when such a text came, or sent after it, may
// be owed that much longer. The texts by when they came: one that comes
// while o is owed so stretches it on.
int64_t ShownLate(const Send& o, int64_t t) {
    if (o.tpl != kIdentify) return 0;
    std::vector<std::pair<int64_t, int64_t>> late;   // when it came, how late
    for (size_t i : model->texts[o.device]) {
        const Send& q = model->sends[i];
        if (q.Arrived(t) && q.arrivedAt > WindowLow(q) - 60)
            late.emplace_back(q.arrivedAt, q.arrivedAt - q.at + 2 * kTick + model->tickLateMax);
    }
    std::sort(late.begin(), late.end());
    int64_t stretch = 0;
    for (const auto& [at, by] : late)
        if (at <= WindowHigh(o) + 100 + stretch) stretch = std::max(stretch, by);
    return stretch;
}

// The most any identification send of the device is stretched by t (how far
// back a send may still be owed).
int64_t LatestShown(int device, int64_t t) {
    int64_t most = 0;
    for (size_t i : model->texts[device]) {
        const Send& q = model->sends[i];
        if (q.Arrived(t)) most = std::max(most, q.arrivedAt - q.at + 2 * kTick + model->tickLateMax);
    }
    return most;
}

// Whether an identification text of the device, taken at t0 by a send of
// it, may have been an older identification send's: one sent within the
// minute before whose window ended without its own text. The taking send is
// then owed its own text again for its window (as much longer as the device
// showed itself late), holding the device until that passes quiet or another
// identification text of it comes: whether it holds the device at t.
bool IdentificationOwedAgain(int device, int64_t t) {
    for (size_t i : model->texts[device]) {
        const Send& q = model->sends[i];
        const int64_t x = q.arrivedAt;
        if (q.tpl != kIdentify || x > t || t > x + OwedWindow(device, kIdentify) + LatestShown(device, t) + 2 * kTick +
                                                     model->tickLateMax + 100)
            continue;
        if (OlderIdentificationMay(device, x)) return true;
    }
    return false;
}

// Whether a send of the device may still be owed its answer at t (an
// identification send owes its text: a lone character does not settle it;
// it is owed as much longer as the device showed itself late).
bool OwnMaybeOwed(int device, int64_t t) {
    if (IdentificationOwedAgain(device, t)) return true;
    for (size_t i = FirstMaybeOwed(t - LatestShown(device, t)); i < model->sends.size(); ++i) {
        const Send& o = model->sends[i];
        if (o.device != device) continue;
        const int64_t end = WindowHigh(o) + 100;
        if (t > end && t > end + ShownLate(o, t)) continue;
        const bool settled = o.Arrived(t) && !o.outOfOrder && !(o.tpl == kIdentify && o.Lone());
        if (!settled) return true;
    }
    return false;
}

// Whether o's whole answer was on the line before the frame f went out.
bool OnLineBefore(const Send& o, const Send& f) {
    return o.arrivedAt >= 0 && o.answerPiece > 0 && o.answerPiece <= f.piecesBefore;
}

// The stray lone characters on the line after the frame `from` went out and
// before the frame f (the link may take each for an answer of its own).
int StraysBetween(const Send& from, const Send& f) {
    int n = 0;
    for (const Stray& k : model->strays) n += k.piece > from.piecesBefore && k.piece <= f.piecesBefore ? 1 : 0;
    return n;
}

// One command on the line at a time: the frame f of a new command goes out
// only once the command before it ended (its record, or a probe's
// identification text), no send of it is within its time-out while the
// answers of its later sends are owed (an answer in for each send puts the
// link in step), and, when it timed out, the line has been quiet the settle
// margin since it ended and since anything came meanwhile.
void OneOnTheLine(const Send& f) {
    const Send& prev = model->sends.back();
    const Send& head = model->sends[static_cast<size_t>(prev.first)];
    const int sent = static_cast<int>(model->sends.size()) - prev.first;
    const int64_t timeout = prev.at + WaitOf(prev);
    bool text = false;
    int in = 0;
    for (const Send& o : model->sends) {
        if (!OnLineBefore(o, f) || o.answerPiece <= head.piecesBefore) continue;
        if (o.Lone()) ++in;
        if (o.Text() && o.device == head.device) {
            ++in;
            text = text || o.tpl == kIdentify;
        }
    }
    in += StraysBetween(head, f);
    const bool ended = head.recorded || (head.tpl == kIdentify && text);
    const std::string what = "device " + std::to_string(f.device) + " " + f.text + " sent at " + std::to_string(f.at) +
                             " while " + Describe(head) + " (" + std::to_string(sent) + " sends, time-out at " +
                             std::to_string(timeout) + ")";
    if (f.at < timeout && !ended) Fail(what + " was on the line");
    if (f.at < timeout && in < sent) Fail(what + " was owed " + std::to_string(sent - in) + " answers of its later sends");
    const bool timedOut = sent > 1 || head.recordedNone || (head.tpl == kIdentify && !ended);
    if (!timedOut) return;
    // Settling: from its end, until the line has been quiet the margin.
    int64_t quiet = head.recorded ? LeftTheLine(head, prev) : timeout;
    for (size_t k = 0; k < f.piecesBefore && k < model->pieceTimes.size(); ++k) {
        const int64_t a = model->pieceTimes[k];
        if (a < quiet) continue;
        if (a - quiet >= SerialClass::QuietMarginMs) break;
        quiet = a;
    }
    if (f.at < quiet + SerialClass::QuietMarginMs)
        Fail(what + " had not settled: the line quiet only since " + std::to_string(quiet));
}

// The paced wait of a command of the device: all the sends of its command
// (what a silent device costs the line), below the lateness up to which a
// device is kept less the settle margin, and never less than its time-out.
int64_t PacedWait(int device, int tpl) {
    const int64_t timeout = TimeoutOf(device, tpl);
    return std::max(timeout, std::min(WaitMax(device), static_cast<int64_t>(std::max(1, RulesOf(device).attempts)) * timeout));
}

// When the first identification text of the device came after `from`, by
// `to` (-1: none).
int64_t FirstIdentificationText(int device, int64_t from, int64_t to) {
    int64_t first = -1;
    for (const Send& q : model->sends)
        if (q.device == device && q.tpl == kIdentify && q.Text() && q.arrivedAt > from && q.arrivedAt <= to &&
            (first < 0 || q.arrivedAt < first))
            first = q.arrivedAt;
    return first;
}

// How late the device showed itself by t: how late after its command's first
// send the last answer its link took came (an answer taken from the line as a
// command's own: a text, a verdict's lone answer, an identification's; not a
// refusal that stood at the time-out, not what owed sends took). The ranges
// it may be, as far as the harness can tell which answer that was: a record
// taken as it was read is exact; an identification sent once whose text came
// after its wait (its outcome awaited off the line) shows nothing; a probe
// (an identification sent once, no record) took the first identification
// text of the device that came while it was on the line, or none (an owed
// send took it).
std::vector<std::pair<int64_t, int64_t>> LatenessShown(const Send& f) {
    const int device = f.device;
    const int64_t t = f.at;
    std::vector<std::pair<int64_t, int64_t>> shown{{0, 0}};
    const int64_t read = 2 * kTick + model->tickLateMax;
    for (size_t i = 0; i < model->sends.size(); ++i) {
        const Send& head = model->sends[i];
        if (head.device != device || head.first != static_cast<int>(i) || head.at >= t) continue;
        if (head.recorded && head.recordedAt <= t) {
            const std::string& text = head.recordText;
            const bool none = text.size() == 1 && text[0] == NONE;
            // A lone answer without an address is weighed when its command
            // ends, a verdict's taken as read. (On RS-232 every lone
            // character is the device's: taken as read.)
            const bool standing = IsLoneAnswer(text) && !IsVerdict(head.tpl) && model->link != 1;
            if (none || standing) continue;
            const int64_t taken = head.recordedAt - head.at;
            // A verdict of a bus device that more than one send may have
            // given when it came is weighed when its request ends: taken at
            // read or at the end, it may show either.
            if (IsLoneAnswer(text) && IsVerdict(head.tpl) && model->link != 1 && taken > WaitOf(head)) {
                shown = {{0, taken}};
                continue;
            }
            // An identification sent once whose text came after the tick
            // that found its wait over (awaited off the line) shows nothing;
            // one whose text came about the wait's end (read by that tick
            // or not) may have been either.
            if (head.tpl == kIdentify && head.last == head.first && taken > WaitOf(head)) {
                const int64_t text = FirstIdentificationText(device, head.at, head.recordedAt);
                if (text > TickAtOrAfter(head.at + WaitOf(head) + 1)) continue;
                if (text > head.at + WaitOf(head) - read) {
                    shown.emplace_back(taken, taken);
                    continue;
                }
            }
            shown = {{taken, taken}};
            continue;
        }
        if (head.tpl != kIdentify || head.last != head.first || head.recorded) continue;
        // A probe: it took an identification text of the device that came
        // while it was on the line (those before it may have been placed on
        // older sends, whose windows held them), or none (owed sends took
        // them all).
        for (const Send& q : model->sends)
            if (q.device == device && q.tpl == kIdentify && q.Text() && q.arrivedAt > head.at &&
                q.arrivedAt <= std::min(t, head.at + WaitOf(head) + read) && OnLineBefore(q, f))
                shown.emplace_back(q.arrivedAt - head.at, q.arrivedAt - head.at + read);
    }
    return shown;
}

// A command's first send waits its time-out, or, for a command of a device
// that showed itself later than the command's time-out (LatenessShown), the
// paced wait, and then goes once: not an identification, nor on a device that
// sends every command once. The wait is the link's (read at the frame, as the
// sends a command gets are), judged here.
void JudgeWait(Send& s) {
    s.wait = DeviceLinks[s.device].WaitMs();
    const int64_t timeout = TimeoutOf(s.device, s.tpl);
    const int64_t paced = PacedWait(s.device, s.tpl);
    const std::string what = "device " + std::to_string(s.device) + " " + s.text + " sent at " + std::to_string(s.at) +
                             " waits " + std::to_string(s.wait) + " ms (time-out " + std::to_string(timeout) + ")";
    bool must = false, may = false;
    if (s.tpl != kIdentify && !DeviceLinks[s.device].OneSend) {
        must = true;
        for (const auto& [lo, hi] : LatenessShown(s)) {
            must = must && lo > timeout;
            may = may || hi > timeout;
        }
    }
    s.paced = must ? 1 : may ? 2 : 0;
    if (s.wait == (must ? paced : timeout) || (may && s.wait == paced)) {
        // Paced past its time-out, it goes once (a paced wait of its time-out
        // is its time-out: its sends go as any other's).
        s.paced = s.wait > timeout ? 1 : 0;
        if (s.wait == timeout) s.wait = 0;
        return;
    }
    if (must) Fail(what + ": a command of a device seen later than its time-out waits " + std::to_string(paced) + " ms");
    if (s.wait == paced) Fail(what + ": the device was not seen later than the command's time-out");
    Fail(what + ": neither its time-out nor the paced wait (" + std::to_string(paced) + " ms)");
}

// A frame the engine wrote.
void OnFrame(const std::string& frame, int64_t now) {
    std::string body = frame;
    if (!body.empty() && body.back() == '\r') body.pop_back();
    int device = model->devices.front();
    if (model->link != 1) {
        const auto it = model->byAddress.find(std::atoi(body.substr(0, 2).c_str()));
        if (body.size() < 2 || it == model->byAddress.end()) Fail("a frame for no device: " + Shown(frame));
        device = it->second;
        body.erase(0, 2);
    }
    int tpl = 0;
    for (int t = 1; t <= kTemplates; ++t) {
        const std::string& m = CommandTemplates[device][t].Mnemonic;
        if (!m.empty() && body.rfind(m, 0) == 0) tpl = t;
    }
    if (tpl == 0) Fail("a frame of no command: " + Shown(frame));
    Send s;
    s.device = device;
    s.tpl = tpl;
    s.text = body;
    s.at = now;
    s.piecesBefore = model->pieces;
    const int index = static_cast<int>(model->sends.size());
    s.first = s.last = index;
    bool again = false;
    if (index > 0) {
        Send& prev = model->sends.back();
        // A send again of the command just sent: at the tick that finds its
        // time-out, nothing between, while it has sends left, its own text
        // did not come and nothing was stored for it.
        const int64_t timeout = prev.at + WaitOf(prev);
        bool answered = prev.arrivedAt >= 0 && prev.arrivedAt < now && !prev.Lone() && !BrokenBySend(prev) &&
                        !Ambiguous(prev, prev.first);
        // An identification takes any identification text of its device
        // its window holds (they are all alike), whichever send gave it.
        if (prev.tpl == kIdentify)
            for (const Send& p : model->sends)
                answered = answered || (p.device == prev.device && p.tpl == kIdentify && p.Text() && !BrokenBySend(p) &&
                                        p.arrivedAt > prev.at && p.arrivedAt < now && p.arrivedAt >= WindowStart(prev));
        // A command whose record was stored has ended.
        const Send& head = model->sends[static_cast<size_t>(prev.first)];
        const bool sameAgain = prev.device == device && prev.text == body && !head.recorded && now >= timeout &&
                               now <= TickAtOrAfter(timeout + 1) + kTick && !answered;
        // (An identification sent once and unanswered may have been a probe,
        // the identification it went before sent right after it: the group
        // may hold one send more, split when its record tells: HeadOf.)
        const int extra = head.tpl == kIdentify && !head.recorded ? 1 : 0;
        again = sameAgain && index - prev.first < SendsOf(head) + extra;
        // A paced command goes once.
        if (sameAgain && head.paced == 1)
            Fail("device " + std::to_string(device) + " " + body + " sent again at " + std::to_string(now) +
                 ": a command of a device seen later than its time-out (paced, waiting " + std::to_string(WaitOf(head)) +
                 " ms from " + std::to_string(head.at) + ") goes once");
        if (again) {
            s.first = prev.first;
            for (int i = s.first; i < index; ++i) model->sends[static_cast<size_t>(i)].last = index;
        }
        if (!again) OneOnTheLine(s);
        if ((tpl == kSet || tpl == kKey) && !again) {
            if (!(prev.device == device && prev.tpl == kPassword))
                Fail("device " + std::to_string(device) + " " + body + " sent at " + std::to_string(now) +
                     " not right after its password");
            // ... and after the password's answer, the link in step: an
            // answer in for each of its sends.
            const Send& password = model->sends[static_cast<size_t>(prev.first)];
            const int sent = index - prev.first;
            int in = 0;
            for (const Send& o : model->sends)
                if (o.Lone() && OnLineBefore(o, s) && o.answerPiece > password.piecesBefore) ++in;
            in += StraysBetween(password, s);
            if (in < sent)
                Fail("device " + std::to_string(device) + " " + body + " sent at " + std::to_string(now) + " after its password (" +
                     std::to_string(sent) + " sends from " + std::to_string(password.at) + ") with " + std::to_string(in) +
                     " lone answers in since");
        }
    }
    if (!again) JudgeWait(s);
    if (!again) Dequeue(device, tpl);
    const Send* owed = nullptr;
    if (IsVerdict(tpl) && s.first == index && LoneOwed(now, &owed))
        Fail("device " + std::to_string(device) + " " + body + " sent at " + std::to_string(now) +
             ", answered by a lone character, while this send is owed one until " + std::to_string(WindowLow(*owed)) +
             ": " + Describe(*owed));
    // The turns: a device that begins a turn passes over every device that
    // could have gone. While one waits, each other device may begin one turn,
    // and one of them one more (the one turn that may go first past it).
    if (!again && device != model->lastSender) {
        for (auto& [d, isFree] : model->free) {
            if (d == device || !isFree) continue;
            std::map<int, int>& by = model->passedBy[d];
            const int began = ++by[device];
            int second = 0;
            for (const auto& [other, n] : by) second += n >= 2 ? 1 : 0;
            if (began >= 3 || (began == 2 && second >= 2))
                Fail("device " + std::to_string(d) + " waited with a command queued while device " +
                     std::to_string(device) + " began " + (began >= 3 ? "three turns" : "a second turn beside another's") +
                     " (at " + std::to_string(now) + ")");
        }
    }
    model->passedBy[device].clear();
    model->lastSender = device;
    model->sends.push_back(s);
    if (debug) std::fprintf(stderr, "%lld: sent %s%s\n", static_cast<long long>(now), Shown(frame).c_str(), again ? " again" : "");
    Answer(model->sends.back());
    MaybeStray(model->sends.back());
}

// The program keeps its own bound on the turns (no device passed over twice
// while it waits) and counts every turn that broke it: a breach is the
// program's fault, whatever the harness's own account of the turns says.
void BoundKept() {
    if (TurnBound::Breaches() != 0)
        Fail("the program broke its own bound on the turns " + std::to_string(TurnBound::Breaches()) +
             " times, first " + TurnBound::FirstBreach());
}

// A command's line time is bounded by what a silent device costs the line:
// the wait for the answers of its later sends ends by its first send and all
// its sends' time-outs (never before its last send's time-out found at a
// tick), and the line then settles once it was quiet the settle time since
// anything came. A link busy past that, with nothing on it, holds the line
// for answers it may no longer wait for.
int64_t SettleMax();

void LineTimeBounded(int64_t now) {
    for (int d : model->devices) {
        const SerialClass& link = DeviceLinks[d];
        if (!link.Busy() || link.Current().has_value()) continue;
        const Send* last = nullptr;
        for (const Send& o : model->sends)
            if (o.device == d) last = &o;
        if (!last) continue;
        const Send& head = model->sends[static_cast<size_t>(last->first)];
        const int64_t all = head.at + static_cast<int64_t>(RulesOf(d).attempts) * TimeoutOf(d, head.tpl);
        const int64_t waited = std::max(all, TickAtOrAfter(last->at + WaitOf(*last) + 1));
        const int64_t heard = model->pieceTimes.empty() ? 0 : model->pieceTimes.back();
        const int64_t by = std::max(waited, heard) + SettleMax() + kTick + model->tickLateMax;
        if (now > by)
            Fail("device " + std::to_string(d) + "'s link still holds the line at " + std::to_string(now) + " after " +
                 Describe(head) + " (" + std::to_string(last - &head + 1) + " sends from it, its sends' time-outs over by " + std::to_string(waited) + ", the line quiet since " +
                 std::to_string(heard) + ")");
    }
}

// The ledger's figures of a device's lateness are what one text of it showed
// against the sends of one request of it: the most, the time from the oldest
// of them to when the text was read (up to the cap); the least, no more than
// the time from the newest out before it (a window begun too late would let
// the text pass its own send for a later one; one begun early only widens
// what may have given a text). Judged whenever they change, from the texts
// the input had the device give lately and the sends the harness saw, never
// from the ledger's own account.
void JudgeLateness(int64_t now) {
    const int64_t slack = 2 * (kTick + model->tickLateMax) + 1;
    for (int d : model->devices) {
        const OwedSends::Lateness l = DeviceLinks.Owed().LatenessOf(d);
        const std::pair<int64_t, int64_t> figure = l.shown ? std::make_pair(l.least, l.most) : std::make_pair<int64_t, int64_t>(-1, -1);
        auto& judged = model->judgedLateness[d];
        if (judged == figure) continue;
        judged = figure;
        if (!l.shown) continue;
        if (l.least < 0 || l.least > l.most || l.most > kCapMs)
            Fail("device " + std::to_string(d) + " held as " + std::to_string(l.least) + "-" + std::to_string(l.most) +
                 " ms late: no lateness an answer can show");
        bool shown = false;
        for (size_t t : model->texts[d]) {
            const Send& text = model->sends[t];
            if (!text.Arrived(now) || text.arrivedAt < now - 10000) continue;
            // The sends of one command of the device out before the text (or
            // read with it): its oldest and its newest, of one request
            // (whichever command the link took them for).
            std::vector<const Send*> out;
            for (const Send& o : model->sends)
                if (o.device == d && o.at <= text.arrivedAt + slack && o.at + 2 * kCapMs >= text.arrivedAt - slack)
                    out.push_back(&o);
            const auto read = [&](const Send& newest) {
                return text.arrivedAt - newest.at + slack;
            };
            for (size_t i = 0; i < out.size() && !shown; ++i) {
                const int64_t most = std::min(kCapMs, text.arrivedAt - out[i]->at);
                if (l.most < most - slack || l.most > most + slack) continue;
                for (size_t j = i; j < out.size() && !shown; ++j) {
                    if (out[j]->text != out[i]->text) continue;
                    // (The least may come out lower: the program may take
                    // the text to have come as early as its look before.)
                    shown = l.least <= std::max<int64_t>(0, read(*out[j]));
                }
            }
            if (shown) break;
        }
        if (!shown)
            Fail("device " + std::to_string(d) + " held as " + std::to_string(l.least) + "-" + std::to_string(l.most) +
                 " ms late, which no text it gave lately showed against one of its commands");
    }
}

void AfterStep(int64_t now) {
    for (int d : model->devices) {
        const OwedSends::Lateness l = DeviceLinks.Owed().LatenessOf(d);
        auto& kept = model->latenessKept[d];
        if (kept.empty() || kept.back().second.shown != l.shown || kept.back().second.least != l.least ||
            kept.back().second.most != l.most)
            kept.emplace_back(now, l);
    }
    BoundKept();
    JudgeLateness(now);
    // The records first: a command stored in this step has ended, and a frame
    // of the same text written after it is a new command's.
    for (int d : model->devices) {
        const auto check = [&](const QueuedCommand& a) {
            if (debug) std::fprintf(stderr, "%lld: device %d template %d stored %s (first sent at %lld)\n", static_cast<long long>(now), d, a.ReqEntry, Shown(a.Text).c_str(), static_cast<long long>(a.FirstSentAt));
            if (model->answering.count(d) && !OwnAnswer(d, a, now)) model->Disturb(d, now);
            CheckRecord(d, a, now);
        };
        if (!model->Logs(d)) {
            QueuedCommand a;
            while (DeviceLinks[d].TakeReceived(a)) check(a);
            continue;
        }
        // A logging device's readings are left to the program's own dispatch
        // (the one-second tick), which settles its samples' rounds; its other
        // records are taken here, as every record of the other devices.
        std::deque<QueuedCommand>& received = DeviceLinks[d].ReceivedQueue();
        size_t& i = model->checked[d];
        while (i < received.size()) {
            const QueuedCommand a = received[i];
            check(a);
            if (IsReading(a.ReqEntry)) {
                ++i;
            } else {
                received.erase(received.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    while (model->framesSeen < line->written.size()) OnFrame(line->written[model->framesSeen++], now);
    LineTimeBounded(now);
    // Which devices could go now, by the harness's own account: something
    // queued (what the input queued, the poll rounds it knows of), nothing
    // of theirs on the line or owed, nothing on the line that holds the
    // others (a send that may owe a lone answer, a command a lone character
    // answers queued: a password and its command among them).
    const bool holds = LoneMaybeOwed(now) || VerdictQueued();
    for (int d : model->devices) {
        const bool isFree = !holds && !model->pending[d].empty() && !model->lastFailed[d] && !OwnMaybeOwed(d, now);
        if (!isFree) model->passedBy[d].clear();
        model->free[d] = isFree;
    }
}

struct Queued {
    int64_t at;
    int device;
    int what;
    bool low;
    bool digit = false;   // a get of the setting of one digit
};

// Queues a command of the input, and notes it in the harness's own account.
void QueueCommand(const Queued& q, int serial) {
    const int d = q.device;
    const auto queue = [&](int tpl, int param, int value, bool high) {
        Core::QueueDeviceCommand(d, tpl, param, Variant(value), high);
        const Key key{tpl, param, value};
        Enqueue(d, key, q.at, !high);
        model->scripted.push_back({d, key, q.at});
    };
    switch (q.what) {
    case 0: queue(kIdentify, 0, 0, true); break;
    case 1: case 2: case 3: queue(1 + q.what, 0, 0, !q.low); break;
    case 4: queue(kGet, q.digit ? kDigitEntry : kSettingEntry, 0, !q.low); break;
    case 5:
        queue(kPassword, 0, 1234, true);
        queue(kSet, 46, serial % 90 + 1, true);
        break;
    default:
        queue(kPassword, 0, 1234, true);
        queue(kKey, 0, 0, true);
        break;
    }
}

// How long a send can keep the line (ms): its time-out, the tick that finds
// it and the next (late as the ticks come), the frame and answer at the baud
// rate, the TCP link's latency, a margin.
int64_t SendSpan(int device, int tpl) {
    return TimeoutOf(device, tpl) + 2 * kTick + model->tickLateMax + 500000 / std::max<int64_t>(1, BaudRate) + 100 +
           (model->link == 2 ? 150 : 0);
}

// The longest a round of readings of the answering device d can take on the
// line, by the line's stated rules: it waits for each of its turns at most one
// turn of each other device with work, one more of a late round that went
// first past it and, after each turn that ran past its access time, one turn
// of a device whose rounds keep up; a turn is the access time and the command
// on the line when it passes. A command keeps the line for all its sends (an
// answering device's: one, within half its time-out) and a probe may go
// before it; a password keeps the line for its set or key; a logging device's
// late round keeps it until its three readings are sent; the commands the
// input queues go once each. A set, key or password waits while a lone answer
// may be owed on the line. The row is written at the one-second tick after
// the round is in.
int64_t RoundBound(int d, const std::vector<Queued>& script) {
    const auto answers = [&](int o) { return model->answering.count(o) != 0; };
    // A command of the device, all its sends.
    const auto span = [&](int o, int tpl) {
        return answers(o) ? SendSpan(o, tpl) - TimeoutOf(o, tpl) + TimeoutOf(o, tpl) / 2 + 80
                          : RulesOf(o).attempts * SendSpan(o, tpl) + std::max<int64_t>(0, WaitMax(o) - TimeoutOf(o, tpl));
    };
    const auto probe = [&](int o) { return answers(o) ? span(o, kIdentify) : SendSpan(o, kIdentify); };
    const auto queued = [&](const Queued& q) {
        const int o = q.device;
        switch (q.what) {
        case 0: return span(o, kIdentify);
        case 1: case 2: case 3: return span(o, kPh);
        case 4: return span(o, kGet);
        default: return span(o, kPassword) + span(o, q.what == 5 ? kSet : kKey);
        }
    };
    int64_t turns = 0, longestTurn = 0, lateRound = 0, longestHold = 0, once = 0, ownQueued = 0, ownLongest = 0;
    int others = 0, pairs = 0;
    for (int o : model->devices) {
        // A poll's reading, or a lost logging device's identification.
        const int64_t poll = std::max(span(o, kPh), model->Logs(o) ? span(o, kIdentify) : 0) + probe(o);
        longestHold = std::max(longestHold, OwedWindow(o, kGet) + poll);
        if (o == d) continue;
        ++others;
        const int64_t turn = RulesOf(o).accessMs + poll;
        turns += turn;
        longestTurn = std::max(longestTurn, turn);
        if (model->Logs(o)) lateRound = std::max(lateRound, 3 * span(o, kPh) + probe(o));
    }
    for (const Queued& q : script) {
        if (q.what >= 5) ++pairs;
        if (q.device != d) {
            once += queued(q) + probe(q.device);
        } else {
            ownQueued += queued(q);
            ownLongest = std::max(ownLongest, queued(q));
        }
    }
    const int64_t wait = turns + lateRound + others * longestTurn;
    // Its own: the three readings and what the input queued for it, as many
    // a turn as its access time lets begin.
    const int64_t ownSend = std::max({span(d, kPh), ownLongest, probe(d)});
    const int64_t count = 3 + static_cast<int64_t>(std::count_if(script.begin(), script.end(),
                                                                  [&](const Queued& q) { return q.device == d; }));
    const int64_t perTurn = 1 + RulesOf(d).accessMs / ownSend;
    const int64_t ownTurns = (count + perTurn - 1) / perTurn;
    return ownTurns * (wait + probe(d)) + 3 * span(d, kPh) + ownQueued + once + pairs * longestHold + 1000 +
           model->tickLateMax;
}

// The poll rounds the harness knows of, from the one-second tick it ran: a
// device that does not log is asked its three readings every display period
// (at the P-th, 2P-th, ... tick; none of its records is dispatched, so it is
// never taken as lost), a logging device at each sample that falls due once
// every sample before has its row (a sample is a round), while no command of
// it ended unanswered (the dispatch may then have taken it as lost).
void PollRounds(int64_t now) {
    const size_t k = model->seconds.size();
    for (int d : model->devices) {
        bool due = false;
        if (!model->Logs(d)) {
            due = k % static_cast<size_t>(model->pollPeriod[d]) == 0;
        } else {
            const size_t period = static_cast<size_t>(model->samplePeriod[d]);
            due = k % period == 0 && !model->mayBeLost.count(d) && model->rows[d].size() + 1 >= k / period;
        }
        if (!due) continue;
        for (int tpl = kPh; tpl <= kPh + 2; ++tpl) Enqueue(d, {tpl, 0, 0}, now);
    }
}

// Whether the identification frames from send i on may each have been a
// probe (which has no record): an identification text of the device came
// before the last of them went out, which the one before may have taken
// (an older send's, its link then out of step again, the next probe sent at
// once), as well as an owed send (the frame then its send again).
bool ProbesInTurn(size_t i) {
    const Send& s = model->sends[i];
    const Send& last = model->sends[static_cast<size_t>(s.last)];
    for (const Send& q : model->sends)
        if (q.device == s.device && q.tpl == kIdentify && q.Text() && q.arrivedAt >= s.at && OnLineBefore(q, last))
            return true;
    return false;
}

// The commands that went on the line and have no record yet (an
// identification sent once may be a probe, which has none; so may
// identification frames in turn, ProbesInTurn).
std::vector<const Send*> Unrecorded() {
    std::vector<const Send*> out;
    for (size_t i = 0; i < model->sends.size(); ++i) {
        const Send& s = model->sends[i];
        if (s.first != static_cast<int>(i) || s.recorded) continue;
        if (s.tpl == kIdentify && (s.last == s.first || ProbesInTurn(i))) continue;
        out.push_back(&s);
    }
    return out;
}

// The settle time at most: the margin, an answer of 64 characters at the
// baud rate, and the tick that sees it (late as the ticks come).
int64_t SettleMax() {
    return SerialClass::QuietMarginMs + 640000 / std::max<int64_t>(1, BaudRate) + kTick + model->tickLateMax;
}

// When every link is free by the line's rules: each command's last send timed
// out, the wait for its later sends' answers (as late as the answer it took,
// from its first send) and the settling, and the settling after the last
// answer that came.
int64_t FreeBy() {
    int64_t by = 0;
    for (const Send& s : model->sends) {
        if (s.first != static_cast<int>(&s - model->sends.data())) continue;
        const Send& last = model->sends[static_cast<size_t>(s.last)];
        const int64_t timeout = std::max(WaitOf(s), WaitOf(last));
        by = std::max(by, last.at + 2 * timeout + (last.at - s.at) + 2 * (kTick + model->tickLateMax) + SettleMax());
    }
    if (!model->pieceTimes.empty()) by = std::max(by, model->pieceTimes.back() + SettleMax() + kTick);
    return by;
}

// How long the line may take, at most, to end what is queued once the
// polling stopped and the input's last command was queued: for each command
// the input queued (a password and its command twice: the pair may go again
// whole) and each reading and identification the polling may have queued, a
// probe and all its sends, and two owed windows it may wait for (the hold for
// lone answers, a device's identification owing its text); then one owed
// window and the longest wait for owed answers.
int64_t DrainBound() {
    int64_t longestWindow = 0, longestSend = 0;
    for (int d : model->devices)
        for (int tpl : {kIdentify, kPh, kPassword, kSet, kGet, kKey}) {
            longestWindow = std::max(longestWindow, OwedWindow(d, tpl));
            longestSend = std::max(longestSend, SendSpan(d, tpl));
        }
    const auto cost = [&](int d, int tpl) {
        return SendSpan(d, kIdentify) + RulesOf(d).attempts * SendSpan(d, tpl) + 2 * longestWindow;
    };
    int64_t bound = longestWindow + longestSend * 4 + SettleMax();
    for (const Scripted& c : model->scripted) bound += (IsVerdict(c.key.tpl) ? 2 : 1) * cost(c.device, c.key.tpl);
    for (int d : model->devices) bound += cost(d, kIdentify) + 3 * cost(d, kPh);
    return bound;
}

// The run cannot end: what has not.
[[noreturn]] void Unended(int64_t now, const std::string& when) {
    std::string what;
    for (const Send* s : Unrecorded()) what += "\n  no record of " + Describe(*s);
    for (int d : model->devices) {
        const SerialClass& link = DeviceLinks[d];
        if (link.Busy()) what += "\n  device " + std::to_string(d) + "'s link busy";
        if (link.HasQueued()) what += "\n  device " + std::to_string(d) + " has commands queued";
    }
    Fail("the line has not ended its commands " + when + " (now " + std::to_string(now) + "):" + what);
}

// Every command the input queued has its record: the one of the command it
// was, or of the same command it joined in the queue (sent, or ended unsent,
// after it was queued).
void EveryQueuedCommandRecorded() {
    for (const Scripted& c : model->scripted) {
        bool found = c.replaced;
        for (size_t i = 0; i < model->stored.size() && !found; ++i) {
            const Stored& r = model->stored[i];
            const int64_t from = r.sentAt >= 0 ? r.sentAt : r.at;
            found = r.device == c.device && r.key == c.key && from >= c.at;
        }
        if (!found)
            Fail("device " + std::to_string(c.device) + " template " + std::to_string(c.key.tpl) + " queued at " +
                 std::to_string(c.at) + " has no record");
    }
}

// Every due sample of an answering, logging device has its row within twice
// the line's bound on a round (and never before the tick that starts the
// rounds after the next sample): a row written once each of its readings was
// sent since the sample fell due and answered. Judged up to `until`, and only
// while the device counts as answering.
void JudgeRows(int d, const std::vector<Queued>& script, int64_t until) {
    const size_t period = static_cast<size_t>(model->samplePeriod.at(d));
    const int64_t bound = RoundBound(d, script);
    const int64_t disturbed = model->disturbedAt.count(d) ? model->disturbedAt[d] : INT64_MAX;
    const std::vector<int64_t>& rows = model->rows[d];
    if (debug)
        std::fprintf(stderr, "device %d: a sample every %zu s, the line's bound on a round %lld ms, answering until %lld\n",
                     d, period, static_cast<long long>(bound), static_cast<long long>(disturbed));
    for (size_t k = 1; (k + 2) * period <= model->seconds.size(); ++k) {
        const int64_t due = model->seconds[k * period - 1];
        const int64_t deadline = std::max(model->seconds[(k + 2) * period - 1], due + 2 * bound);
        if (deadline > until || deadline >= disturbed) break;
        // When each reading was first answered to a send since the sample fell due.
        int64_t in = 0;
        for (int tpl = kPh; tpl <= kPh + 2 && in >= 0; ++tpl) {
            int64_t first = -1;
            for (const Send& s : model->sends)
                if (s.device == d && s.tpl == tpl && s.at > due && s.arrivedAt >= 0 && (first < 0 || s.arrivedAt < first))
                    first = s.arrivedAt;
            in = first < 0 ? -1 : std::max(in, first);
        }
        const bool written =
            in >= 0 && std::any_of(rows.begin(), rows.end(), [&](int64_t w) { return w >= in && w <= deadline; });
        if (debug)
            std::fprintf(stderr, "device %d: the sample due at %lld, its readings in by %lld, has its row by %lld\n", d,
                         static_cast<long long>(due), static_cast<long long>(in), static_cast<long long>(deadline));
        if (written) continue;
        std::string when;
        for (int64_t w : rows) when += " " + std::to_string(w);
        Fail("device " + std::to_string(d) + " (answering, a sample every " + std::to_string(period) +
             " s, the line's bound on a round " + std::to_string(bound) + " ms): the sample due at " +
             std::to_string(due) + " has no row by " + std::to_string(deadline) +
             (in >= 0 ? " (its readings in by " + std::to_string(in) + ")" : " (its readings not all answered)") +
             "; rows at" + (when.empty() ? " none" : when));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = (Fuzz::SetUpOnce(), debug = std::getenv("FUZZ_DEBUG") != nullptr, true);
    (void)once;
    Fuzz::Input in(data, size);
    Fuzz::ResetProgram(true);
    Clock().SetTicks(100000);
    Model m;
    model = &m;

    const uint8_t head = in.Byte();
    m.link = (head & 3) == 3 ? 0 : head & 3;
    m.notifier = (head & 8) != 0;
    m.polled = (head & 64) != 0;
    const int others = static_cast<int>(in.Pick(3));
    const int count = m.link == 1 ? 1 : 2 + others;
    const int firstAddress = 1 + static_cast<int>(in.Pick(27));
    // The late devices: the first, the second or both (on RS-232 the one),
    // one of them switched off and on, whether they answer every send, the
    // strays.
    const uint8_t lateHead = in.Byte();
    for (int d = 1; d <= 2; ++d)
        if (lateHead & d) m.lateness[std::min(d, count)] = 0;
    for (auto& [d, ms] : m.lateness) {
        const uint8_t n = in.Byte();
        ms = n < 160 ? 2000 + 25 * n : std::min(60000, 6000 + 570 * (n - 160));
    }
    m.lateAnswerAll = (lateHead & 8) != 0;
    if ((lateHead & 4) && !m.lateness.empty()) {
        m.switched = m.lateness.begin()->first;
        m.offFrom = Clock().TickMs() + 2000 * (in.Byte() % 90);
        m.offUntil = m.offFrom + 5000 + 2000 * (in.Byte() % 64);
    }
    m.strayDensity = (lateHead >> 4) & 3;
    CommMode = m.link == 1 ? CommModes::RS232 : m.link == 2 ? CommModes::Gprs : CommModes::RS485;
    Comm::RegisterLink({"fuzz", [] { return true; }, [] {
                            auto l = std::make_unique<HarnessLink>();
                            l->wake = CommMode == CommModes::RS232;
                            line = l.get();
                            return l;
                        }});
    for (int d = 1; d <= count; ++d) {
        EngineTest::SetUpDevice(d, firstAddress + d - 1);
        EngineTest::InstallNativeSet(d);
        CommandTable[d][46].CodeText = Variant("01");
        CommandTable[d][kSettingEntry].CodeText = Variant("14");
        CommandTable[d][kDigitEntry].CodeText = Variant(kDigitCode);
        m.devices.push_back(d);
        m.byAddress[firstAddress + d - 1] = d;
        Rules& r = m.rules[d];
        std::copy(std::begin(kTimeoutMs), std::end(kTimeoutMs), r.timeout);
    }
    if (head & 4) {
        for (int d : m.devices) {
            Rules& r = m.rules[d];
            r.attempts = 1 + static_cast<int>(in.Pick(4));
            r.commandsATurn = 1 + static_cast<int>(in.Pick(8));
            r.accessMs = 200 + 200 * static_cast<int>(in.Pick(20));
        }
        const int scale = 50 + static_cast<int>(in.Pick(201));
        for (int d : m.devices)
            for (int t = 1; t <= kTemplates; ++t) m.rules[d].timeout[t] = kTimeoutMs[t] * scale / 100;
        static const long bauds[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
        BaudRate = bauds[in.Pick(std::size(bauds))];
    }
    std::map<int, int> periods, logTimes;
    if (m.polled)
        for (int d : m.devices) {
            const uint8_t p = in.Byte();
            periods[d] = 1 + p % 10;
            m.pollPeriod[d] = periods[d];
            // 160..191 (bits 5 and 7, not 6): the device also logs.
            if ((p & 0xE0) == 0xA0) {
                const uint8_t l = in.Byte();
                logTimes[d] = 1 + (l & 15);
                if (l & 16) m.answering.insert(d);
            }
        }
    int lateEvery = 0;
    int64_t lateBy = 0;
    if (head & 128) {
        lateEvery = 1 + static_cast<int>(in.Pick(8));
        lateBy = 20 * (1 + static_cast<int64_t>(in.Pick(50)));
        m.tickLateMax = lateBy;
    }
    // The program's settings are the harness's: the device records and the
    // templates from the rules above.
    for (int d : m.devices) {
        const Rules& r = m.rules[d];
        Devices[d].MaxAttemptDevice = static_cast<int16_t>(r.attempts);
        Devices[d].MaxCmdSent = static_cast<int16_t>(r.commandsATurn);
        Devices[d].MaxTimeDevAccess = static_cast<int16_t>(r.accessMs);
        for (int t = 1; t <= kTemplates; ++t) CommandTemplates[d][t].TimeoutMs = static_cast<int16_t>(r.timeout[t]);
    }
    // Init takes CurrentDevice's record: each link reads its own.
    for (int d : m.devices) {
        CurrentDevice = static_cast<int16_t>(d);
        DeviceLinks[d].Init();
    }

    // The polling sends every command of an answering device in full.
    if ((head & 16) && !m.polled) {
        DeviceLinks[m.devices.front()].OneSend = true;
        m.rules[m.devices.front()].oneSend = true;
    }
    if ((head & 32) && count > 1) {
        DeviceLinks[2].Unanswered.insert(CommandTemplates[2][kPh].Code);
        m.rules[2].phOnce = true;
    }
    if (m.polled) {
        WorkOnline = -1;
        ConnectBatchDone = true;
        for (int d : m.devices) {
            Devices[d].Connected = -1;
            Devices[d].Answering = -1;
            Devices[d].IdentState = 1;
            Devices[d].DisplaySettingTime = static_cast<int16_t>(periods[d]);
            PollingStates[d] = PollingState{};
            if (!logTimes.count(d)) continue;
            // Logging from the start, in a window of its own: a sample falls
            // due every sample period, the longer of its log and poll periods
            // (its display period: no floor of other windows is set).
            Devices[d].LogTime = static_cast<int16_t>(logTimes[d]);
            Devices[d].LogRequest = -1;
            Devices[d].MinPollPeriod = 0;
            HarnessWindow& w = WindowOf(d);
            w.NrOfDevice = d;
            Devices[d].DeviceWindow = &w;
            Devices[d].DeviceWindowOpen = -1;
            m.samplePeriod[d] = std::max(logTimes[d], periods[d]);
        }
    }
    for (auto it = m.answering.begin(); it != m.answering.end();)
        it = m.Logs(*it) && !m.lateness.count(*it) ? std::next(it) : m.answering.erase(it);

    if (debug) {
        std::fprintf(stderr, "link %d, notifier %d, %ld baud, ticks late every %d by %lld ms\n", m.link, m.notifier ? 1 : 0,
                     static_cast<long>(BaudRate), lateEvery, static_cast<long long>(lateBy));
        for (int d : m.devices) {
            const Rules& r = m.rules[d];
            std::fprintf(stderr, "device %d: %d attempts, time-outs %d/%d ms, %d a turn, access %d ms%s%s", d, r.attempts,
                         r.timeout[kPh], r.timeout[kIdentify], r.commandsATurn, r.accessMs, r.oneSend ? ", one send" : "",
                         r.phOnce ? ", pH once" : "");
            if (m.polled) std::fprintf(stderr, ", polled every %d s", m.pollPeriod[d]);
            if (m.Logs(d)) std::fprintf(stderr, ", a sample every %d s%s", m.samplePeriod[d], m.answering.count(d) ? ", answering" : "");
            if (m.lateness.count(d))
                std::fprintf(stderr, ", %lld ms late%s", static_cast<long long>(m.lateness[d]), m.lateAnswerAll ? ", answering every send" : "");
            if (d == m.switched)
                std::fprintf(stderr, ", off from %lld to %lld", static_cast<long long>(m.offFrom), static_cast<long long>(m.offUntil));
            std::fprintf(stderr, "\n");
        }
        if (m.strayDensity > 0) std::fprintf(stderr, "strays after %d of 4 sends\n", m.strayDensity);
    }
    std::vector<Queued> script;
    const size_t commands = 1 + in.Pick(10);
    int64_t at = Clock().TickMs();
    for (size_t k = 0; k < commands; ++k) {
        const uint8_t c = in.Byte();
        const uint8_t wait = in.Byte();
        at += 100 * (wait % 64);
        script.push_back({at, m.devices[(c & 3) % m.devices.size()], (c >> 2) % 7, (c & 32) != 0, (wait & 64) != 0});
    }
    if (debug)
        for (const Queued& q : script)
            std::fprintf(stderr, "%lld: the input queues for device %d command %d%s%s\n", static_cast<long long>(q.at), q.device,
                         q.what, q.low ? " (low)" : "", q.what == 4 && q.digit ? " (one digit)" : "");
    behaviour = &in;
    (void)Comm::ActiveLink();
    if (!line) return 0;

    const int64_t start = Clock().TickMs();
    // Polled, the line never falls quiet: it is polled for a minute, three
    // when devices log (so that rows are judged two periods and more after
    // their samples). Then, and once the input's last command is queued, the
    // run goes on until every command had time to end by the line's rules.
    const int64_t end = start + (m.polled ? (m.samplePeriod.empty() ? 60000 : 180000) : 0);
    int64_t nextTick = start;
    int64_t nextSecond = start + 1000;
    size_t queued = 0;
    int64_t quietSince = -1;
    int64_t tickCount = 0;
    int64_t deadline = INT64_MAX, busySince = -1;
    while (true) {
        const int64_t nextArrival = m.arrivals.empty() ? INT64_MAX : m.arrivals.begin()->first;
        const int64_t nextQueue = queued < script.size() ? script[queued].at : INT64_MAX;
        const int64_t now = std::min({nextTick, nextArrival, nextQueue});
        // By the bound every command has ended: none is left without its
        // record or queued, and nothing more goes out. Answers may still come
        // (late ones, up to 29.5 s): the line settles after each.
        if (now > deadline) {
            bool queuedStill = false;
            for (int d : m.devices) queuedStill = queuedStill || DeviceLinks[d].HasQueued();
            if (queuedStill || !Unrecorded().empty() || (!m.sends.empty() && m.sends.back().at > deadline))
                Unended(now, "by " + std::to_string(deadline) + ", the line's bound on what was queued");
        }
        Clock().SetTicks(now);
        if (now == nextQueue) {
            QueueCommand(script[queued], static_cast<int>(queued));
            ++queued;
            continue;
        }
        if (now == nextArrival) {
            auto it = m.arrivals.begin();
            const Piece piece = it->second;
            m.arrivals.erase(it);
            line->pending += piece.bytes;
            ++m.pieces;
            m.pieceTimes.push_back(now);
            if (piece.stray) m.strays[piece.send].piece = m.pieces;
            else if (piece.completes) m.sends[piece.send].answerPiece = m.pieces;
            if (debug) std::fprintf(stderr, "%lld: arrives %s\n", static_cast<long long>(now), Shown(piece.bytes).c_str());
            if (m.notifier) {
                m.reads.push_back(now);
                Scheduler::LinkReadable();
                AfterStep(now);
            }
            continue;
        }
        m.ticks.push_back(now);
        m.reads.push_back(now);
        Scheduler::SerialManagerTimer();
        AfterStep(now);
        if (m.polled && now >= nextSecond && now <= end) {
            nextSecond += 1000;
            m.seconds.push_back(now);
            Core::SecondTick();
            Core::AfterSecondTick();
            SettingsReread(now);
            // The dispatch took the logging devices' readings checked so far.
            for (int d : m.devices) m.checked[d] = DeviceLinks[d].ReceivedQueue().size();
            PollRounds(now);
            AfterStep(now);
        }
        nextTick += kTick;
        if (lateEvery > 0 && ++tickCount % lateEvery == 0) nextTick += lateBy;
        if (queued < script.size() || now <= end) continue;
        if (deadline == INT64_MAX) deadline = now + DrainBound();
        // Every command had time to end: each has its record, no link stays
        // busy (longer than an RS-232 wake-up before a frame), and, once the
        // program's queues are empty too, the run ends.
        if (!m.arrivals.empty() || now < FreeBy()) {
            quietSince = busySince = -1;
            continue;
        }
        if (!Unrecorded().empty()) Unended(now, "at " + std::to_string(now) + ", when every command sent had ended by the line's rules");
        // What is still queued may wait to go (held for owed answers); once
        // the program's queues are empty and no link is busy, nothing more
        // comes, and what the input queued has its record.
        bool busy = false, quiet = true;
        for (int d : m.devices) {
            busy = busy || DeviceLinks[d].Busy();
            quiet = quiet && !DeviceLinks[d].HasQueued();
        }
        if (!busy) {
            busySince = -1;
        } else if (busySince < 0) {
            busySince = now;
        } else if (now - busySince > SerialClass::WakeUpWaitMs + 2 * (kTick + m.tickLateMax)) {
            Unended(now, "since " + std::to_string(busySince) + ", when every command had ended by the line's rules");
        }
        if (!quiet || busy) {
            quietSince = -1;
        } else if (quietSince < 0) {
            quietSince = now;
        } else if (now - quietSince > 500) {
            break;
        }
    }
    BoundKept();
    EveryQueuedCommandRecorded();
    for (int d : m.devices)
        if (m.answering.count(d)) JudgeRows(d, script, end);
    model = nullptr;
    behaviour = nullptr;
    line = nullptr;
    return 0;
}


