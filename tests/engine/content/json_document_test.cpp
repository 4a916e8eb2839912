// Content documents must read as the general JSON parser reads them: the same
// values, number kinds and key order, whichever reader did the work, and the
// same messages for broken ones.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/content/content_loader.h"
#include "engine/content/internal/json_document.h"

namespace {

using engine::content::Json;

// The same value and the same kinds all the way down (1, 1.0 and -0 differ).
void ExpectSameAsGeneral(const std::string& file, const std::string& text) {
    SCOPED_TRACE(file);
    engine::content::ErrorList errors;
    std::optional<Json> read = engine::content::ParseDocument(file, text, errors);
    Json general = Json::parse(text);
    ASSERT_TRUE(read.has_value()) << (errors.empty() ? "" : errors.errors().front().ToString());
    EXPECT_EQ(read->dump(), general.dump());
    std::vector<const Json*> a{&*read}, b{&general};
    while (!a.empty()) {
        const Json* x = a.back();
        const Json* y = b.back();
        a.pop_back();
        b.pop_back();
        ASSERT_EQ(x->type(), y->type()) << x->dump() << " vs " << y->dump();
        if (x->is_structured()) {
            ASSERT_EQ(x->size(), y->size());
            for (auto i = x->begin(), j = y->begin(); i != x->end(); ++i, ++j) {
                if (x->is_object()) {
                    EXPECT_EQ(i.key(), j.key());
                }
                a.push_back(&*i);
                b.push_back(&*j);
            }
        }
    }
}

TEST(JsonDocument, ReadsAsTheGeneralParser) {
    const char* cases[] = {
        R"({"a": 1, "b": -1, "c": 1.5, "d": 1e3, "e": 1E-2, "f": -0, "g": -0.0, "h": 0, "i": 2.50})",
        R"([18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809, 1e308, 4.9e-324])",
        R"({"text": "a \"quoted\" \\ slash \/ tab\t line\n cr\r b\b f\f", "empty": "", "": 3})",
        R"({"k": 1, "k": {"inner": [true, false, null]}, "z": 2})",  // a repeated key: first place, last value
        " \r\n\t[ [ ] , { } , [ [ 1 ] ] ]\n ",
        "\"just a string\"",
        "-12",
        "null",
        R"({"emoji": "caf\u00e9", "raw": "café"})",  // left to the general parser
    };
    for (const char* text : cases) ExpectSameAsGeneral("case.json", text);

    // And every file of the game's own content.
    std::vector<engine::ContentError> errors;
    engine::ContentFiles files =
        engine::ContentFiles::Read(std::filesystem::path(COPTERS_SOURCE_DIR) / "content", errors);
    ASSERT_TRUE(errors.empty());
    ASSERT_GT(files.files.size(), 10u);
    for (const auto& [name, text] : files.files) ExpectSameAsGeneral(name, text);
}

// Broken documents are refused with the general parser's words and place,
// including ones that would read as something else if blanks or bounds were lax.
TEST(JsonDocument, RefusesWhatTheGeneralParserRefuses) {
    const char* cases[] = {
        "[1 2]",
        "[01]",
        "[1.]",
        "[.5]",
        "[-]",
        "[1e]",
        "[+1]",
        "{\"a\" 1}",
        "{\"a\": 1,}",
        "[1,]",
        "[tru]",
        "[true false]",
        "{\"a\": \"unterminated}",
        "\"tab\tinside\"",
        "[1] x",
        "",
        "   ",
        "{'a': 1}",
        "[\"\\x\"]",
        "[1e400]",  // beyond a double
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        engine::content::ErrorList errors;
        EXPECT_FALSE(engine::content::ParseDocument("bad.json", text, errors).has_value());
        ASSERT_EQ(errors.size(), 1u);
        std::string general;
        try {
            Json parsed = Json::parse(text);
            general = "";
        } catch (const Json::exception& e) {
            general = e.what();
        }
        ASSERT_FALSE(general.empty()) << "the general parser took it";
        const engine::ContentError& e = errors.errors().front();
        EXPECT_NE(e.message.find("malformed JSON: "), std::string::npos) << e.message;
        // The reason is the general parser's own text.
        EXPECT_NE(general.find(e.message.substr(std::string("malformed JSON: ").size())), std::string::npos)
            << e.message << " / " << general;
    }
}

}  // namespace
