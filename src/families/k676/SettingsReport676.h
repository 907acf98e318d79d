#pragma once
// The KV 676 settings report: the values the controller holds (the command
// table, never the editor's edits) as labelled lines in sections, written into
// Global::SettingsLines from line 1 on (line 0 stays empty): identification,
// general settings, the probe and its constants, both setpoints, the alarms,
// hold, relays and analog outputs, inputs and cleaning. The names, units and
// number formats of the probe's readings come from the probe entries.
#include <stdexcept>
#include <string>

namespace pH676Code {

// A line that cannot be composed (a value that is no number where a number is
// printed) ends the report: the lines written so far stay, and the report must
// be neither printed nor saved.
class ReportFailure : public std::runtime_error {
public:
    ReportFailure(int number, const std::string& description)
        : std::runtime_error("PutPHSettings - Error code: " + std::to_string(number) + "\r\n" + description),
          number_(number) {}
    int Number() const { return number_; }

private:
    int number_;
};

// Fills the report of the device; throws ReportFailure.
void PutPHSettings(int device);

}  // namespace pH676Code
