#pragma once

// The characters a text people wrote may hold where it is printed on one line (a table, a run
// sheet, a terminal, a CSV a spreadsheet opens): the one rule for rotor names, tubes texts and
// protocol labels, wherever they come from. Refused: bytes that are not UTF-8, control characters
// (C0, DEL, C1: NUL, line breaks, tabs, escape sequences), line and paragraph separators, and
// invisible format characters (Unicode's Cf: zero-width spaces, joiners, and every control that
// makes text run right to left), which would let a text look like another or reorder what is
// printed after it.

#include <optional>
#include <string>
#include <string_view>

namespace rotaglen::basics {

struct CharacterFault {
    enum class Kind {
        NotUtf8,
        Control,   // a control character, a line or paragraph separator
        Invisible, // a format character or a bidi control
    };
    Kind kind = Kind::NotUtf8;
    char32_t codePoint = 0; // the refused character, for Control and Invisible
};

// The first fault of the text; nothing when every character may stand in it. By Unicode's
// categories as ICU gives them on the desktop, and as tables written from that ICU give them in the
// web page's build, which has no ICU.
std::optional<CharacterFault> FindCharacterFault(std::string_view text);

// The text's code points, or nothing where a byte sequence is not UTF-8 (overlong forms,
// surrogates and code points past U+10FFFF are not).
std::optional<std::u32string> DecodedUtf8(std::string_view text);

// Where the text stops being UTF-8 by the same rule: the offset, from 0, of the first byte that
// begins no UTF-8 character (a byte of Latin-1 or Windows-1252, a character cut short); nothing
// when the whole text is UTF-8. The one check of a file's encoding, so that every reader of files
// names the same byte.
std::optional<std::size_t> FirstNonUtf8Byte(std::string_view text);

// Why a text cannot stand where people read it, as the end of a sentence that begins with the
// field ("is not valid UTF-8 text", "is longer than 64 characters (70)"): the words for `fault`
// (FindCharacterFault's of the text), else for more than `maxCharacters` characters; nothing when
// it can. One wording for every text the program keeps, whichever rule found the fault.
std::optional<std::string> TextFaultWords(std::string_view text, const std::optional<CharacterFault>& fault,
                                          std::size_t maxCharacters);

// "U+202E": a character named in a message, where showing it would do what it was refused for.
std::string CodePointName(char32_t c);

} // namespace rotaglen::basics
