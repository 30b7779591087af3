#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "backend/exception/exception.h"
#include "backend/range/tree/treeFolderNode.h"
#include "backend/rangeTrainer/trainerTestSupport.h"
#include "backend/serialization/evFeInternalTreeMemento.h"
#include "backend/serialization/jsonTextBounds.h"
#include "backend/serialization/serializer.h"
#include "backend/serialization/textLimits.h"
#include "backend/serialization/trainerJson.h"
#include "backend/serialization/xmlCharacters.h"
#include "evFeTestSupport.h"
#include "rangeTreeTestSupport.h"

namespace {

using namespace backend::serialization;

// Where the value goes in a field's document.
constexpr const char* kBoundsHole = "@@";

// One text field of one format: the document with the field's value at kBoundsHole, the bound
// the readers hold it to, and a reader of a whole document (throws on refusal).
struct BoundedField {
    std::string format;
    std::string field;
    TextBound bound;
    std::string document;
    std::function<void(const std::string&)> read;
};

std::string boundsFilled(const std::string& document, const std::string& value) {
    std::string text = document;
    const std::size_t at = text.find(kBoundsHole);
    return text.replace(at, 2, value);
}

// The document with the value of the occurrence of `attribute="` made the hole.
std::string boundsAttributeHole(std::string text, const std::string& attribute,
                                int occurrence = 0) {
    std::size_t at = 0;
    for (int i = 0; i <= occurrence; ++i) {
        at = text.find(attribute + "=\"", i == 0 ? 0 : at + 1);
        EXPECT_NE(at, std::string::npos) << attribute;
        if (at == std::string::npos) return text;
    }
    const std::size_t start = at + attribute.size() + 2;
    return text.replace(start, text.find('"', start) - start, kBoundsHole);
}

// The document with the text of the first element `element` made the hole.
std::string boundsElementHole(std::string text, const std::string& element) {
    const std::size_t start = text.find("<" + element + ">") + element.size() + 2;
    return text.replace(start, text.find('<', start) - start, kBoundsHole);
}

// The message the reader refuses the text with; nothing when it reads it.
std::optional<std::string> boundsRefusal(const BoundedField& field, const std::string& value) {
    try {
        field.read(boundsFilled(field.document, value));
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

std::string boundsRangeTreeText() {
    backend::range::Tree tree = serializationTest::libraryExample();
    tree.GetRoot().GetChildren().front()->SetNote("a note");
    std::ostringstream stream;
    stream << tree;
    return stream.str();
}

void boundsReadRangeTree(const std::string& text) {
    std::istringstream stream(text);
    backend::range::Tree tree;
    stream >> tree;
}

std::string boundsMementoText() {
    return serializationTest::mementoOf(*serializationTest::twoPlayerLine()).ToText();
}

void boundsReadMemento(const std::string& text) {
    const auto source = serializationTest::twoPlayerLine();
    auto loaded = std::make_unique<backend::evFe::Orchestrator>(1.0, 2.0, 2, 0.0, "");
    loaded->LoadFromMemento(mementoFromText(text, serializationTest::pointersTo(*source)));
}

std::string boundsScenario(const std::string& member, const std::string& value) {
    Json scenario = toJson(backend::rangeTrainer::TrainingScenario());
    scenario[member] = Json::parse(value);
    return R"([{"identifier":"i","label":"l","trainingScenarios":[)" + scenario.dump() + "]}]";
}

void boundsReadSets(const std::string& text) {
    readTrainingSets(text);
}

void boundsReadSessions(const std::string& text) {
    readTrainingSessions(text, {});
}

std::vector<BoundedField> boundedFields() {
    const std::string tree = boundsRangeTreeText();
    const std::string memento = boundsMementoText();
    const std::string item =
        R"([{"dateTime":"d","trainingItems":[{"dealtHand":"AdKs","position":"BB",)"
        R"("previousActions":null,"successful":true,"trainingScenario":"s"}],"trainingSet":"t"}])";
    std::vector<BoundedField> fields{
        {"range tree", "folder name", kNameBound, boundsAttributeHole(tree, "name", 0),
         boundsReadRangeTree},
        {"range tree", "range name", kNameBound, boundsAttributeHole(tree, "name", 1),
         boundsReadRangeTree},
        {"range tree", "note", kNoteBound, boundsAttributeHole(tree, "note"), boundsReadRangeTree},
        {"range tree", "range text", kRangeTextBound, boundsAttributeHole(tree, "text"),
         boundsReadRangeTree},
        {"range tree", "colour", kOtherTextBound, boundsAttributeHole(tree, "colorFrom"),
         boundsReadRangeTree},
        {"range tree", "weight group", kOtherTextBound, boundsAttributeHole(tree, "weight"),
         boundsReadRangeTree},
        {"EV/FE tree", "player name", kNameBound, boundsAttributeHole(memento, "name"),
         boundsReadMemento},
        {"EV/FE tree", "currency", kOtherTextBound, boundsAttributeHole(memento, "currencySymbol"),
         boundsReadMemento},
        {"EV/FE tree", "board cards", kCardsTextBound, boundsAttributeHole(memento, "boardCards"),
         boundsReadMemento},
        {"EV/FE tree", "stack size", kOtherTextBound, boundsElementHole(memento, "size"),
         boundsReadMemento},
        {"training sets", "label", kNameBound,
         R"([{"identifier":"i","label":"@@","trainingScenarios":null}])", boundsReadSets},
        {"training sets", "identifier", kOtherTextBound,
         R"([{"identifier":"@@","label":"l","trainingScenarios":null}])", boundsReadSets},
        {"training sets", "scenario identifier", kOtherTextBound,
         boundsScenario("identifier", R"("@@")"), boundsReadSets},
        {"training sets", "hero seat", kOtherTextBound, boundsScenario("position", R"("@@")"),
         boundsReadSets},
        {"training sets", "action", kOtherTextBound,
         boundsScenario("previousActions", R"([{"action":"@@","position":"BB","size":1}])"),
         boundsReadSets},
        {"training sets", "reaction range", kRangeTextBound,
         boundsScenario("reactionRangeTree", R"({"range":"@@","children":null})"), boundsReadSets},
        {"training sets", "range to train", kRangeTextBound,
         boundsScenario("rangeToTrain", R"({"range":"@@","children":null})"), boundsReadSets},
        {"training sets", "reaction action", kOtherTextBound,
         boundsScenario("actionForReactionRangeIndex", R"(["@@"])"), boundsReadSets},
        {"training sets", "unknown key", kOtherTextBound,
         R"([{"identifier":"i","label":"l","trainingScenarios":null,"x":"@@"}])", boundsReadSets},
        {"training sessions", "time", kOtherTextBound,
         R"([{"dateTime":"@@","trainingItems":null}])", boundsReadSessions},
        {"training sessions", "set", kOtherTextBound,
         R"([{"dateTime":"d","trainingItems":null,"trainingSet":"@@"}])", boundsReadSessions},
    };
    // The user's own store of sets (the settings) is read by the same reader without the size
    // limits of an import: its texts keep the same bounds.
    const std::size_t imported = fields.size();
    for (std::size_t i = 0; i < imported; ++i) {
        if (fields[i].format != "training sets") continue;
        BoundedField stored = fields[i];
        stored.format = "stored training sets";
        stored.read = [](const std::string& text) {
            readTrainingSets(text, TrainerText::OwnStore);
        };
        fields.push_back(stored);
    }
    for (const char* key : {"dealtHand", "position", "trainingScenario"}) {
        std::string document = item;
        const std::string opening = std::string("\"") + key + "\":\"";
        const std::size_t start = document.find(opening) + opening.size();
        document.replace(start, document.find('"', start) - start, kBoundsHole);
        fields.push_back({"training sessions", key, kOtherTextBound, document, boundsReadSessions});
    }
    return fields;
}

// Every text field of every format read by the backend: a value of exactly the bound's number of
// characters (two bytes each) is not refused for its length, and one of ten megabytes is refused
// with the bound's message.
TEST(TextBounds, EveryFieldReadsUpToItsBoundAndRefusesFarBeyondWithItsMessage) {
    const std::string farBeyond(10u << 20, 'a');
    for (const BoundedField& field : boundedFields()) {
        SCOPED_TRACE(field.format + ", " + field.field);
        ASSERT_NE(field.document.find(kBoundsHole), std::string::npos);
        std::string inside;
        for (std::size_t i = 0; i < field.bound.maxCharacters; ++i) inside += "\xC3\xA9";
        const auto insideRefusal = boundsRefusal(field, inside);
        EXPECT_NE(insideRefusal.value_or(""), field.bound.tooLongMessage);
        EXPECT_EQ(boundsRefusal(field, farBeyond).value_or("read"), field.bound.tooLongMessage);
    }
}

// Every text field of the XML formats refuses a character XML 1.0 cannot hold, as a character
// reference or as raw bytes, with its message; the characters at the edges of XML's range are not
// refused for it. A range tree whose names and note hold such characters is written without them
// and reads back so.
TEST(TextBounds, XmlFieldsRefuseCharactersXmlCannotHoldAndWritersDropThem) {
    const struct {
        std::string value;
        bool refused;
    } values[] = {
        {"&#0;", true},         {"a&#1;", true},         {"\x1F", true},       {"&#xD800;", true},
        {"\xED\xB0\x80", true}, {"&#xFFFF;", true},      {"&#x9;", false},     {"&#xD7FF;", false},
        {"&#xE000;", false},    {"\xEF\xBF\xBD", false}, {"&#x10000;", false},
    };
    for (const BoundedField& field : boundedFields()) {
        if (field.format != "range tree" && field.format != "EV/FE tree") continue;
        SCOPED_TRACE(field.format + ", " + field.field);
        for (const auto& v : values) {
            const std::string refusal = boundsRefusal(field, v.value).value_or("");
            if (v.refused)
                EXPECT_EQ(refusal, kUnwritableCharacterMessage) << v.value;
            else
                EXPECT_NE(refusal, kUnwritableCharacterMessage) << v.value;
        }
    }

    backend::range::Tree tree;
    auto* folder = tree.GetRoot().AddChild<backend::range::TreeFolderNode>(
        "fold\x01"
        "er");
    auto* range = serializationTest::addRange(*folder, std::string("na\0me\x1F", 6), "AA", false);
    range->SetNote("no\x0Bte\xEF\xBF\xBE");
    std::ostringstream written;
    written << tree;
    backend::range::Tree read;
    std::istringstream back(written.str());
    back >> read;
    const auto* readFolder =
        static_cast<const backend::range::TreeFolderNode*>(read.GetRoot().GetChildren()[0].get());
    const auto* readRange =
        static_cast<const backend::range::TreeRangeNode*>(readFolder->GetChildren()[0].get());
    EXPECT_EQ(readFolder->GetName(), "folder");
    EXPECT_EQ(readRange->GetName(), "name");
    EXPECT_EQ(readRange->GetNote(), "note");
}

// A name or note is kept whole up to the bound's number of characters; one character more is
// refused with the bound's message.
TEST(TextBounds, NamesAndNotesAreKeptWholeUpToTheBound) {
    const std::string tree = boundsRangeTreeText();
    struct Kept {
        std::string document;
        TextBound bound;
        std::function<std::string(const backend::range::Tree&)> value;
    };
    const auto first = [](const backend::range::Tree& read) -> const backend::range::TreeNode& {
        return *read.GetRoot().GetChildren().front();
    };
    const std::vector<Kept> cases{
        {boundsAttributeHole(tree, "name", 0), kNameBound,
         [&](const backend::range::Tree& read) {
             return dynamic_cast<const backend::range::TreeFolderNode&>(first(read)).GetName();
         }},
        {boundsAttributeHole(tree, "note"), kNoteBound,
         [&](const backend::range::Tree& read) { return first(read).GetNote(); }}};
    for (const Kept& c : cases) {
        std::string longest;
        for (std::size_t i = 0; i < c.bound.maxCharacters; ++i) longest += i % 2 ? "x" : "\xC3\xA9";
        std::istringstream stream(boundsFilled(c.document, longest));
        backend::range::Tree read;
        stream >> read;
        EXPECT_EQ(c.value(read), longest);
        try {
            boundsReadRangeTree(boundsFilled(c.document, longest + "x"));
            ADD_FAILURE() << "read";
        } catch (const backend::exception::RangeSerializeError& error) {
            EXPECT_STREQ(error.what(), c.bound.tooLongMessage);
        }
    }
}

// The scan before the JSON library refuses a token by its field's bound, and only far beyond it;
// a parse error quotes the token it met only in part.
TEST(TextBounds, JsonTokensAndLibraryMessagesAreBounded) {
    const JsonKeyBounds keys{{"label", kNameBound}, {"range", kRangeTextBound}};
    struct Scan {
        std::string text;
        std::optional<std::string> problem;
    };
    const std::string name(jsonTextBytes(kNameBound) - 2, 'n');
    const std::vector<Scan> scans{
        {R"({"label":")" + name + R"("})", std::nullopt},
        {R"({"label":")" + name + R"(n"})", kNameBound.tooLongMessage},
        {R"({"range":")" + name + R"(n"})", std::nullopt},
        {R"({"range":[")" + name + R"(n"]})", std::nullopt},
        {R"({"range":[{"x":")" + name + R"(n"}]})", kOtherTextBound.tooLongMessage},
        {R"({"label":"x","x":")" + name + R"(n"})", kOtherTextBound.tooLongMessage},
        {"[1" + std::string(kOtherTextBound.maxCharacters, '0') + "]",
         kOtherTextBound.tooLongMessage},
        {"[1" + std::string(kOtherTextBound.maxCharacters - 1, '0') + "]", std::nullopt},
        // Unterminated: the string runs to the end of the text.
        {"[\"" + std::string(10u << 20, 'A'), kOtherTextBound.tooLongMessage},
        {R"({"label":")" + std::string(10u << 20, 'A'), kNameBound.tooLongMessage},
        // A key is held to the bound of other values.
        {"{\"" + std::string(jsonTextBytes(kOtherTextBound), 'k') + "\":1}",
         kOtherTextBound.tooLongMessage},
        // Escaped quotes do not end a string.
        {R"({"label":")" + std::string(6000, '\\') + "\\\"" + name + "\"}",
         kNameBound.tooLongMessage},
        // Deep lists take the bound of the key they are under, and the bounds outside them come
        // back as they close.
        {std::string(100000, '[') + "\"" + name + "n\"", kOtherTextBound.tooLongMessage},
        {R"({"label":)" + std::string(100000, '[') + "\"" + name + "n\"",
         kNameBound.tooLongMessage},
        {R"({"range":)" + std::string(100000, '[') + R"({"label":"x"},")" + name + "n\"",
         std::nullopt},
        {R"({"label":[)" + std::string(100000, '[') + std::string(99999, ']') + "\"" + name + "n\"",
         kNameBound.tooLongMessage},
        {R"({"label":)" + std::string(100000, '[') + std::string(100000, ']') + R"(,"x":")" + name +
             "n\"",
         kOtherTextBound.tooLongMessage},
        {R"({"range":{"label":{"range":)" + std::string(2, '[') + std::string(2, ']') +
             R"(,"label":[[[[]]],")" + name + "\"]}},\"" + name + "n\"}",
         std::nullopt},
    };
    for (const Scan& scan : scans) {
        SCOPED_TRACE(scan.text.substr(0, 40));
        EXPECT_EQ(jsonTokenProblem(scan.text, keys), scan.problem);
    }

    // A string with a bad escape after a long run: the library quotes all of it.
    const std::string broken = "[\"" + std::string(200000, 'A') + "\\x\"]";
    try {
        withBoundedJsonErrors([&] { return Json::parse(broken); });
        ADD_FAILURE() << "read";
    } catch (const Json::parse_error& error) {
        const std::string message = error.what();
        EXPECT_LT(message.size(), 400u);
        EXPECT_EQ(
            message.rfind("[json.exception.parse_error.101] parse error at line 1, column ", 0), 0u)
            << message;
        EXPECT_NE(message.find("last read: '\"AAAA"), std::string::npos) << message;
        EXPECT_EQ(error.byte, 200004u);
    }
}

// The library reads JsonInput as it reads the text: the same value, and a parse error at the same
// place (line, column and byte), whatever white space the text holds; a run of white space costs
// neither memory nor a long message.
TEST(TextBounds, JsonInputReadsAsTheText) {
    const auto viaInput = [](const std::string& text) {
        return withJsonInput(text, [](auto first, auto last) { return Json::parse(first, last); });
    };
    for (const std::string& text : {
             std::string(R"(  {"a b  c" :  [1,   2 ,3] ,"d":"x\"  \\"  , "e" : null }  )"),
             std::string("\n\n[\r\n\t 1,\n\n\n  \"two\\n  lines\",\t\t true ]\n\n"),
             std::string("\"  \\\\\"   "),
             std::string("[") + std::string(100000, ' ') + "{}" + std::string(100000, '\n') + "]",
         }) {
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_EQ(viaInput(text), Json::parse(text));
    }
    const auto positionOf = [](const std::string& message) {
        return message.substr(0, message.find(": "));
    };
    for (const std::string& text : {
             std::string("[1,  \n\n  x]"),
             std::string("   "),
             std::string("\n\n\n"),
             std::string("{\"a\" :   \n  }"),
             std::string("[\"a  b\"  ,   ,]"),
             std::string("[1   2]"),
             std::string("[1\n\n\n"),
             std::string("[1 \r\n  \t"),
             std::string("  [\"open   \n  "),
             std::string("[\"a\\\"   \"  \n\n  \"b\\\\\"  \t x"),
             std::string("{\"a\":1}  \n\n  {"),
         }) {
        SCOPED_TRACE(text);
        std::optional<Json::parse_error> whole;
        try {
            const Json read = Json::parse(text);
            ADD_FAILURE() << "read " << read;
        } catch (const Json::parse_error& error) {
            whole.emplace(error);
        }
        ASSERT_TRUE(whole);
        try {
            viaInput(text);
            ADD_FAILURE() << "read";
        } catch (const Json::parse_error& error) {
            EXPECT_EQ(error.id, whole->id);
            EXPECT_EQ(error.byte, whole->byte);
            EXPECT_EQ(positionOf(error.what()), positionOf(whole->what()));
        }
    }
    // Megabytes of white space: a short message, placed after all of it.
    const std::string blank = std::string(5u << 20, ' ') + "\n" + std::string(5u << 20, '\t');
    try {
        viaInput(blank);
        ADD_FAILURE() << "read";
    } catch (const Json::parse_error& error) {
        EXPECT_LT(std::string(error.what()).size(), 400u) << error.what();
        EXPECT_EQ(error.byte, blank.size() + 1);
        EXPECT_EQ(positionOf(error.what()),
                  "[json.exception.parse_error.101] parse error at line 2, column " +
                      std::to_string((5u << 20) + 1));
    }
}

}  // namespace
