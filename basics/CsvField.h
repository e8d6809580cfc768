#pragma once

#include <string>
#include <string_view>

namespace rotaglen::basics {

// One field of a CSV record as RFC 4180 writes it: quoted when it holds a comma, a quote or a line
// end ("2,233"), with its quotes doubled; as it is otherwise. What a spreadsheet would run as a
// formula is for the writer to guard before it quotes.
std::string CsvField(std::string_view text);

} // namespace rotaglen::basics
