#pragma once

// The rules for the texts of a lab's rotor (its name and its tubes) and how names are compared.
// The store, the CSV reader and the window's dialog take the same texts from people and from
// files, so a text that would fool a reader (a look-alike of a catalogue name, text that runs
// backwards, an invisible character) is refused the same way wherever it comes from.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "basics/TextCharacters.h"

namespace rotaglen::rotorstore {

// Enough for any rotor's name or tubes ("JS-24.38 swinging bucket, 6 x 38.5 ml"); a longer text is
// a paste gone wrong, and a list, a table or a run sheet has to show it whole.
inline constexpr std::size_t kMaxTextCharacters = 64;

// Why the text cannot be a rotor's name or tubes, as the end of a sentence that begins with the
// field ("is not valid UTF-8 text"); nothing when it can. Refused: what basics::FindCharacterFault
// refuses in any text people wrote (bytes that are not UTF-8, control characters, separators,
// invisible and direction-changing characters), and more than kMaxTextCharacters characters.
std::optional<std::string> TextFault(std::string_view text);

// TextFault's words for the character fault found in the text, or for its length: one wording,
// whether ICU or the web page's tables found the fault.
std::optional<std::string> TextFaultFor(std::string_view text,
                                        const std::optional<basics::CharacterFault>& fault);

// The name as names are compared (basics::FoldedName): "sw41ti" is "SW 41Ti", a fullwidth or
// combining-accent look-alike is the plain name; text that is not UTF-8 is given back as it is.
std::string FoldedRotorName(std::string_view name);

} // namespace rotaglen::rotorstore
