#pragma once

// One serial's logbook for the safety office, as a PDF: the rotor, its life rules and its status
// on the day printed, every run as its corrections leave it with what each correction changed, and
// a line for the officer to sign. Drawn by cairo's PDF surface, so the command line stays free of Qt.

#include <chrono>
#include <functional>
#include <string>

#include "rotorlog/LogDates.h"
#include "rotorstore/RotorRegister.h"

namespace rotaglen::cli {

// The PDF's bytes; empty when cairo could not make them. `offsetOf` gives the reader's offset from
// UTC at an instant, for the times shown; `now` is the time printed and the PDF's creation date.
std::string LogbookPdf(const rotorstore::RegisterEntry& entry, const rotorstore::LogRead& log, rotorlog::Instant now,
                       const std::function<std::chrono::seconds(rotorlog::Instant)>& offsetOf);

} // namespace rotaglen::cli
