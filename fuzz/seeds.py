#!/usr/bin/env python3
"""Writes the seed corpora of fuzz/corpus/ (run by hand when a harness's input
layout changes; the seeds are committed). The workbook seeds are taken from the
template of a built program folder: fuzz/seeds.py <program folder>."""
import os
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
STX, ETX = b"\x02", b"\x03"


def write(corpus, name, data):
    folder = os.path.join(HERE, "corpus", corpus)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# ---------------------------------------------------------------- answers
# Models: 0 ZI640, 1 ZO642, 2 UKV51, 3 DI671, 4 FKV55, 5 KV676 (0540), 6..9 QMA26..QMA29,
# 10 DO880 (924). The template byte picks among the device's templates in
# slot order (KV 676: 0 MDR, 1 PHR, 4 STS, 8 GET, 22 LCD; KV 880: 0 MDR, 1 ECR,
# 3 STS, 7 GET), the code byte among its entries with a code.
RS485, WINDOW, HIGH, IDENTIFIED, RS232 = 0, 2, 4, 8, 1


def header(model, flags, slot, template, code=0, plan=0, value=b""):
    return bytes([model, flags, slot - 1, template, code, plan, len(value)]) + value


def native(slot, data, addressed=True):
    return (b"%02d" % slot if addressed else b"") + STX + data + ETX


def kv676_sum(data):
    return b"%02X" % ((sum(data) & 0xFF) ^ 0xFF)


def lrc(body_hex):
    raw = bytes.fromhex(body_hex)
    return "%02X" % ((-sum(raw)) & 0xFF)


def modbus(slot, payload_hex):
    body = "%02X" % slot + payload_hex
    return (":" + body + lrc(body) + "\r\n").encode()


def answers():
    w = WINDOW | HIGH
    write("answers", "ph-identification", header(0, w, 5, 0) + native(5, b"ZI64011221"))
    write("answers", "ph-identification-rs232", header(0, RS232 | w, 3, 0) + native(3, b"ZI64011221", False))
    write("answers", "ph-reading", header(0, w | IDENTIFIED, 5, 1) + native(5, b"+07.00"))
    write("answers", "ph642-reading-status", header(1, w | IDENTIFIED, 5, 1) + native(5, b"+07.00A"))
    write("answers", "ph-calibration", header(0, w | IDENTIFIED, 5, 4)
          + native(5, b"+07.00 +00.0 +059.2 +25.0 1 2 3 4"))
    write("answers", "ph-get", header(0, w | IDENTIFIED, 5, 7, 3) + native(5, b"+0123"))
    write("answers", "ph-set-refused", header(0, w | IDENTIFIED, 5, 6, 3, 0, b"12") + b"05\x15")
    write("answers", "ph-key-ack", header(0, w | IDENTIFIED, 5, 8) + b"05\x06")
    write("answers", "ph-noise-foreign-pieces", header(0, w | IDENTIFIED, 5, 1, 0, 3 | 4 | 8)
          + b"\xff\x00junk07" + STX + b"+01.00" + ETX + native(5, b"+06.50"))
    write("answers", "ph-late", header(0, w | IDENTIFIED, 5, 1, 0, 1 | (7 << 3)) + native(5, b"+07.10"))
    write("answers", "k671-identification", header(3, w, 2, 0) + native(2, b"DI67100131"))
    write("answers", "k671-status", header(3, w | IDENTIFIED, 2, 4) + native(2, b"0000 0001 02"))
    write("answers", "k671-log-page", header(3, w | IDENTIFIED, 2, 32, 5) + native(2, b"0" * 64))
    k676 = lambda data: native(7, data + kv676_sum(data))
    write("answers", "k676-identification", header(5, w, 7, 0) + native(7, b"KV676054012"))
    write("answers", "k676-reading", header(5, w | IDENTIFIED, 7, 1) + k676(b"7.00"))
    write("answers", "k676-invalid", header(5, w | IDENTIFIED, 7, 1) + b"07\x07")
    write("answers", "k676-status", header(5, w | IDENTIFIED, 7, 4) + native(7, b"00000402"))
    image = bytes(range(256)) * 4
    image_sum = bytes([(256 - sum(image)) & 0xFF])
    write("answers", "k676-image", header(5, w | IDENTIFIED, 7, 22, 0, 4) + native(7, image + image_sum))
    write("answers", "k676-get", header(5, w | IDENTIFIED, 7, 8, 2) + k676(b"+0001234"))
    write("answers", "k880-identification", header(10, w, 4, 0) + native(4, b"DO88092432"))
    write("answers", "k880-reading", header(10, w | IDENTIFIED, 4, 1) + native(4, b"1.234mS"))
    write("answers", "k880-status", header(10, w | IDENTIFIED, 4, 3) + native(4, b"0000 0001 02"))
    write("answers", "k880-get", header(10, w | IDENTIFIED, 4, 7, 3) + native(4, b"+11500"))
    ident = b"QMA281\x0001\x001.3e\x002.0\x00123456"
    ident_hex = "03%02X" % len(ident) + ident.hex().upper()
    write("answers", "qma-identification", header(8, w, 1, 0) + modbus(1, ident_hex))
    write("answers", "qma-reading", header(6, w | IDENTIFIED, 1, 1) + modbus(1, "030441E00000"))
    write("answers", "qma-exception", header(7, w | IDENTIFIED, 1, 2) + modbus(1, "8302"))
    write("answers", "qma-write-echo", header(6, w | IDENTIFIED, 1, 3, 1) + modbus(1, "101E000001"))
    write("answers", "qma-foreign-then-own", header(8, w | IDENTIFIED, 1, 1, 0, 1)
          + modbus(2, "030441E00000") + modbus(1, "030442280000"))


# ---------------------------------------------------------------- ini
def field(text):
    return bytes([len(text)]) + text


def ini():
    plain = b"[Engl]\n1=File\n2=Edit\n\n[Ports]\n1=/dev/ttyUSB0\n"
    write("ini", "replace", field(b"Ports") + field(b"1") + field(b"/dev/ttyS4") + plain)
    write("ini", "new-key", field(b"engl") + field(b"3") + field(b"View") + plain)
    write("ini", "new-section", field(b"Internet") + field(b"GPRSCall") + field(b"-1") + plain)
    write("ini", "bom-crlf", field(b"Graph") + field(b"Grid") + field(b"1")
          + b"\xef\xbb\xbf[Graph]\r\nGrid=0\r\nColour = 255 \r\n")
    write("ini", "repeated-section", field(b"A") + field(b"k") + field(b"v")
          + b"; a note\n[A]\nx=1\n[B]\ny=2\n[a]\nk=old\n")
    write("ini", "empty-file", field(b"Language") + field(b"Current") + field(b"1"))
    write("ini", "joined-files", field(b"Graph") + field(b"Grid") + field(b"1")
          + b"\xef\xbb\xbf[Engl]\r\n1=File\r\n\xef\xbb\xbf[Graph]\r\nGrid=0\r\n")
    write("ini", "marks-in-a-row", field(b"Graph") + field(b"Grid") + field(b"1")
          + b"\xef\xbb\xbf" * 3 + b"[Engl]\n1=File\n" + b"\xef\xbb\xbf" * 2 + b"[Graph]\nGrid=0\n")


# ---------------------------------------------------------------- provisioning
def provisioning():
    readme = (b"[Connection]\nBaudRate=9600\nPasswordOn=1\nPassword=secret\nGPRS=0\nGPRSCall=0\n"
              b"[Location]\nName=North Plant\nDescription=Pumping station\nPhone=0123456\n"
              b"MasterDevice=5\nAddress=\n[Network]\nDevice1=5,1234\nDevice2=7, 0\n")
    write("provisioning", "file", b"\x01" + readme)
    write("provisioning", "file-commented", b"\x01" + readme.replace(b"Password=secret",
                                                                     b"Password=secret ; the note"))
    section = "\u00a7".encode()
    args = [b"9600" + section + b"0" + section + section + b"0" + section + b"0" + section + b"North",
            b"Plant" + section + b"Pumping", b"station" + section + b"0123456" + section + b"5" + section
            + section + b"5" + section + b"1234" + section + b"7" + section + b"0" + section]
    write("provisioning", "field-list", b"\x00" + b"\x00".join(args))
    write("provisioning", "help", b"\x00--help")
    write("provisioning", "file-marks", b"\x01" + b"\xef\xbb\xbf" * 3 + readme)


# ---------------------------------------------------------------- KV 676 settings files
def settings676():
    with open(os.path.join(HERE, "..", "tests", "families", "k676", "golden", "KV676_0540_pH.k6s"), "rb") as f:
        golden = f.read()
    write("settings676", "golden", b"\x00" + golden)
    # Without its check line, which the harness then adds.
    body = golden[:golden.rstrip(b"\r\n").rfind(b"\r\n") + 2]
    write("settings676", "golden-body", b"\x01" + body)
    write("settings676", "golden-body-0320", b"\x03" + body.replace(b'"0540"', b'"0320"'))
    write("settings676", "other-probe", b"\x01" + body.replace(b'"F00","16"', b'"F00","23"'))


# ---------------------------------------------------------------- report layouts
def report_layouts():
    reports = os.path.join(HERE, "..", "data", "reports")
    for name in sorted(os.listdir(reports)):
        if name.endswith(".rpt"):
            with open(os.path.join(reports, name), "rb") as f:
                write("report_layout", name[:-4], f.read())


# ---------------------------------------------------------------- workbooks
def workbooks(program_folder):
    template = os.path.join(program_folder, "template.xlsx")
    with open(template, "rb") as f:
        write("workbook", "template-file", b"\x00" + f.read())
    parts = b"\x01"
    with zipfile.ZipFile(template) as z:
        for n in z.namelist():
            parts += b"\x01" + n.encode() + b"\n" + z.read(n)
    write("workbook", "template-parts", parts)


# ---------------------------------------------------------------- line
# Header: link (0 RS-485, 1 RS-232, 2 TCP; 4 limits from the input, 8 the read
# notifier, 16 the first device sends once, 32 the second's pH sent once, 64
# poll rounds, 128 late ticks), instruments - 2, first address - 1, the late
# devices (LATE_FIRST, LATE_SECOND, SWITCHED: the first late one switched off
# and on, ALL_ANSWERED: they answer every send, STRAYS x 1..3: a stray lone
# character after a quarter to three quarters of the sends; then a byte per
# late device, its lateness (late_device_ms), and with SWITCHED two: off from
# (x 2 s after the start) and for (5 s + x 2 s)), [limits:
# per instrument attempts - 1, commands a turn - 1, (access ms - 200) / 200;
# then the time-outs' scale - 50 (%) and the baud rate's index], [poll rounds:
# per instrument its period - 1 (s)], [late ticks: every n - 1, (ms / 20) -
# 1], commands, then per command its byte (bits 0-1 device, bits 2-4: 0
# identification, 1 pH, 2 mV, 3 temperature, 4 get, 5 password and set, 6
# password and key; 32 low priority) and its wait (x 100 ms; DIGIT: a get of
# a setting of one digit, answered with a text of one character); then two bytes
# a send: behaviour (0 the answer, 2 an identification's text with another
# address, 3 acknowledge or refusal, 4 refusal, 5 cancel, 6 nothing, 7 a part;
# 8 noise in front, 16 split on TCP, 32 a verdict after later answers) and
# lateness (n < 128: 20 + 8n ms, n < 240: 1000 + 50 (n - 128) ms, else 7000 +
# 1500 (n - 240) ms); the noise is chosen by the lateness byte's low three bits.
# With poll rounds a device's period byte 160..191 (LOGS + period - 1) also
# turns its logging on, and a byte follows: its log period - 1 (s, 0..15), 16
# when it answers every send within its time-out (ANSWERING).
ANSWER, FOREIGN, LONE, REFUSE, CANCEL, NOTHING, PART = 0, 2, 3, 4, 5, 6, 7
LATE_FIRST, LATE_SECOND, SWITCHED, ALL_ANSWERED, STRAYS = 1, 2, 4, 8, 16
NOISE, OUT_OF_ORDER = 8, 32
LOGS, ANSWERING = 0xA0, 16
IDENT, PH, MV, TEMP, GET, SET, KEY = range(7)
DIGIT = 64


def late_ms(ms):
    if ms < 1000:
        return max(0, (ms - 20) // 8)
    return 128 + (ms - 1000) // 50 if ms < 7000 else 240 + (ms - 7000) // 1500


def late_device_ms(ms):
    return (ms - 2000) // 25 if ms < 6000 else 160 + (ms - 6000) // 570


def line_input(link, devices, commands, sends, limits=b"", polled=b"", late=b"", late_devices=b"\x00"):
    out = bytes([link, devices - 2, 0]) + late_devices + limits + polled + late + bytes([len(commands) - 1])
    for command in commands:
        device, what, wait = command[:3]
        flags = command[3] if len(command) > 3 else 0
        out += bytes([device | (what << 2), wait | flags])
    for send in sends:
        out += send if isinstance(send, bytes) else bytes([send[0], late_ms(send[1])])
    return out


def late_send(kind, wobble_ms=0, stray=None):
    """A send of a late device: its behaviour, its own wobble (-500..500 ms)
    and, on a line with strays, the stray byte after it (stray_after)."""
    return bytes([kind, wobble_ms // 10 + 50]) + (b"" if stray is None else bytes([stray]))


def stray_after(ms, char=1, none=False):
    """The byte after a send on a line with strays: a lone character (0 06h,
    1 15h, 2 18h) about ms after the send, or none."""
    return (0xC0 if none else 0) | (min(15, max(0, (ms - 20) // 150)) << 2) | char


def line():
    prompt = [(0, IDENT, 0), (1, IDENT, 0), (2, PH, 0), (0, SET, 0), (1, KEY, 0), (2, GET, 0)]
    write("line", "prompt-rs485", line_input(0, 3, prompt, []))
    write("line", "prompt-tcp-notifier", line_input(2 | 8, 3, prompt, []))
    write("line", "prompt-rs232", line_input(1, 2, [(0, IDENT, 0), (0, PH, 0), (0, SET, 0)], []))
    write("line", "limits", line_input(4, 4, prompt, [(ANSWER, 1500), (NOTHING, 0), (REFUSE, 300)],
                                     bytes([1, 6, 9, 0, 0, 0, 3, 2, 4, 2, 1, 19, 120, 1])))
    # An identification answered 2.5 s late once, a reading unanswered through
    # its three sends, then the probe: the temperature after it is answered.
    write("line", "late-identification-then-probe",
          line_input(0, 2, [(0, IDENT, 0), (0, PH, 0), (0, TEMP, 0)],
                     [(ANSWER, 2500), (NOTHING, 0), (NOTHING, 0), (NOTHING, 0), (NOTHING, 0), (ANSWER, 52)]))
    # A reading whose refusals come 3.5 s late, one in each wait of another
    # device's reading that is never answered.
    write("line", "late-refusals-in-a-silent-devices-waits",
          line_input(0, 2, [(0, PH, 0), (1, PH, 0)],
                     [(REFUSE, 3500)] * 3 + [(NOTHING, 0)] * 3))
    # A set's verdict comes while the line is idle, read only at the next send.
    write("line", "verdict-while-idle",
          line_input(0, 3, [(0, PH, 0), (1, SET, 0), (2, PH, 90), (0, PH, 10)],
                     [(NOTHING, 0)] * 3 + [(ANSWER, 40)] + [(REFUSE, 2100), (REFUSE, 2100)]
                     + [(NOTHING, 0)] + [(REFUSE, 200)] * 3))
    # Poll rounds at 2, 3 and 5 s with a set and a key between them, every
    # third tick 200 ms late; the set's acknowledge comes after the device's
    # next answers, a reading is answered past its owed window.
    write("line", "polled-late-ticks",
          line_input(64 | 128, 3, [(1, SET, 0), (2, KEY, 20), (0, PH, 30)],
                     [(ANSWER, 40)] * 4 + [(LONE | OUT_OF_ORDER, 2500), (ANSWER, 40), (NOTHING, 0)]
                     + [(ANSWER, 9000)] + [(ANSWER, 60)] * 8,
                     polled=bytes([1, 2, 4]), late=bytes([2, 9])))
    # Polled with one send a command, one command a turn and a short access
    # time on two devices; the third's readings refused.
    write("line", "polled-limits",
          line_input(64 | 4, 3, [(0, GET, 0), (1, GET, 0)],
                     [(ANSWER, 300), (REFUSE, 1200), (NOTHING, 0), (CANCEL, 40), (ANSWER, 700)] * 3,
                     limits=bytes([0, 0, 0, 0, 0, 0, 2, 6, 9, 50, 3]), polled=bytes([0, 1, 2])))
    # Logging: an answering device (poll 2 s, log 5 s) beside a late
    # non-logging device (poll 3 s) and an answering logging one (poll 4 s,
    # log 6 s), with a get queued for the late device.
    mixed = [(ANSWER, 1500), (NOTHING, 0), (ANSWER, 40), (REFUSE, 300), (ANSWER, 2500), (PART, 600)]
    write("line", "logging-answering-beside-late-devices",
          line_input(64, 3, [(1, GET, 0)], mixed * 100,
                     polled=bytes([LOGS | 1, 4 | ANSWERING, 2, LOGS | 3, 5 | ANSWERING])))
    # Over TCP, late ticks and limits: two answering loggers (log 3 s and 10 s)
    # beside two devices that answer past their time-outs, cancel or stay silent.
    write("line", "logging-tcp-late-ticks",
          line_input(2 | 4 | 8 | 64 | 128, 4, [(3, GET, 10), (0, MV, 20)],
                     [(ANSWER, 2200), (NOTHING, 0), (NOISE | ANSWER, 100), (CANCEL, 900), (ANSWER, 9000)] * 150,
                     limits=bytes([2, 6, 9, 2, 6, 9, 2, 6, 9, 2, 6, 9, 50, 3]),
                     polled=bytes([LOGS | 0, 2 | ANSWERING, LOGS | 4, 9 | ANSWERING, 1, 2]), late=bytes([4, 4])))
    # A logging device that answers late or not at all beside an answering
    # logger, a set queued for it.
    write("line", "logging-late-logger-beside-an-answering-one",
          line_input(64, 2, [(1, SET, 30)], mixed * 100,
                     polled=bytes([LOGS | 1, 4 | ANSWERING, LOGS | 3, 4])))
    # One instrument on RS-232 that answers every send, logging every second
    # at a poll period of 1 s.
    write("line", "logging-rs232-every-second",
          line_input(1 | 64, 2, [(0, PH, 0)], [], polled=bytes([LOGS, 0 | ANSWERING])))
    # Identifications refused by a lone character and answered with another
    # address, noise with digits and control bytes in front of the answers.
    write("line", "identification-refused-or-foreign",
          line_input(0, 3, [(0, IDENT, 0), (1, IDENT, 0), (2, PH, 0), (0, PH, 5), (1, TEMP, 5)],
                     [(REFUSE, 2500), (FOREIGN, 100), (NOISE | ANSWER, 60), (NOISE | ANSWER, 84),
                      (NOISE | REFUSE, 100), (NOISE | ANSWER, 1500)]))
    # Two loggers (log and poll 1 s, answering) beside two devices polled
    # every second, every tick 100 ms late: the line falls behind the
    # samples, so the loggers' rounds run late, and each answer is in before
    # the next tick, so no send is owed at any tick and the turns are judged
    # all along. The polled devices still get their turns; a scheduler that
    # gave the line to a late round whenever one waited starves them.
    write("line", "starved-by-late-rounds-going-first",
          line_input(64 | 128, 4, [(2, PH, 0)], [],
                     polled=bytes([LOGS | 0, 0 | ANSWERING, LOGS | 0, 0 | ANSWERING, 0, 0]), late=bytes([0, 4])))
    # The same with every tick 200 ms late: a late round goes first past a
    # waiting polled device once, as the scheduler's bound allows.
    # A setting of one digit ("0", a text of one character) read right after
    # the probe that follows a reading left unanswered (sent once, it owes
    # only a lone answer once the probe is in): the read's own answer, taken
    # as it comes, not the owed reading's refusal.
    write("line", "one-digit-setting-beside-an-owed-reading",
          line_input(32, 2, [(1, PH, 0), (1, GET, 0, DIGIT)], [(NOTHING, 0), (ANSWER, 40), (ANSWER, 40)]))
    # The same on TCP, the reading's device sending every command once and a
    # key of it owing its verdict when the setting comes.
    write("line", "one-digit-setting-beside-an-owed-key",
          line_input(2 | 16, 2, [(0, KEY, 0), (0, GET, 10, DIGIT), (1, GET, 10, DIGIT)],
                     [(ANSWER, 40), (NOTHING, 0), (ANSWER, 60), (ANSWER, 60), (ANSWER, 60)]))
    write("line", "late-round-goes-first-past-a-waiting-device",
          line_input(64 | 128, 4, [(2, PH, 0)], [],
                     polled=bytes([LOGS | 0, 0 | ANSWERING, LOGS | 0, 0 | ANSWERING, 0, 0]), late=bytes([0, 9])))
    # A device 2.3 s late that answers every send: its first reading goes
    # twice and shows its lateness, every command after it goes once and
    # waits the paced wait (2.95 s), on the bus and behind the TCP link.
    late = bytes([LATE_FIRST | ALL_ANSWERED, late_device_ms(2300)])
    paced = [(0, PH, 0), (0, MV, 0), (0, TEMP, 0), (1, PH, 0), (0, PH, 30), (0, GET, 10)]
    write("line", "late-device-paced-once", line_input(0, 2, paced, [], late_devices=late))
    write("line", "late-device-paced-once-tcp", line_input(2, 2, paced, [], late_devices=late))
    # The second device, its pH left unanswered before (sent once a try),
    # 1.7 s late (2 s, each send's wobble -0.3 s): its get shows its
    # lateness, it is switched off for 5 s while its identification goes
    # unanswered, and comes back as late as it was; once its probe is
    # answered, the pH it left unanswered is paced as any command of a late
    # device (one send, waited for 2.95 s) and answered.
    for name, link in (("", 0), ("-tcp", 2)):
        write("line", "late-device-switched-off-and-on-paces-what-it-left-unanswered" + name,
              line_input(link | 32, 2, [(1, GET, 0), (1, IDENT, 20), (1, PH, 63)], [late_send(ANSWER, -300)] * 6,
                         late_devices=bytes([LATE_SECOND | SWITCHED | ALL_ANSWERED, late_device_ms(2000), 1, 0])))
    # A device 1.5 s late (2 s and each send's wobble): its temperature goes
    # twice, a stray 15h comes 20 ms after the second send (it settles that
    # send, but may have been another's), the first send's text is taken
    # during the second's wait, the second's own text 1.5 s after it: the link
    # stays out of step (a send settled by a lone character is never taken as
    # answered), and the probe goes before the pH, which stores its own value.
    for name, link in (("", 0), ("-tcp", 2)):
        write("line", "late-device-stray-lone-character-in-an-owed-wait" + name,
              line_input(link, 2, [(0, TEMP, 0), (0, PH, 0)],
                         [late_send(ANSWER, -500, stray_after(0, none=True)), late_send(ANSWER, -500, stray_after(20))],
                         late_devices=bytes([LATE_FIRST | ALL_ANSWERED | STRAYS, late_device_ms(2000)])))
    # A get of a setting of one digit of a device 12.3 s late, left
    # unanswered; its one-character text comes past its owed window while
    # the device's identification (queued behind two readings of the other
    # device) waits: an identification takes no text of one character.
    for name, link in (("", 0), ("-tcp", 2)):
        write("line", "late-one-digit-setting-during-an-identification" + name,
              line_input(link, 2, [(0, GET, 0, DIGIT), (1, PH, 0), (1, MV, 0), (0, IDENT, 0)], [],
                         late_devices=bytes([LATE_FIRST | ALL_ANSWERED, late_device_ms(12270)])))
    # A device 19.7 s late, later than every owed window, polled every 2 s
    # beside two on time: each send with a wobble of its own. Its
    # identification sends are owed as much longer as it showed itself late
    # (a text of it nothing could place), so that none of its texts is taken
    # by a later command.
    wobbles = [-120, -20, -390, 100, 170, 180, -320, -320, 60, 390, -50, 80, 240, 80, -100, -490, -360, 300, -500,
               -220, 320, -20, 320, 90, -410, -420, -120, 180, 310, 220, 160, -170, -20, -300, 50, -30, 230, -390,
               -50, 350, -170, -260, -270, 270, 180, -80, 480, -330, -90, 40, 290, 380, -460, -50, -90, -90, 300,
               270, -260, -360]
    write("line", "late-device-later-than-every-window",
          line_input(64, 3, [(0, PH, 0)], [late_send(ANSWER, w) for w in wobbles], polled=bytes([1, 1, 0]),
                     late_devices=bytes([LATE_FIRST | ALL_ANSWERED, late_device_ms(19680)])))


if __name__ == "__main__" and len(sys.argv) > 1 and sys.argv[1] == "line":
    line()
    sys.exit(0)


if __name__ == "__main__":
    line()
    answers()
    ini()
    provisioning()
    settings676()
    report_layouts()
    if len(sys.argv) > 1:
        workbooks(sys.argv[1])
