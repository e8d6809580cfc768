#pragma once

// JSON text written straight from the values, laid out exactly as nlohmann's dump(2) lays out the
// same document: the tables a script asks for (every rotor, a comparison over all of them) are
// written without first building a tree of a thousand values and copying every text into it.
// Texts that need escaping and numbers that are not whole are left to nlohmann itself, so the
// bytes are its bytes.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rotaglen::cli {

class PrettyJson {
public:
    void beginObject() { begin('{'); }
    void endObject() { end('}', "{}"); }
    void beginArray() { begin('['); }
    void endArray() { end(']', "[]"); }
    // Within an object: the member's name, its value to follow.
    void key(std::string_view name);

    void string(std::string_view text);
    // A plain decimal text, written as the JSON number it reads as (see JsonNumber).
    void number(const std::string& plainDecimal);
    void null();

    // Room for a document of about this many bytes, so that a long one is not copied as it grows.
    void reserve(std::size_t bytes) { out_.reserve(bytes); }

    // The document, ended by a line feed as JsonText ends it; taken without a copy from a
    // document that is done with.
    std::string text() const& { return out_ + "\n"; }
    std::string text() &&
    {
        out_ += '\n';
        return std::move(out_);
    }

private:
    void begin(char bracket);
    void end(char bracket, std::string_view empty);
    void value(); // before a value: its separator and indentation, unless a key has just set them
    void quoted(std::string_view text);

    std::string out_;
    std::vector<std::size_t> counts_; // members or items written so far, one a level open
    bool afterKey_ = false;
};

} // namespace rotaglen::cli
