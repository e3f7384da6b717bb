/*
 * Checks how JSON text is turned into records. A record lists its members in fields(), giving each
 * a name and a reference, and the reader hands it a FieldVisitor that writes the values it finds.
 * Members that are missing or of the wrong type keep the value they had, while broken text or the
 * wrong outer shape makes the whole read fail with an error. readJsonArray() builds a list of new
 * records, applyJsonFields() fills an existing one and also lists the wrong types, and JsonValue
 * walks a document by hand.
 */
#include "platform/json/json_reader.hpp"
#include "platform/json/json_value.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace {

using engine::FieldVisitor;

/// The promotion list entry, listed the way game records list their members.
struct Entry {
    // The starting values "unnamed" and -1 differ from an empty string and 0, so a test can tell a
    // member that was left alone from one that was cleared.
    std::string name{"unnamed"};
    std::string status;
    std::string bundle_id;
    std::string thumbnail_id;
    std::string game_link;
    int index{-1};
    // The names given here are the ones looked up in the JSON, so changing one changes the format.
    // Each member is passed by reference and is written only when a value of the right type is
    // found.
    void fields(FieldVisitor& v) {
        v.field("name", name);
        v.field("status", status);
        v.field("bundle_id", bundle_id);
        v.field("thumbnail_id", thumbnail_id);
        v.field("game_link", game_link);
        v.field("index", index);
    }
};

TEST(ReadJsonArray, MapsMembersByNameOntoRecords) {
    const auto r = engine::readJsonArray<Entry>(R"([
        {"name": "Racer", "status": "live", "bundle_id": "com.example.racer", "thumbnail_id": "abc",
         "game_link": "https://example.org/racer", "index": 1},
        {"index": 0, "name": "Kex City", "bundle_id": "com.kexcity.game"}
    ])");
    ASSERT_TRUE(r.ok()) << r.error();
    ASSERT_EQ(r.value().size(), 2u);
    EXPECT_EQ(r.value()[0].name, "Racer");
    EXPECT_EQ(r.value()[0].game_link, "https://example.org/racer");
    EXPECT_EQ(r.value()[0].index, 1);
    EXPECT_EQ(r.value()[1].index, 0) << "member order does not matter";
    EXPECT_EQ(r.value()[1].thumbnail_id, "") << "missing members keep their defaults";
}

TEST(ReadJsonArray, MissingUnknownAndWrongTypedMembersKeepDefaults) {
    struct Case {
        const char* text;
        const char* name;
        int index;
        const char* why;
    };
    // Nothing is converted by force: the text "3" is no number and 2.5 is not rounded. 4294967296
    // is 2 to the power of 32, which would turn into 0 if it were cut down to 32 bits, so keeping
    // -1 shows that the range is checked. The escape 00e9 becomes the two bytes C3 A9.
    const Case cases[] = {
        {R"([{}])", "unnamed", -1, "empty object: every default"},
        {R"([{"name": "A", "extra": {"deep": [1, 2]}, "index": 3}])", "A", 3, "unknown members are ignored"},
        {R"([{"name": 7, "index": "3"}])", "unnamed", -1, "wrong types keep the defaults"},
        {R"([{"name": null, "index": 2.5}])", "unnamed", -1, "null and a fraction for an int keep defaults"},
        {R"([{"index": 4.0}])", "unnamed", 4, "a whole number written with a point is an int"},
        {R"([{"index": 4294967296}])", "unnamed", -1, "out of int range keeps the default"},
        {R"([{"name": "\u00e9t\u00e9"}])", "\xc3\xa9t\xc3\xa9", -1, "escapes decode to UTF-8"},
    };
    for (const Case& c : cases) {
        const auto r = engine::readJsonArray<Entry>(c.text);
        // A member of the wrong type does not fail the read; the record is still delivered with
        // its defaults.
        ASSERT_TRUE(r.ok()) << c.why << ": " << r.error();
        ASSERT_EQ(r.value().size(), 1u) << c.why;
        EXPECT_EQ(r.value()[0].name, c.name) << c.why;
        EXPECT_EQ(r.value()[0].index, c.index) << c.why;
    }
}

TEST(ReadJsonArray, MalformedOrMisshapenTextIsAnErrorNeverACrash) {
    struct Case {
        std::string text;
        const char* expected;
    };
    // The 100000 open brackets have to be stopped by a depth limit, since a reader that calls
    // itself for each level could run out of stack. The byte FF cannot occur in UTF-8. One element
    // that is not an object fails the whole array, even after a good one.
    const Case cases[] = {
        {"", "JSON parse error"},
        {"[{\"name\": \"A\"", "JSON parse error"},
        {"[{\"name\": \"A\"},]", "JSON parse error"},
        {"<html>502 Bad Gateway</html>", "JSON parse error"},
        {"{\"name\": \"A\"}", "expected a JSON array"},
        {"[1, 2]", "element 0 of the JSON array is not an object"},
        {"[{}, \"x\"]", "element 1 of the JSON array is not an object"},
        {std::string(100000, '['), "nesting deeper than"},
        {std::string("[{\"name\": \"\xff\"}]"), "JSON parse error"},
    };
    for (const Case& c : cases) {
        const auto r = engine::readJsonArray<Entry>(c.text);
        // Shows just the first 40 characters, as one of the texts is 100000 long.
        EXPECT_FALSE(r.ok()) << c.text.substr(0, 40);
        // Looks for a part of the message, so a parse error may add further detail without
        // breaking the test.
        EXPECT_NE(r.error().find(c.expected), std::string::npos) << r.error();
        EXPECT_TRUE(r.valueOr({}).empty());
    }
    // An empty list is a valid answer and must not be confused with the empty text above, which is
    // an error.
    EXPECT_TRUE(engine::readJsonArray<Entry>("[]").ok());
}

enum class Mode : std::uint8_t { Off = 0, Simple = 1, Touch = 2 };
// The position of a name is the value of its enumerator, so "Touch" at position 2 means
// Mode::Touch. Keep both lists in the same order when adding a mode.
constexpr std::array<std::string_view, 3> kModeNames{"Off", "Simple", "Touch"};

/// A component-like record with every kind of setting, as model extras fill them.
struct Settings {
    bool kinematic{false};
    int count{1};
    float mass{1.0f};
    double precise{0.5};
    std::string label{"none"};
    engine::Vector2 scale{1, 1};
    engine::Vector3 size{1, 1, 1};
    engine::Quaternion turn{};
    engine::Color tint{1, 1, 1, 1};
    Mode mode{Mode::Off};
    // Starts with one element so that replacing can be told from appending: reading [0, 0.5, 1]
    // must give three numbers and not four.
    std::vector<float> curve{0.0f};
    struct Friction {
        float extremum{1.0f};
        float stiffness{1.0f};
    } friction;
    void fields(FieldVisitor& v) {
        v.field("kinematic", kinematic);
        v.field("count", count);
        v.field("mass", mass);
        v.field("precise", precise);
        v.field("label", label);
        v.field("scale", scale);
        v.field("size", size);
        v.field("turn", turn);
        v.field("tint", tint);
        v.enumeration("mode", mode, kModeNames);
        v.field("curve", curve);
        // The inner visitor f looks up names inside the "friction" object, so the nested members
        // have to go through f and not v. The lambda captures by reference because it writes to
        // this record.
        v.record("friction", [&](FieldVisitor& f) {
            f.field("extremum", friction.extremum);
            f.field("stiffness", friction.stiffness);
        });
    }
};

TEST(ApplyJsonFields, EveryKindOfSetting) {
    Settings s;
    // Gives every member a value other than its default, so one that was skipped shows up. Colour
    // and friction are left incomplete on purpose, to test what fills the gaps.
    const engine::JsonApplyResult r = engine::applyJsonFields(R"({
        "kinematic": true, "count": 3, "mass": 1111, "precise": 0.25, "label": "Body",
        "scale": [2, 3], "size": [1, 0.2, 4], "turn": [0, 0.7071068, 0, 0.7071068], "tint": [1, 0, 0],
        "mode": "Touch", "curve": [0, 0.5, 1], "friction": {"extremum": 0.8}
    })",
                                                              s);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.wrongType.empty());
    EXPECT_TRUE(s.kinematic);
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(s.mass, 1111.0f);
    EXPECT_EQ(s.precise, 0.25);
    EXPECT_EQ(s.label, "Body");
    EXPECT_EQ(s.scale, engine::Vector2(2, 3));
    EXPECT_EQ(s.size, engine::Vector3(1, 0.2f, 4));
    EXPECT_NEAR(s.turn.y, 0.7071068f, 1e-7f);
    EXPECT_EQ(s.tint, (engine::Color{1, 0, 0, 1})) << "alpha 1 when left out";
    EXPECT_EQ(s.mode, Mode::Touch);
    EXPECT_EQ(s.curve, (std::vector<float>{0, 0.5f, 1}));
    EXPECT_EQ(s.friction.extremum, 0.8f);
    EXPECT_EQ(s.friction.stiffness, 1.0f) << "nested members missing keep defaults";

    // A new record, so that nothing set by the first text can make these checks pass.
    Settings t;
    // Index 1 picks the second entry of the name list, Simple. Vectors are accepted as an array or
    // as an object with x, y and z.
    ASSERT_TRUE(engine::applyJsonFields(R"({"mode": 1, "size": {"x": 5, "y": 6, "z": 7}})", t).ok());
    EXPECT_EQ(t.mode, Mode::Simple) << "an enumeration by index";
    EXPECT_EQ(t.size, engine::Vector3(5, 6, 7)) << "a vector as an object";
}

TEST(ApplyJsonFields, WrongTypesAreListedAndKeepTheirValues) {
    Settings s;
    // Each of the eight members is wrong in its own way: 1 is not taken as true, a size needs
    // three numbers, "Fly" is no mode name, and a colour cannot have five parts.
    const auto r = engine::applyJsonFields(R"({"kinematic": 1, "size": [1, 2], "mode": "Fly", "mass": "heavy",
        "curve": [1, "x"], "friction": 3, "tint": [1, 1, 1, 1, 1], "label": ["a"]})",
                                           s);
    ASSERT_TRUE(r.ok());
    // One entry per member, eight in all. The curve with a single bad element counts once, like
    // the others.
    EXPECT_EQ(r.wrongType.size(), 8u);
    const Settings defaults;
    EXPECT_EQ(s.kinematic, defaults.kinematic);
    EXPECT_EQ(s.size, defaults.size);
    EXPECT_EQ(s.mode, defaults.mode);
    EXPECT_EQ(s.mass, defaults.mass);
    // The 1 in front of the bad "x" is not kept either, so a list is taken whole or not at all.
    EXPECT_EQ(s.curve, defaults.curve);
    EXPECT_EQ(s.tint, defaults.tint);
    EXPECT_EQ(s.label, defaults.label);
    // An entry consists of the member's name and what was expected, so a mistake in a data file
    // can be traced to its member.
    EXPECT_NE(std::find(r.wrongType.begin(), r.wrongType.end(), "mass: expected a number"),
              r.wrongType.end());
    // Wrong types inside an object still count as ok; only text that does not parse or is not an
    // object fails.
    EXPECT_FALSE(engine::applyJsonFields("[1]", s).ok()) << "the value must be an object";
    EXPECT_FALSE(engine::applyJsonFields("{", s).ok());
}

TEST(JsonValue, WalksModelExtrasComponentByComponent) {
    // Node extras name components; each member object goes to that component's settings.
    const auto doc =
        engine::JsonValue::parse(R"({"Rigidbody": {"mass": 1111}, "BoxCollider": {"size": [1, 0.2, 4]}})");
    ASSERT_TRUE(doc.ok()) << doc.error();
    // The names come back in alphabetical order, although the text has Rigidbody first. Code that
    // depends on the order in the file cannot get it from here.
    EXPECT_EQ(doc.value().memberNames(), (std::vector<std::string>{"BoxCollider", "Rigidbody"}));
    Settings body;
    Settings box;
    // Takes an already parsed value in place of text, so each component's part is applied without
    // being parsed again.
    ASSERT_TRUE(engine::applyJsonFields(doc.value().member("Rigidbody"), body).ok());
    ASSERT_TRUE(engine::applyJsonFields(doc.value().member("BoxCollider"), box).ok());
    EXPECT_EQ(body.mass, 1111.0f);
    EXPECT_EQ(box.size, engine::Vector3(1, 0.2f, 4));
    // A missing member gives a null value and not an error, so callers have to ask isNull() to
    // tell whether it was there.
    EXPECT_TRUE(doc.value().member("Nope").isNull());
    EXPECT_EQ(doc.value().member("Rigidbody").member("mass").asNumber(), 1111.0);
    EXPECT_EQ(doc.value().member("BoxCollider").member("size").at(2).asNumber(), 4.0);
    // The array has three elements, so index 9 is past its end and gives null in the same way.
    EXPECT_TRUE(doc.value().member("BoxCollider").member("size").at(9).isNull());
}

} // namespace
