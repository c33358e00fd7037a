// The fast JSON reader against nlohmann's parser: the same value, number
// kinds and member order, or the same failure.
#include "features/notifications/data/json_text_reader.h"
#include "support/json_reading.h"

#include <gtest/gtest.h>

#include <string>

using tav::readJsonText;
using tav::support::jsonReading;

TEST(JsonTextReader, ReadsAsNlohmannDoes)
{
    const std::string texts[] = {
        // numbers of each kind and at each kind's edges
        "0", "-0", "7", "-7", "18446744073709551615", "18446744073709551616", "-9223372036854775808",
        "-9223372036854775809", "1.5", "-0.0", "1e3", "1E+3", "2e-2", "1.7976931348623157e308", "1e400", "-1e400",
        "1e-400", "4.9e-324", "0.1", "123456789012345678901234567890",
        // strings: escapes, surrogate pairs, UTF-8 as it stands
        R"("")", R"("\"\\\/\b\f\n\r\t")", R"("\u0000")", R"("\u00e9\u20AC")", R"("\ud83d\ude00")", "\"é€😀\"",
        // literals, blanks, nesting
        "true", "false", "null", " \t\r\n{ \"a\" : [ 1 , { } , [ ] ] } \n", R"({"b":1,"a":{"d":[],"c":{}}})",
        std::string(64, '[') + std::string(64, ']'), std::string(65, '[') + std::string(65, ']'),
        std::string(200, '[') + std::string(200, ']'),
        // equal keys: the later value, in the first key's place
        R"({"a":1,"b":2,"a":3})", R"({"a":{"x":1},"a":[2]})",
        // a byte-order mark, which nlohmann skips
        "\xEF\xBB\xBF{\"a\":1}",
        // failures
        "", " ", "{", "}", "[1,]", "{\"a\":1,}", "{\"a\"}", "{1:2}", "01", "-", "1.", ".5", "1e", "+1", "tru", "nul",
        "[1 2]", "{\"a\":1} x", R"("\ud800")", R"("\udc00")", R"("\ud800\u0041")", R"("\x")", R"("\u12")",
        "\"a\x01\"", "\"\xC3\x28\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"", "\"\xC0\xAF\"", "\"open",
        "NaN", "Infinity", "[" + std::string(100, ' '),
    };
    for (const std::string& text : texts)
        EXPECT_EQ(jsonReading(text, true), jsonReading(text, false)) << text.substr(0, 80);
}

TEST(JsonTextReader, AnObjectOfManyKeysWithRepeatsKeepsTheFirstPlaceAndTheLastValue)
{
    std::string text = "{";
    for (int i = 0; i < 50'000; ++i)
        text += "\"k" + std::to_string(i % 20'000) + "\":" + std::to_string(i) + ",";
    text.back() = '}';
    const nlohmann::ordered_json value = readJsonText(text);
    ASSERT_EQ(value.size(), 20'000u);
    EXPECT_EQ(value.begin().key(), "k0");
    EXPECT_EQ(value["k0"], 40'000);
    EXPECT_EQ(value["k19999"], 39'999);
    EXPECT_EQ((--value.end()).key(), "k19999");
    // Under the hash's threshold, the same.
    EXPECT_EQ(jsonReading(R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"i":9,"j":10,"k":11,"l":12,"m":13,"n":14,"o":15,"p":16,"a":0,"q":17,"p":0})", true),
              jsonReading(R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"i":9,"j":10,"k":11,"l":12,"m":13,"n":14,"o":15,"p":16,"a":0,"q":17,"p":0})", false));
}
