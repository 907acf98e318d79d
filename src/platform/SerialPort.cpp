/*
 * Runs a serial line over a non-blocking descriptor; fd_ below zero means closed. Opening checks
 * the settings text, opens and locks the device, sets the line up, and only then starts with empty
 * buffers. From there Poll does the reading and writing: Output appends to out_ and Input takes
 * from in_, each through a Poll. A line that goes away is closed inside Poll before OnComm hears
 * of it, so callers must expect a closed port after Poll returns.
 */
#include "platform/SerialPort.h"

#include <asm/ioctls.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <vector>

#include "platform/Ini.h"
#include "platform/ProgramFolder.h"
#include "platform/TextHelpers.h"

// The kernel's termios with separate input and output rates, for rates that have
// no B-constant (arbitrary rates through BOTHER).
struct termios2 {
    // TCGETS2 and TCSETS2 copy this struct as raw bytes, so field order, types and the 19 entries
    // of c_cc must match the kernel's layout.
    tcflag_t c_iflag;
    tcflag_t c_oflag;
    tcflag_t c_cflag;
    tcflag_t c_lflag;
    cc_t c_line;
    cc_t c_cc[19];
    speed_t c_ispeed;
    speed_t c_ospeed;
};

namespace Platform {
namespace {
using TextHelpers::Trim;
using TextHelpers::Lower;

// kCbaud masks the rate bits of c_cflag; kBother in their place tells the kernel to take the rates
// from c_ispeed and c_ospeed as plain numbers.
constexpr tcflag_t kBother = 0010000;
constexpr tcflag_t kCbaud = 0010017;

struct Rate { long rate; speed_t code; };
// ApplySettings takes code 0 for "not in this table", so no entry may have B0.
const Rate kStandardRates[] = {
    {110, B110}, {300, B300}, {600, B600}, {1200, B1200}, {2400, B2400}, {4800, B4800},
    {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};
const long kOtherRates[] = {14400, 28800, 56000, 128000, 256000};

}  // namespace

SerialPort::SerialPort() = default;

SerialPort::~SerialPort() { Close(); }

void SerialPort::Fail(int number, const std::string& what) {
    throw SerialPortError(number, what);
}

std::string SerialPort::DevicePath(int port) {
    std::string named;
    // A name that is empty after trimming counts as none: port 3 is then /dev/ttyS2.
    ReadProfileString(ProgramFile("kv41700.ini"), "Ports", std::to_string(port), "", named, 1024);
    named = Trim(named, " \t");
    if (!named.empty()) return named;
    return "/dev/ttyS" + std::to_string(port - 1);
}

bool SerialPort::IsSupportedBaudRate(long rate) {
    for (const Rate& r : kStandardRates)
        if (r.rate == rate) return true;
    for (long r : kOtherRates)
        if (r == rate) return true;
    return false;
}

// Checks the form only; whether the rate is supported is asked separately. On false, out may be
// partly filled. "9600,e,7,2" gives 9600, 'e', 7 and 2.
bool SerialPort::ParseSettings(const std::string& text, LineSettings& out) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        // Empty parts are kept, so a trailing comma makes a fifth part and the text is refused.
        size_t p = text.find(',', start);
        parts.push_back(Trim(text.substr(start, p == std::string::npos ? std::string::npos : p - start), " \t"));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    if (parts.size() != 4) return false;
    // Nine digits at most keep stol from overflowing, even where long has 32 bits.
    if (parts[0].empty() || parts[0].size() > 9) return false;
    for (char c : parts[0])
        if (c < '0' || c > '9') return false;
    out.baud = std::stol(parts[0]);
    std::string parity = Lower(parts[1]);
    if (parity.size() != 1 || std::string("neoms").find(parity[0]) == std::string::npos) return false;
    out.parity = parity[0];
    if (parts[2].size() != 1 || parts[2][0] < '4' || parts[2][0] > '8') return false;
    out.dataBits = parts[2][0] - '0';
    // termios has one flag for more than one stop bit, so 1.5 and 2 are stored alike.
    if (parts[3] == "1") out.stopBits = 1;
    else if (parts[3] == "1.5" || parts[3] == "2") out.stopBits = 2;
    else return false;
    return true;
}

void SerialPort::SetCommPort(int port) {
    if (PortOpen()) Fail(8000, "The port number cannot change while the port is open");
    if (port < 1 || port > 255) Fail(8002, "Invalid port number");
    port_ = static_cast<int16_t>(port);
}

void SerialPort::SetSettings(const std::string& settings) {
    LineSettings s{};
    if (!ParseSettings(settings, s)) Fail(380, "Invalid port settings");
    // While closed, an unsupported rate is accepted here and refused by SetPortOpen. The text is
    // stored last, so a refused setting leaves the old one in settings_.
    if (PortOpen()) {
        if (!IsSupportedBaudRate(s.baud)) Fail(8007, "Unsupported baud rate");
        ApplySettings(s);
    }
    settings_ = settings;
}

void SerialPort::ApplySettings(const LineSettings& s) {
    termios t{};
    if (tcgetattr(fd_, &t) != 0) Fail(8015, "The line could not be set up");
    // Raw mode turns off echo, line editing and signal characters, so bytes pass unchanged. CLOCAL
    // then ignores carrier and CREAD enables the receiver.
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    // Cleared first because the steps below only add bits; cfmakeraw itself has left CS8 set.
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    static const tcflag_t sizes[] = {CS5, CS5, CS6, CS7, CS8};
    t.c_cflag |= sizes[s.dataBits - 4];
    // With CMSPAR the parity bit is fixed: 1 with PARODD (mark), 0 without it (space).
    switch (s.parity) {
    case 'e': t.c_cflag |= PARENB; break;
    case 'o': t.c_cflag |= PARENB | PARODD; break;
    case 'm': t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case 's': t.c_cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    if (s.stopBits == 2) t.c_cflag |= CSTOPB;
    // With both at zero a read returns 0 at once when nothing waits, so Poll cannot take 0 alone
    // for a hang-up.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    speed_t code = 0;
    for (const Rate& r : kStandardRates)
        if (r.rate == s.baud) code = r.code;
    if (code != 0) {
        cfsetispeed(&t, code);
        cfsetospeed(&t, code);
    }
    if (tcsetattr(fd_, TCSANOW, &t) != 0) Fail(8015, "The line could not be set up");
    if (code == 0) {
        // A rate without a B-constant goes through the kernel's arbitrary-rate form.
        termios2 t2{};
        if (ioctl(fd_, TCGETS2, &t2) != 0) Fail(8007, "Unsupported baud rate");
        // Starts from the attributes just set, so only the rate changes: 14400 goes in as the
        // number itself.
        t2.c_cflag &= ~kCbaud;
        t2.c_cflag |= kBother;
        t2.c_ispeed = static_cast<speed_t>(s.baud);
        t2.c_ospeed = static_cast<speed_t>(s.baud);
        if (ioctl(fd_, TCSETS2, &t2) != 0) Fail(8007, "Unsupported baud rate");
    }
}

void SerialPort::ApplyModemLines() {
    // While closed the wanted states just stay in dtr_ and rts_; SetPortOpen calls this again to
    // apply them.
    if (fd_ < 0) return;
    if (lines_) {
        lines_->LinesChanged(dtr_, rts_);
        return;
    }
    int dtr = TIOCM_DTR, rts = TIOCM_RTS;
    // A pseudo-terminal has no modem lines; the property keeps its value anyway.
    (void)ioctl(fd_, dtr_ ? TIOCMBIS : TIOCMBIC, &dtr);
    (void)ioctl(fd_, rts_ ? TIOCMBIS : TIOCMBIC, &rts);
}

void SerialPort::SetDTREnable(bool on) {
    dtr_ = on;
    ApplyModemLines();
}

void SerialPort::SetRTSEnable(bool on) {
    rts_ = on;
    ApplyModemLines();
}

bool SerialPort::CDHolding() {
    if (fd_ < 0) Fail(8012, "The port is not open");
    if (lines_) return lines_->CarrierDetect();
    int bits = 0;
    // A line without modem lines (a pseudo-terminal) holds no carrier.
    if (ioctl(fd_, TIOCMGET, &bits) != 0) return false;
    return (bits & TIOCM_CAR) != 0;
}

void SerialPort::SetModemLines(ModemLines* lines) {
    // The pointer is borrowed: the object must live until another one or null is set.
    lines_ = lines;
    ApplyModemLines();
}

void SerialPort::SetInBufferSize(int size) {
    if (PortOpen()) Fail(8000, "The buffer size cannot change while the port is open");
    inSize_ = size > 0 ? size : 1024;
}

void SerialPort::SetPortOpen(bool open) {
    if (!open) {
        Close();
        return;
    }
    if (PortOpen()) Fail(8005, "Port already open");
    LineSettings s{};
    if (!ParseSettings(settings_, s)) Fail(380, "Invalid port settings");
    if (!IsSupportedBaudRate(s.baud)) Fail(8007, "Unsupported baud rate");
    const std::string path = DevicePath(port_);
    // O_NOCTTY keeps the line from becoming the controlling terminal, O_NONBLOCK opens without
    // waiting for carrier, and O_CLOEXEC keeps the descriptor out of programs started later.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, as later calls may change errno.
        int e = errno;
        if (e == ENOENT || e == ENOTDIR || e == ENODEV) Fail(8002, "Invalid port number: " + path);
        if (e == EBUSY) Fail(8005, "Port already open: " + path);
        Fail(8010, "Hardware not available: " + path + ": " + std::strerror(e));
    }
    if (!isatty(fd)) {
        ::close(fd);
        Fail(8006, "Not a serial device: " + path);
    }
    // The lock is advisory and belongs to this open, so a second SerialPort on the same device is
    // refused too, even within this program.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        Fail(8005, "Port already open: " + path);
    }
    // ApplySettings works on fd_, so it is set before the line is known to be usable; the catch
    // undoes it.
    fd_ = fd;
    try {
        ApplySettings(s);
    } catch (...) {
        // passed on, with the port closed again.
        Close();
        throw;
    }
    // Drops what came in before the new settings took effect.
    tcflush(fd_, TCIOFLUSH);
    in_.clear();
    out_.clear();
    overflow_ = false;
    serial_icounter_struct ic{};
    // The driver's count may already be above zero, so it is the baseline and only growth is
    // reported; -1 turns the check off.
    hwOverruns_ = ioctl(fd_, TIOCGICOUNT, &ic) == 0 ? ic.overrun : -1;
    ApplyModemLines();
}

void SerialPort::Close() {
    if (fd_ < 0) return;
    flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
    in_.clear();
    out_.clear();
}

bool SerialPort::DeviceGone(int e) { return e == EIO || e == ENXIO || e == ENODEV || e == EPIPE || e == EBADF; }

void SerialPort::Lost() {
    // Closed before the event, so the handler can open the port again.
    Close();
    if (OnComm) OnComm(ComEventGone);
}

void SerialPort::Poll() {
    if (fd_ < 0) return;
    while (!out_.empty()) {
        ssize_t n = ::write(fd_, out_.data(), out_.size());
        if (n > 0) {
            // A short write keeps the rest: 60 of 100 taken leaves 40 for the next try.
            out_.erase(0, static_cast<size_t>(n));
            written_ += static_cast<uint64_t>(n);
            continue;
        }
        if (n < 0 && DeviceGone(errno)) {
            Lost();
            return;
        }
        // A busy or interrupted line keeps its queue for the next Poll; other errors drop it.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) out_.clear();
        break;
    }
    // A hung-up line (an unplugged adapter, a pseudo-terminal whose other end
    // closed) may read as empty for ever; the poll tells it apart.
    pollfd p{fd_, POLLIN, 0};
    const bool hungUp = ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    bool lost = false;
    char buf[4096];
    while (true) {
        ssize_t n = ::read(fd_, buf, sizeof buf);
        if ((n < 0 && DeviceGone(errno)) || (n == 0 && hungUp)) {
            Lost();
            return;
        }
        if (n <= 0) break;
        // Reading goes on when the buffer is full, and the excess is dropped: with 1000 of 1024
        // held, a read of 100 keeps 24 and loses 76.
        size_t space = in_.size() < static_cast<size_t>(inSize_) ? inSize_ - in_.size() : 0;
        size_t take = std::min(space, static_cast<size_t>(n));
        in_.append(buf, take);
        if (take < static_cast<size_t>(n)) lost = true;
    }
    if (lost) {
        // Raised once per Poll, however many reads overflowed; the flag stays set until the next
        // opening.
        overflow_ = true;
        if (OnComm) OnComm(ComEventRxOver);
    }
    if (hwOverruns_ >= 0) {
        serial_icounter_struct ic{};
        if (ioctl(fd_, TIOCGICOUNT, &ic) == 0 && ic.overrun > hwOverruns_) {
            // Stored before the event, so a handler that calls Poll again does not get the same
            // overrun twice.
            hwOverruns_ = ic.overrun;
            if (OnComm) OnComm(ComEventOverrun);
        }
    }
}

int SerialPort::InBufferCount() {
    Poll();
    return static_cast<int>(in_.size());
}

void SerialPort::SetInBufferCount(int count) {
    // Counts other than 0 are ignored. Both the driver's unread bytes and in_ must go, or old
    // input would reappear.
    if (count != 0 || fd_ < 0) return;
    tcflush(fd_, TCIFLUSH);
    in_.clear();
}

void SerialPort::SetOutBufferCount(int count) {
    if (count != 0 || fd_ < 0) return;
    tcflush(fd_, TCOFLUSH);
    out_.clear();
}

std::string SerialPort::Input() {
    if (fd_ < 0) Fail(8012, "The port is not open");
    Poll();
    // With InputLen 5 and 12 characters waiting, 5 are returned and 7 stay. If Poll lost the line,
    // the result is empty.
    size_t n = InputLen > 0 ? std::min(in_.size(), static_cast<size_t>(InputLen)) : in_.size();
    std::string out = in_.substr(0, n);
    in_.erase(0, n);
    return out;
}

void SerialPort::Output(const std::string& text) {
    if (fd_ < 0) Fail(8012, "The port is not open");
    // Joins the end of the queue, so text still waiting goes out first.
    out_ += text;
    Poll();
}

}  // namespace Platform
