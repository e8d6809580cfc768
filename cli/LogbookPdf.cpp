#include "cli/LogbookPdf.h"

#include <cstdio>
#include <map>
#include <vector>

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include "planner/Refusals.h"

namespace rotaglen::cli {

namespace {

using namespace rotorlog;

// A4 in points, and the page's margins.
constexpr double kWidth = 595.276, kHeight = 841.89, kMargin = 48;
constexpr double kLine = 13; // the height of one line of the table
constexpr double kFontSize = 8.5;

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::string Figure(double value) { return planner::ReasonFigure(value); }

// "2026-05-30 10:00 +02:00": a run's time to the minute, as the reader's clock showed it.
std::string ShortTime(Instant at, std::chrono::seconds offset)
{
    const std::string full = TimeText(at, offset); // 2026-05-30T10:00:00+02:00, or ...Z
    const std::string zone = full.size() > 19 ? full.substr(19) : "";
    return full.substr(0, 10) + " " + full.substr(11, 5) + " " + (zone == "Z" ? "UTC" : zone);
}

std::string Count(long long n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string RulesText(const rotorstore::RegisterEntry& entry)
{
    const LifeRules& r = entry.rules;
    std::vector<std::string> parts;
    if (r.maxRuns)
        parts.push_back("retire after " + Count(*r.maxRuns, "run", "runs"));
    if (r.maxYears)
        parts.push_back("retire after " + Figure(*r.maxYears) + " years");
    if (r.inspectEveryRuns)
        parts.push_back("inspect every " + Count(*r.inspectEveryRuns, "run", "runs"));
    if (r.inspectEveryYears)
        parts.push_back("inspect every " + Figure(*r.inspectEveryYears) + " years");
    for (const DerateStep& step : r.derating)
        parts.push_back("after " + Count(step.afterRuns, "run", "runs") + " at most " + Figure(step.maxRpm) + " rpm");
    if (parts.empty())
        return "none entered: only the model's maximum speed holds";
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : "; ") + part;
    return text + (entry.ownRules ? " (the serial's own)" : " (for every " + entry.rotor.model + ")");
}

// A page being drawn: the text is written line by line from the top, and a new page begins, with
// the table's heading again, when the next line would cross the bottom margin.
class Pages {
public:
    Pages(cairo_t* cr, std::string heading) : cr_(cr), heading_(std::move(heading)) { top(); }

    // Text at x, cut short with "..." so that it ends before `width`.
    void text(double x, double width, const std::string& text, bool bold = false)
    {
        cairo_select_font_face(cr_, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                               bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        std::string shown = text;
        cairo_text_extents_t extents;
        cairo_text_extents(cr_, shown.c_str(), &extents);
        while (extents.x_advance > width - 4 && !shown.empty()) {
            // Back off one UTF-8 character at a time.
            do
                shown.pop_back();
            while (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0x80);
            while (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0xC0)
                shown.pop_back();
            const std::string cut = shown + "...";
            cairo_text_extents(cr_, cut.c_str(), &extents);
            if (extents.x_advance <= width - 4) {
                shown = cut;
                break;
            }
        }
        cairo_move_to(cr_, x, y_);
        cairo_show_text(cr_, shown.c_str());
    }

    // Goes down one line, to a new page where this one is full.
    void next(double lines = 1)
    {
        y_ += kLine * lines;
        if (y_ > kHeight - kMargin - kLine) {
            cairo_show_page(cr_);
            ++page_;
            top();
            if (tableHeading_)
                tableHeading_();
        }
    }

    void rule()
    {
        cairo_move_to(cr_, kMargin, y_ - kLine + 3);
        cairo_line_to(cr_, kWidth - kMargin, y_ - kLine + 3);
        cairo_set_line_width(cr_, 0.5);
        cairo_stroke(cr_);
    }

    void setTableHeading(std::function<void()> heading) { tableHeading_ = std::move(heading); }

private:
    void top()
    {
        cairo_set_font_size(cr_, kFontSize);
        y_ = kMargin;
        text(kMargin, kWidth - 2 * kMargin - 60, heading_);
        text(kWidth - kMargin - 50, 50, "page " + std::to_string(page_));
        y_ += kLine * 1.5;
    }

    cairo_t* cr_;
    std::string heading_;
    double y_ = 0;
    int page_ = 1;
    std::function<void()> tableHeading_;
};

struct Column {
    const char* heading;
    double width;
};

const Column kColumns[] = {{"Run", 30}, {"When", 100}, {"User", 56},  {"rpm", 38},        {"min", 34},
                           {"g/ml", 28}, {"\u00b0C", 28},  {"Note", 100}, {"Corrected", 85}};

} // namespace

std::string LogbookPdf(const rotorstore::RegisterEntry& entry, const rotorstore::LogRead& log, Instant now,
                       const std::function<std::chrono::seconds(Instant)>& offsetOf)
{
    std::string pdf;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(Append, &pdf, kWidth, kHeight);
    // The same logbook gives the same file: its date is the time printed, not the clock's.
    const std::string created = TimeText(now, offsetOf(now));
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, created.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE,
                                   ("Logbook of rotor serial " + entry.rotor.serial).c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "rotaglen-cli");
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    const double full = kWidth - 2 * kMargin;
    {
        Pages pages(cr, "Rotor logbook: serial " + entry.rotor.serial + ", " + entry.rotor.model + ", printed " +
                            created);
        cairo_set_font_size(cr, 14);
        pages.text(kMargin, full, "Logbook of rotor serial " + entry.rotor.serial, true);
        cairo_set_font_size(cr, kFontSize);
        pages.next(1.6);
        const SerialStatus& s = entry.status;
        const auto line = [&](const std::string& caption, const std::string& text) {
            pages.text(kMargin, 110, caption, true);
            pages.text(kMargin + 110, full - 110, text);
            pages.next();
        };
        line("Model", entry.rotor.model + (entry.rotor.name ? " (" + *entry.rotor.name + ")" : ""));
        line("Made", entry.rotor.made ? DateText(*entry.rotor.made) : "not known");
        line("Bought", entry.rotor.bought ? DateText(*entry.rotor.bought) : "not known");
        line("Life rules", RulesText(entry));
        char age[32];
        std::snprintf(age, sizeof age, "%.2f", s.ageYears);
        line("Status", std::string(StatusWordText(s.word)) + (s.retiredBecause.empty() ? "" : ": " + s.retiredBecause));
        line("Runs", Count(s.runs, "run", "runs") + (s.runsLeft ? ", " + std::to_string(*s.runsLeft) + " left" : "") +
                         " (voided runs not counted)");
        line("Age", std::string(age) + " years from the day it was " + s.ageFrom);
        line("Max speed now", Figure(s.maxSpeedInForce) + " rpm");
        std::string inspection;
        if (s.inspectionAfterRun)
            inspection = "after run " + std::to_string(*s.inspectionAfterRun);
        if (s.inspectionBy)
            inspection += (inspection.empty() ? "by " : " or by ") + DateText(*s.inspectionBy);
        line("Next inspection", inspection.empty() ? "no rule" : inspection);
        line("Last inspection",
             entry.counts.lastInspection ? DateText(*entry.counts.lastInspection) : "none recorded");
        for (const std::string& warning : s.warnings)
            line("Warning", warning);
        pages.next(0.8);

        const auto heading = [&] {
            double x = kMargin;
            for (const Column& column : kColumns) {
                pages.text(x, column.width, column.heading, true);
                x += column.width;
            }
            pages.next();
            pages.rule();
        };
        heading();
        pages.setTableHeading(heading);
        std::map<long long, const Correction*> correctionOf;
        for (const Correction& correction : log.corrections)
            correctionOf.emplace(correction.id, &correction);
        for (const CorrectedRun& run : Corrected(log.runs, log.corrections)) {
            std::string corrected;
            if (run.voided) {
                corrected = "void";
            } else {
                if (run.run.rpm != run.asLogged.rpm)
                    corrected = "was " + Figure(run.asLogged.rpm) + " rpm";
                if (run.run.minutes != run.asLogged.minutes)
                    corrected += (corrected.empty() ? "was " : ", ") + Figure(run.asLogged.minutes) + " min";
            }
            const auto figure = [](const std::optional<double>& v) { return v ? Figure(*v) : std::string("-"); };
            const std::string cells[] = {std::to_string(run.run.id), ShortTime(run.run.at, offsetOf(run.run.at)),
                                         run.run.user, Figure(run.run.rpm), Figure(run.run.minutes),
                                         figure(run.run.density), figure(run.run.temperature),
                                         run.run.note.value_or(""), corrected};
            double x = kMargin;
            for (std::size_t i = 0; i < std::size(kColumns); ++i) {
                pages.text(x, kColumns[i].width, cells[i]);
                x += kColumns[i].width;
            }
            pages.next();
        }
        if (log.runs.empty()) {
            pages.text(kMargin, full, "No run logged.");
            pages.next();
        }
        pages.setTableHeading({});
        if (!log.corrections.empty()) {
            pages.next(0.8);
            pages.text(kMargin, full, "Corrections", true);
            pages.next();
            for (const Correction& c : log.corrections) {
                std::string what = c.voids ? "voids run " + std::to_string(c.runId)
                                           : "gives run " + std::to_string(c.runId) + " as";
                if (c.rpm)
                    what += " " + Figure(*c.rpm) + " rpm";
                if (c.minutes)
                    what += std::string(c.rpm ? "," : "") + " " + Figure(*c.minutes) + " min";
                pages.text(kMargin, full,
                           "Entry " + std::to_string(c.id) + ", " + TimeText(c.at, offsetOf(c.at)) + ", by " + c.user +
                               ": " + what + " (" + c.reason + ")");
                pages.next();
            }
        }
        pages.next(2);
        pages.text(kMargin, full, "Checked by: ______________________________     Date: ________________");
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    // The faces cairo found through fontconfig are held by both for the process's life; let go of
    // them once the logbook is drawn, so that a program that goes on (or a leak checker at its exit)
    // holds nothing of them.
    cairo_debug_reset_static_data();
    FcFini();
    return ok ? pdf : std::string();
}

} // namespace rotaglen::cli
