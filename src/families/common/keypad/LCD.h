#pragma once
// The display answer of the KV 671 and KV 880 controllers ("LCD", command-table
// entry 10): 20 segment bytes and a checksum byte between STX and ETX, the two
// images of the 80 display segments (bytes 1..10 and 11..20, byte j bit b lit
// segment (j - 1) x 8 + b), the checksum that makes the 20 bytes and itself add
// up to 0 modulo 256, and how a run of good, bad and missing answers becomes the
// remote keypad's display status. Both families' device windows run
// AcceptDisplayAnswer for entry 10; the remote keypad draws the images.
// The answer counters and the status are the engine's, kept per device
// (KeypadStates); the images are one set for the program, as one remote keypad
// is open at a time.
#include <cstdint>
#include <string>

namespace LCD {

constexpr char STX = '\x02';
constexpr char ETX = '\x03';
constexpr int SegmentBytes = 20;
constexpr int Segments = 80;

// The device slot as two digits, STX, the text, ETX: the 25-character frame the
// checks work on (for a 21-character answer).
std::string RebuildLcdReply(const std::string& text, int device);
// At least 21 characters, and exactly 21 or ETX as the 22nd.
bool IsLcdReplyFramed(const std::string& text, int device);
// The checksum of the 20 segment bytes: (256 - their sum modulo 256) modulo 256.
unsigned char Checksum(const std::string& segmentBytes);
// True when the checksum byte matches the 20 segment bytes; only then are the
// images stored, an image marked ready and the keypad's wait for a display
// answer ended. The text becomes the rebuilt frame.
bool AcceptLcdReply(std::string& text, int device);

// LcdSegmentImages.
struct SegmentImages {
    std::string FirstImage;   // segment bytes 1..10 of the last accepted answer
    std::string SecondImage;  // segment bytes 11..20
    bool ShowSecond = false;  // the image the keypad draws next
    bool ImageReady = false;  // an accepted answer was stored
};
SegmentImages& Images();
// Segment n (0..79) of an image is lit; false for an image too short.
bool SegmentLit(const std::string& image, int segment);

// The display answer's step of the device windows' answer check for entry 10:
// an answer not framed is refused and marks the entry in error; a framed one is
// accepted (the entry valid), and while the device's remote keypad is open it is
// stored, its checksum checked and counted towards the keypad's display status
// (1 from the fourth good answer on, 3 after three bad ones unless an answer
// went missing).
bool AcceptDisplayAnswer(int device, const std::string& answer);

// The keypad's opening: both images emptied and the device's four answer
// counters cleared. The status is kept.
void StartKeypadSession(int device);

// A segment picture's place in the keypad's display, in twips: the designed
// place scaled to 0.55 (halves up) and moved 210 twips to the left.
struct SegmentPlace {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const SegmentPlace&) const = default;
};
SegmentPlace ScaleSegmentPlace(const SegmentPlace& designed);

}  // namespace LCD
