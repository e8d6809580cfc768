#include "pgstore/StoreAddress.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

#include <libpq-fe.h>

namespace rotaglen::pgstore {

namespace {

// The two prefixes libpq takes a string for a URI by.
constexpr std::string_view kUriPrefixes[] = {"postgresql://", "postgres://"};
constexpr std::string_view kPassword = "password";

// What libpq counts as a blank between words: C's isspace in the C locale.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A URI's piece as libpq decodes it: %XX is the byte XX; a % that starts no such pair is kept.
std::string PercentDecoded(std::string_view text)
{
    std::string decoded;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '%' && at + 2 < text.size() && HexValue(text[at + 1]) >= 0 &&
            HexValue(text[at + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(text[at + 1]) * 16 + HexValue(text[at + 2]));
            at += 2;
        } else {
            decoded += text[at];
        }
    }
    return decoded;
}

void AddSecret(std::vector<std::string>& secrets, std::string secret)
{
    if (!secret.empty())
        secrets.push_back(std::move(secret));
}

// A URI without its passwords: the one after "user:" before the first "@" (libpq looks for it up
// to the first "/" only), and every "password" parameter of its query, however its name is
// percent-encoded.
ShownAddress WithoutPasswordsInUri(std::string_view uri, std::size_t prefixLength)
{
    ShownAddress address{std::string(uri.substr(0, prefixLength)), {}};
    std::string_view rest = uri.substr(prefixLength);
    if (const auto stop = rest.find_first_of("@/"); stop != std::string_view::npos && rest[stop] == '@') {
        std::string_view user = rest.substr(0, stop);
        if (const auto colon = user.find(':'); colon != std::string_view::npos) {
            AddSecret(address.secrets, std::string(user.substr(colon + 1)));
            AddSecret(address.secrets, PercentDecoded(user.substr(colon + 1)));
            user = user.substr(0, colon);
        }
        if (!user.empty())
            address.shown += std::string(user) + "@";
        rest = rest.substr(stop + 1);
    }
    const auto query = rest.find('?');
    address.shown += rest.substr(0, query);
    if (query == std::string_view::npos)
        return address;
    std::string kept;
    std::string_view parameters = rest.substr(query + 1);
    while (true) {
        const auto end = parameters.find('&');
        const std::string_view parameter = parameters.substr(0, end);
        const auto equals = parameter.find('=');
        if (PercentDecoded(parameter.substr(0, equals)) == kPassword) {
            if (equals != std::string_view::npos) {
                AddSecret(address.secrets, std::string(parameter.substr(equals + 1)));
                AddSecret(address.secrets, PercentDecoded(parameter.substr(equals + 1)));
            }
        } else {
            kept += (kept.empty() ? "" : "&") + std::string(parameter);
        }
        if (end == std::string_view::npos)
            break;
        parameters = parameters.substr(end + 1);
    }
    if (!kept.empty())
        address.shown += "?" + kept;
    return address;
}

// Words without their "password = ..." word, read as libpq reads them: a value in quotes runs to
// the next quote not escaped by a backslash, one without to the next blank. Nothing where the words
// do not read (libpq then refuses them too).
std::optional<ShownAddress> WithoutPasswordInWords(std::string_view words)
{
    ShownAddress address;
    std::size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < words.size() && IsBlank(words[at]))
            ++at;
    };
    while (true) {
        skipBlanks();
        if (at == words.size())
            break;
        const std::size_t start = at;
        while (at < words.size() && words[at] != '=' && !IsBlank(words[at]))
            ++at;
        const std::string_view key = words.substr(start, at - start);
        skipBlanks();
        if (at == words.size() || words[at] != '=')
            return std::nullopt;
        ++at;
        skipBlanks();
        const std::size_t valueStart = at;
        std::string value;
        const bool quoted = at < words.size() && words[at] == '\'';
        if (quoted)
            ++at;
        while (at < words.size() && (quoted ? words[at] != '\'' : !IsBlank(words[at]))) {
            if (words[at] == '\\' && at + 1 < words.size())
                ++at;
            value += words[at++];
        }
        if (quoted) {
            if (at == words.size())
                return std::nullopt;
            ++at;
        }
        if (key == kPassword) {
            AddSecret(address.secrets, std::string(words.substr(valueStart, at - valueStart)));
            AddSecret(address.secrets, std::move(value));
        } else {
            address.shown +=
                (address.shown.empty() ? "" : " ") + std::string(words.substr(start, at - start));
        }
    }
    return address;
}

struct FreeOptions {
    void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};
using Options = std::unique_ptr<PQconninfoOption, FreeOptions>;

Options Parse(const std::string& conninfo)
{
    char* error = nullptr;
    Options options(PQconninfoParse(conninfo.c_str(), &error));
    PQfreemem(error); // it may repeat a piece of the string: never shown
    return options;
}

// Every setting the string gives, by keyword.
std::map<std::string, std::string> Settings(const PQconninfoOption* options)
{
    std::map<std::string, std::string> settings;
    for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
        if (option->val != nullptr)
            settings.emplace(option->keyword, option->val);
    }
    return settings;
}

std::string Quoted(std::string_view value)
{
    std::string quoted = "'";
    for (const char c : value) {
        if (c == '\'' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "'";
}

} // namespace

ShownAddress ShowAddress(std::string_view conninfo)
{
    std::optional<ShownAddress> address;
    for (const std::string_view prefix : kUriPrefixes) {
        if (conninfo.starts_with(prefix))
            address = WithoutPasswordsInUri(conninfo, prefix.size());
    }
    // Neither a URI nor words with an "=": libpq takes the whole string as a database's name.
    if (!address && conninfo.find('=') == std::string_view::npos)
        return ShownAddress{std::string(conninfo), {}, true};
    if (!address)
        address = WithoutPasswordInWords(conninfo);

    const Options given = Parse(std::string(conninfo));
    if (!given) {
        ShownAddress unread{"a PostgreSQL connection string that libpq cannot read", {}, false};
        if (address)
            unread.secrets = std::move(address->secrets);
        return unread;
    }
    std::map<std::string, std::string> settings = Settings(given.get());
    if (const auto password = settings.find(std::string(kPassword)); password != settings.end()) {
        if (!address)
            address.emplace();
        AddSecret(address->secrets, password->second);
        settings.erase(password);
    }
    // What is shown must be what libpq reads, less the password, to the letter; where it is not,
    // libpq's own reading is shown instead.
    if (address) {
        const Options shown = Parse(address->shown);
        if (shown && Settings(shown.get()) == settings)
            return *std::move(address);
    }
    ShownAddress rebuilt{"", address ? std::move(address->secrets) : std::vector<std::string>(), true};
    for (const auto& [keyword, value] : settings)
        rebuilt.shown += (rebuilt.shown.empty() ? "" : " ") + keyword + "=" + Quoted(value);
    return rebuilt;
}

bool HoldsSecret(std::string_view text, const std::vector<std::string>& secrets)
{
    for (const std::string& secret : secrets) {
        if (!secret.empty() && text.find(secret) != std::string_view::npos)
            return true;
    }
    return false;
}

} // namespace rotaglen::pgstore
