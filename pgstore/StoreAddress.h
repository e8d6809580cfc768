#pragma once

// The facility store is named by a PostgreSQL connection string, in either of libpq's forms: a URI
// ("postgresql://alice@db.example/rotaglen?sslmode=verify-full", "postgresql:///rotaglen?service=
// facility") or key=value words ("host=db.example dbname=rotaglen"). Rotaglen hands it to libpq as
// it is, so that the service file, ~/.pgpass, PG* variables and sslmode work as in psql, and never
// shows, logs or keeps a password: a string may hold one (a URI's "user:password@", a
// "password=" parameter or word), and every message names the store by the string without it.

#include <string>
#include <string_view>
#include <vector>

namespace rotaglen::pgstore {

struct ShownAddress {
    // The string as given, with every password taken out; where libpq reads the string otherwise
    // than this program can be sure of, the settings libpq reads from it, again without a password.
    std::string shown;
    // The passwords taken out, as written and as libpq reads them, so that a message of libpq's
    // that repeats a piece of the string can be kept from showing one.
    std::vector<std::string> secrets;
    // Whether libpq reads the string at all. Where it does not, its message may repeat any piece
    // of it, the password too, and is never shown.
    bool readable = true;
};

ShownAddress ShowAddress(std::string_view conninfo);

// Whether `text` holds any of `secrets`.
bool HoldsSecret(std::string_view text, const std::vector<std::string>& secrets);

} // namespace rotaglen::pgstore
