#pragma once

// A strict RFC 4180 reader for checking what the tool writes: CRLF after every record, quoted
// fields with doubled quotes, no bare quote inside an unquoted field. Anything else fails.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rotaglen::clitest {

using CsvRecords = std::vector<std::vector<std::string>>;

inline std::optional<CsvRecords> ReadCsv(std::string_view text)
{
    CsvRecords records;
    std::vector<std::string> record;
    std::string field;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '"') {
            ++i;
            for (;;) {
                if (i >= text.size())
                    return std::nullopt;
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        } else {
            while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                if (text[i] == '"')
                    return std::nullopt;
                field += text[i++];
            }
        }
        if (i < text.size() && text[i] == ',') {
            record.push_back(std::move(field));
            field.clear();
            ++i;
        } else if (text.substr(i, 2) == "\r\n") {
            record.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(record));
            record.clear();
            i += 2;
        } else {
            return std::nullopt; // a bare LF, or text after a closing quote
        }
    }
    if (!record.empty() || !field.empty())
        return std::nullopt; // the last record lacks its CRLF
    return records;
}

} // namespace rotaglen::clitest
