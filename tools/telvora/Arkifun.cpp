/*
 * Probes the serial candidates one after another, turns each modem that answers into a text block,
 * and writes the numbered blocks to the report. The scan finishes before the report is begun,
 * since the modem count precedes the sections. ToolFolder is shared by the report path and the
 * modem strings lookup, so it must be set before either is used. Each write opens and closes the
 * file anew, and a failed write surfaces as exit code 1.
 */
#include "Arkifun.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "HeldDevices.h"
#include "ModemProbe.h"
#include "ModemStrings.h"
#include "SerialCandidates.h"
#include "SerialProbeLine.h"
#include "platform/ProgramFolder.h"
#include "platform/TextHelpers.h"

namespace Arkifun {

std::string ToolFolder;

namespace {

const char* const CrLf = "\r\n";

std::string ReportPath() { return ToolFolder + ReportName; }

// A report grown past its limit goes before anything is written to it.
void DropOversizedReport() {
    // Only what is already on disk counts: a file of exactly MaxReportBytes stays, and a missing
    // one needs no removal.
    struct stat st {};
    if (::stat(ReportPath().c_str(), &st) == 0 && st.st_size > MaxReportBytes) std::remove(ReportPath().c_str());
}

bool WriteToReport(const std::string& text, std::ios::openmode mode) {
    DropOversizedReport();
    std::ofstream out(ReportPath(), std::ios::binary | mode);
    if (!out) return false;
    out << text;
    // Closing flushes the buffer, so a full disk may show only now; the state is therefore tested
    // after the close.
    out.close();
    return !out.fail();
}

}  // namespace

void SetToolFolder() {
    ToolFolder = Platform::ProgramFolder();
    // The emptiness test comes first because back() on an empty string is undefined.
    if (ToolFolder.empty() || ToolFolder.back() != '/') ToolFolder += '/';
}

bool StartReport() { return WriteToReport(CrLf, std::ios::trunc); }

bool AppendReportLine(const std::string& text) { return WriteToReport(text + CrLf, std::ios::app); }

std::string BlockText(const ModemBlock& modem) {
    std::string text = "Model=" + modem.Model + CrLf + "Port=" + modem.Port + CrLf;
    // A list that is present but empty still gives "InitStringNo=0"; only an absent one leaves the
    // line out.
    if (modem.InitStrings) {
        text += "InitStringNo=" + std::to_string(modem.InitStrings->size()) + CrLf;
        for (size_t j = 0; j < modem.InitStrings->size(); ++j)
            text += "InitString" + std::to_string(j + 1) + "=" + (*modem.InitStrings)[j] + CrLf;
    }
    if (modem.FlowControlOff) text += "FlowControlOffString=" + *modem.FlowControlOff + CrLf;
    return text;
}

void ModemSections::Add(const ModemBlock& modem) {
    const std::string block = BlockText(modem);
    // The block is compared without its [Modem<i>] header, as the number would make every section
    // differ. Returning before the count rises keeps the numbering free of gaps.
    if (TextHelpers::Lower(text_).find(TextHelpers::Lower(block)) != std::string::npos) return;
    ++count_;
    text_ += "[Modem" + std::to_string(count_) + "]" + CrLf + block + CrLf;
}

ModemSections ScanSerialDevices(ProbeLine& line) {
    ModemSections sections;
    for (const SerialCandidate& c : SerialCandidates(DeviceFolder())) {
        const std::optional<std::string> model = ModemProbe::Probe(line, c.Device);
        if (!model) continue;
        ModemBlock block;
        if (c.Port > 0) {
            block.Model = *model;
            block.Port = "COM" + std::to_string(c.Port);
        } else {
            // No port number reaches the device: the operator learns which
            // device to give a [Ports] line.
            block.Model = *model == NotFound ? c.Device : *model + " (" + c.Device + ")";
            block.Model = block.Model.substr(0, ModemProbe::MaxModelLength);
        }
        // Looked up by the plain model, not block.Model, which may carry the device path or be cut
        // short.
        if (const auto strings = StringsForModel(ToolFolder + ModemStringsName, *model)) {
            block.InitStrings = strings->InitStrings;
            block.FlowControlOff = strings->FlowControlOff;
        }
        sections.Add(block);
    }
    return sections;
}

bool WriteReport(const ModemSections& sections) {
    bool written = StartReport();
    // The append stands left of && so that it runs even after an earlier failure, while one
    // failure still makes the result false.
    written = AppendReportLine("[General]") && written;
    written = AppendReportLine(std::string("OperativeSystem=") + OperativeSystem) && written;
    written = AppendReportLine("ModemsNo=" + std::to_string(sections.Count()) + CrLf) && written;
    written = AppendReportLine(sections.Text()) && written;
    return written;
}

int WriteModemReport() {
    SetToolFolder();
    SerialProbeLine line(HeldDevices::LockFolder());
    const ModemSections sections = ScanSerialDevices(line);
    if (WriteReport(sections)) return 0;
    std::fprintf(stderr, "Telvora: the modem report %s cannot be written\n", ReportPath().c_str());
    return 1;
}

}  // namespace Arkifun
