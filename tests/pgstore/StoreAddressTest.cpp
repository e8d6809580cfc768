// A store's connection string as every message shows it: as given, without any password, in both
// of libpq's forms and however the password is written.

#include <gtest/gtest.h>

#include <string>

#include "pgstore/StoreAddress.h"

namespace rotaglen::pgstore {
namespace {

struct AddressCase {
    const char* name;
    const char* given;
    const char* shown;
    // The password as libpq reads it, which a message must not repeat; "" where there is none, or
    // where the string does not read. Every password here holds "s3cret", which nothing shown may.
    const char* password;
};

const AddressCase kAddressCases[] = {
    {"UriWithoutPasswordIsShownAsGiven", "postgresql:///rotaglen?service=facility",
     "postgresql:///rotaglen?service=facility", ""},
    {"UriOfAHostWithSslmode", "postgresql://db.example/rotaglen?sslmode=verify-full",
     "postgresql://db.example/rotaglen?sslmode=verify-full", ""},
    {"PasswordAfterTheUser", "postgresql://alice:s3cret@db.example/rotaglen",
     "postgresql://alice@db.example/rotaglen", "s3cret"},
    {"PasswordWithoutAUser", "postgresql://:s3cret@db.example/rotaglen", "postgresql://db.example/rotaglen",
     "s3cret"},
    {"PasswordBeforeSeveralHosts", "postgresql://alice:s3cret@db1:5433,db2/rotaglen",
     "postgresql://alice@db1:5433,db2/rotaglen", "s3cret"},
    {"PasswordParameterAmongOthers",
     "postgresql://db.example/rotaglen?sslmode=require&password=s3cret&connect_timeout=5",
     "postgresql://db.example/rotaglen?sslmode=require&connect_timeout=5", "s3cret"},
    {"PasswordParameterAlone", "postgres://db.example/rotaglen?password=s3cret",
     "postgres://db.example/rotaglen", "s3cret"},
    {"PasswordParameterNamePercentEncoded", "postgresql://db.example/rotaglen?pass%77ord=s3cret",
     "postgresql://db.example/rotaglen", "s3cret"},
    {"PercentEncodedPasswordHiddenAsLibpqReadsIt", "postgresql://alice:s3%63ret@db.example/rotaglen",
     "postgresql://alice@db.example/rotaglen", "s3cret"},
    {"BothKindsOfPasswordInOneUri", "postgresql://alice:first1@db/rotaglen?password=s3cret",
     "postgresql://alice@db/rotaglen", "s3cret"},
    {"APlainDatabaseName", "rotaglen", "rotaglen", ""},
    {"WordsWithoutPasswordAreShownAsGiven", "host=db.example dbname=rotaglen sslmode=verify-full",
     "host=db.example dbname=rotaglen sslmode=verify-full", ""},
    {"PasswordWord", "host=db.example password=s3cret dbname=rotaglen", "host=db.example dbname=rotaglen",
     "s3cret"},
    {"PasswordWordWithBlanksAroundItsEquals", "host=db.example password = s3cret", "host=db.example",
     "s3cret"},
    {"QuotedPasswordWithAQuoteAndBlanksInIt", R"(host=db password='a s3cret\' word' user=alice)",
     "host=db user=alice", "a s3cret' word"},
    {"EscapedBlankInAnUnquotedPassword", R"(password=s3cret\ more host=db)", "host=db", "s3cret more"},
    // libpq cannot read it, so nothing of it can be shown safely.
    {"StringLibpqCannotRead", "host=db password='s3cret",
     "a PostgreSQL connection string that libpq cannot read", ""},
    {"UriLibpqCannotRead", "postgresql://alice:s3cret@db/rotaglen?nosuchsetting=1",
     "a PostgreSQL connection string that libpq cannot read", ""},
};

class ShownStoreAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ShownStoreAddress, HoldsNoPassword)
{
    const AddressCase& test = GetParam();
    const ShownAddress address = ShowAddress(test.given);
    EXPECT_EQ(address.shown, test.shown);
    EXPECT_EQ(address.shown.find("s3cret"), std::string::npos);
    EXPECT_EQ(address.readable,
              test.shown != std::string("a PostgreSQL connection string that libpq cannot read"));
    if (*test.password != '\0') {
        EXPECT_TRUE(HoldsSecret(std::string("libpq said: \"") + test.password + "\"", address.secrets));
    }
}

INSTANTIATE_TEST_SUITE_P(Strings, ShownStoreAddress, ::testing::ValuesIn(kAddressCases),
                         [](const ::testing::TestParamInfo<AddressCase>& info) { return info.param.name; });

} // namespace
} // namespace rotaglen::pgstore
