// Writes files that are wide rather than deep (many siblings, many empty values, values under keys
// no reader knows) and reads one in a process of its own with the reader the application uses
// for it, so that the time and the peak memory of one read can be taken with /usr/bin/time:
//
//   reader_shapes_run write <shape> <count> <file>
//     exclusive   a range-tree file: one range "AA" with <count> exclusive child ranges "AA"
//     fitting     the same, every child "AA" at 0.1 % (they fit their parent up to 1,000)
//     wide        a range-tree file: one folder with <count> ranges
//     doc-wide    an analysis document whose first player range has <count> child ranges
//     doc-exclusive  the same with exclusive children "AA" under "AA"
//     reference-first  a range-tree file: one range of every hand whose first child is a reference
//                  to it, then <count> exclusive child ranges of every hand
//     folder-first  the same with an empty folder first
//     doc-alternating  an analysis document whose first player range (every hand) has <count>
//                  children, a reference to it and an exclusive range of every hand by turns
//     sets-unknown   training sets: one set with <count> MB of empty objects under a key no
//                    reader knows
//     sessions-unknown  training sessions: the same under a session
//     schemas     a group-schema list of <count> MB of empty objects
//     stored      the previous generation's stored tree: a folder with <count> child folders
//     legacy-xml  the previous generation's tree XML: <count> unknown elements under a range
//     doc-long-name  an analysis document whose first player range is named with <count> MB
//     doc-evfe-ends  an analysis document whose EV/FE tree has <count> end nodes under its root
//     heavy-tree  a range-tree file: one folder with <count> ranges, each with every class in a
//                 weight group of its own
//     heavy-doc   an analysis document whose first player range (every hand) has <count> such
//                 child ranges
//     heavy-legacy  the previous generation's tree XML: a folder of <count> such ranges
//   One long text where a reader bounds its length (<count> MB each):
//     doc-long-note  an analysis document whose first player range has a note of "word " repeated
//     doc-long-text  an analysis document whose first player range's text is "AKs,AKs,..."
//     tree-long-note  a range-tree file whose range has a note of "word " repeated
//     json-number    "[1000...": one number
//     json-string    "[\"AAA...": one unterminated string
//     json-blank     white space alone (spaces)
//     json-deep      "[[[...": lists in lists, never closed
//     tree-blank     a range-tree file: one range followed by that much white space
//     tree-comment   a range-tree file: one range followed by a comment that long
//     tree-deep      a range-tree file: folders in folders, never closed
//     tree-attributes  a range-tree file: one range with unknown empty attributes
//     tree-entities  a range-tree file: one range whose note is "&amp;" repeated
//     sets-long-label  training sets: one set whose label is that long
//     sets-long-range  training sets: one scenario whose reaction range text is "AKs,AKs,..."
//     schemas-label  a group-schema list: one schema whose label is that long
//     legacy-long-text  the previous generation's tree XML: a range whose text is "AKs,AKs,..."
//     hand-history   a hand history followed by that many blank lines
//   reader_shapes_run read <reader> <file>
//     range-tree  the range-tree import (the personal tree's "Import")
//     own-tree    the start-up's reader of the stored personal tree
//     document    File > Open's reader of analysis documents
//     schemas     the group-schema list import
//     stored      the first start's stored-tree check and conversion, then the range-tree reader
//     legacy-xml  the previous generation's tree XML reader
//     sets        the trainer's reader of training sets (without the dashboard's text conversions)
//     sessions    the trainer's reader of stored training sessions
//     hand-history  the hand-history parser
//
// The trainer's files as the dashboard and the start-up read them: trainer_json_run (import,
// read-sessions). A read prints what it read (or the error), its wall time and the peak resident
// memory.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "backend/handHistoryParser/mainParser.h"
#include "backend/handHistoryParser/parserExceptions.h"
#include "backend/range/tree/tree.h"
#include "backend/serialization/boundedFile.h"
#include "backend/serialization/legacy/storedTree.h"
#include "backend/serialization/legacy/tree.h"
#include "backend/serialization/legacy/treeXml.h"
#include "backend/serialization/serializer.h"
#include "backend/serialization/trainerJson.h"
#include "support/heavyFiles.h"
#include "ui/model/boardHit/boardHitGroupSchemaModel.h"
#include "ui/model/file/corvaneDocument.h"
#include "ui/model/handRange/handRangeTreeModel.h"

namespace {

long peakResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

std::string repeated(const std::string& piece, long count, const std::string& separator = "") {
    std::string text;
    text.reserve(static_cast<std::size_t>(count) * (piece.size() + separator.size()));
    for (long i = 0; i < count; ++i) {
        if (i > 0) text += separator;
        text += piece;
    }
    return text;
}

std::string childRanges(long count, const std::string& text, bool exclusive) {
    std::string children;
    for (long i = 0; i < count; ++i) {
        children += R"(<range name="Range )" + std::to_string(i) + R"(" text=")" + text +
                    R"(" usesColor="false" exclusive=")" + (exclusive ? "true" : "false") +
                    R"("/>)" + "\n";
    }
    return children;
}

// Every hand class.
const std::string kEveryHand =
    "22+,A2s+,K2s+,Q2s+,J2s+,T2s+,92s+,82s+,72s+,62s+,52s+,42s+,32s,A2o+,K2o+,Q2o+,J2o+,T2o+,"
    "92o+,82o+,72o+,62o+,52o+,42o+,32o";

std::string everyHandParent(const std::string& inner) {
    return R"(<range name="Parent" text=")" + kEveryHand +
           R"(" usesColor="false" exclusive="false">)" + "\n" + inner + "</range>\n";
}

// count children: a reference to the parent and an exclusive range of every hand by turns.
std::string alternatingChildren(long count) {
    std::string children;
    for (long i = 0; i < count; ++i) {
        children += i % 2 == 0 ? std::string(R"(<internalReference stepsUpward="1"/>)")
                               : childRanges(1, kEveryHand, true);
    }
    return children;
}

std::string rangeTree(const std::string& inner) {
    return "<CorvaneTree version=\"2.0\">\n" + inner + "</CorvaneTree>\n";
}

std::string document(const std::string& firstPlayer, const std::string& evFe = "<evFe/>") {
    std::string text =
        "<Corvane2><version>2.0</version><board></board><deadCards></deadCards>"
        "<globalPlayers><names>" +
        repeated("<name>P</name>", 10) + "</names>" + firstPlayer;
    for (int player = 1; player < 10; ++player)
        text += R"(<range name="P" text="AA" usesColor="false" exclusive="false"/>)";
    return text + "</globalPlayers>" + evFe + "</Corvane2>\n";
}

void appendUInt32(std::string& blob, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        blob += static_cast<char>((value >> static_cast<unsigned>(shift)) & 0xFFu);
}

// Node 0 a folder holding folders 1 to count.
std::string storedTree(long count) {
    std::string blob;
    appendUInt32(blob, static_cast<std::uint32_t>(count + 1));
    blob += '\0';  // a folder
    appendUInt32(blob, 0);
    appendUInt32(blob, 0xFFFFFFFFu);
    appendUInt32(blob, static_cast<std::uint32_t>(count));
    for (long i = 1; i <= count; ++i) appendUInt32(blob, static_cast<std::uint32_t>(i));
    for (long i = 1; i <= count; ++i) {
        blob += '\0';
        appendUInt32(blob, 0);
        appendUInt32(blob, 0);
        appendUInt32(blob, 0);
    }
    return blob;
}

long emptyObjectsFor(double megabytes) {
    return static_cast<long>(megabytes * 1e6 / 3);
}

std::string shapeText(const std::string& shape, double count) {
    const long n = static_cast<long>(count);
    if (shape == "exclusive") {
        return rangeTree(R"(<range name="Parent" text="AA" usesColor="false" exclusive="false">)" +
                         childRanges(n, "AA", true) + "</range>\n");
    }
    if (shape == "fitting") {
        return rangeTree(R"(<range name="Parent" text="AA" usesColor="false" exclusive="false">)" +
                         childRanges(n, "[0.1]AA[/0.1]", true) + "</range>\n");
    }
    if (shape == "wide")
        return rangeTree("<folder name=\"Wide\">\n" + childRanges(n, "AA,KK", false) +
                         "</folder>\n");
    if (shape == "doc-wide") {
        return document(R"(<range name="P" text="AA,KK" usesColor="false" exclusive="false">)" +
                        childRanges(n, "AA,KK", false) + "</range>");
    }
    if (shape == "doc-exclusive") {
        return document(R"(<range name="P" text="AA" usesColor="false" exclusive="false">)" +
                        childRanges(n, "AA", true) + "</range>");
    }
    if (shape == "reference-first") {
        return rangeTree(everyHandParent(R"(<internalReference stepsUpward="1"/>)"
                                         "\n" +
                                         childRanges(n, kEveryHand, true)));
    }
    if (shape == "folder-first") {
        return rangeTree(
            everyHandParent("<folder name=\"Empty\"/>\n" + childRanges(n, kEveryHand, true)));
    }
    if (shape == "doc-alternating") return document(everyHandParent(alternatingChildren(n)));
    if (shape == "sets-unknown") {
        return R"([{"identifier":"{s}","label":"Set","trainingScenarios":null,"unknown":[)" +
               repeated("{}", emptyObjectsFor(count), ",") + "]}]";
    }
    if (shape == "sessions-unknown") {
        return R"([{"dateTime":"Mon Jan 1 10:00:00 2024","trainingItems":null,"unknown":[)" +
               repeated("{}", emptyObjectsFor(count), ",") + "]}]";
    }
    if (shape == "schemas") return "[" + repeated("{}", emptyObjectsFor(count), ",") + "]";
    if (shape == "stored") return storedTree(n);
    if (shape == "heavy-tree") return benchSupport::heavyRangeTreeText(static_cast<int>(n));
    if (shape == "heavy-doc") {
        return document(
            everyHandParent(childRanges(n, benchSupport::heavyRangeTextOfWeights(100, 5), false)));
    }
    if (shape == "heavy-legacy") {
        return R"(<CorvaneTree version="1.99.0"><folder name="F">)" +
               childRanges(n, benchSupport::heavyRangeTextOfWeights(100, 5), false) +
               "</folder></CorvaneTree>\n";
    }
    if (shape == "legacy-xml") {
        return R"(<CorvaneTree version="1.99.0"><range name="R" text="AA">)" + repeated("<x/>", n) +
               "</range></CorvaneTree>\n";
    }
    if (shape == "doc-long-name") {
        return document(R"(<range name=")" +
                        std::string(static_cast<std::size_t>(count * 1e6), 'n') +
                        R"(" text="AA" usesColor="false" exclusive="false"/>)");
    }
    if (shape == "doc-evfe-ends") {
        const std::string base = R"(<range name="base" text="random" usesColor="false"/>)";
        return document(
            R"(<range name="P" text="AA" usesColor="false" exclusive="false"/>)",
            "<evFe><ranges>" + base + base +
                R"(</ranges><root smallBlind="0.5" bigBlind="1" numberOfPlayers="2" )"
                R"(potSize="0" currencySymbol="$"><stackSizes><size>100</size><size>100</size>)"
                "</stackSizes>" +
                repeated("<equityEvaluation/>", n) + "</root></evFe>");
    }
    const auto megabytes = static_cast<std::size_t>(count * 1e6);
    const auto longText = [&](const std::string& piece, const std::string& separator = "") {
        return repeated(piece, static_cast<long>(megabytes / (piece.size() + separator.size())),
                        separator);
    };
    if (shape == "doc-long-note") {
        return document(R"(<range name="P" text="AA" usesColor="false" exclusive="false" note=")" +
                        longText("word ") + R"("/>)");
    }
    if (shape == "doc-long-text") {
        return document(R"(<range name="P" text=")" + longText("AKs", ",") +
                        R"(" usesColor="false" exclusive="false"/>)");
    }
    if (shape == "tree-long-note") {
        return rangeTree(R"(<range name="P" text="AA" usesColor="false" exclusive="false" note=")" +
                         longText("word ") + R"("/>)");
    }
    if (shape == "json-number") return "[1" + std::string(megabytes, '0');
    if (shape == "json-string") return "[\"" + std::string(megabytes, 'A');
    if (shape == "json-blank") return std::string(megabytes, ' ');
    if (shape == "json-deep") return std::string(megabytes, '[');
    const std::string oneRange = R"(<range name="P" text="AA" usesColor="false" exclusive="false")";
    if (shape == "tree-blank") return rangeTree(oneRange + "/>" + std::string(megabytes, ' '));
    if (shape == "tree-comment")
        return rangeTree(oneRange + "/><!--" + std::string(megabytes, 'c') + "-->");
    if (shape == "tree-deep") {
        return "<CorvaneTree version=\"2.0\">\n" + longText(R"(<folder name="f">)");
    }
    if (shape == "tree-attributes") {
        std::string attributes;
        attributes.reserve(megabytes + 16);
        for (long i = 0; attributes.size() < megabytes; ++i)
            attributes += " a" + std::to_string(i) + "=\"\"";
        return rangeTree(oneRange + attributes + "/>");
    }
    if (shape == "tree-entities")
        return rangeTree(oneRange + R"( note=")" + longText("&amp;") + R"("/>)");
    if (shape == "sets-long-label") {
        return R"([{"identifier":"{s}","label":")" + std::string(megabytes, 'l') +
               R"(","trainingScenarios":null}])";
    }
    if (shape == "sets-long-range") {
        return R"([{"identifier":"{s}","label":"Set","trainingScenarios":[{)"
               R"("actionForReactionRangeIndex":null,"identifier":"","position":"SB",)"
               R"("previousActions":null,"reactionRangeTree":{"children":null,"range":")" +
               longText("AKs", ",") + R"("}}]}])";
    }
    if (shape == "schemas-label") {
        return R"([{"label":")" + std::string(megabytes, 'l') +
               R"(","read_only":false,"schema":"{}"}])";
    }
    if (shape == "legacy-long-text") {
        return R"(<CorvaneTree version="1.99.0"><range name="R" text=")" + longText("AKs", ",") +
               R"("/></CorvaneTree>)"
               "\n";
    }
    if (shape == "hand-history") {
        return "PokerStars Hand #1: Hold'em No Limit ($0.01/$0.02)\n" +
               std::string(megabytes, '\n');
    }
    throw std::invalid_argument("unknown shape " + shape);
}

// The file as the application reads it: a regular file up to the import limit.
std::string fileBytes(const char* path) {
    return backend::serialization::readBoundedFile(path);
}

std::string rangeCount(const backend::range::TreeNode& node) {
    std::size_t nodes = 0;
    std::vector<const backend::range::TreeNode*> open{&node};
    while (!open.empty()) {
        const backend::range::TreeNode* current = open.back();
        open.pop_back();
        ++nodes;
        for (const auto& child : current->GetChildren()) open.push_back(child.get());
    }
    return std::to_string(nodes - 1) + " nodes";
}

std::string read(const std::string& reader, const char* path) {
    if (reader == "range-tree") {
        backend::range::Tree tree;
        ui::HandRangeTreeModel model(tree);
        const auto error = model.ImportTreeFromFile(QString::fromLocal8Bit(path));
        if (error) throw std::runtime_error(*error);
        return rangeCount(model.GetTree().GetRoot());
    }
    std::string text = fileBytes(path);
    if (reader == "own-tree") {
        backend::range::Tree tree;
        backend::serialization::readOwnTreeText(std::move(text), tree);
        return rangeCount(tree.GetRoot());
    }
    if (reader == "document") {
        const ui::corvaneDocument::Content content = ui::corvaneDocument::read(std::move(text));
        std::string counted;
        for (const auto& tree : *content.playerTrees) counted += rangeCount(tree.GetRoot()) + " ";
        if (content.evFe)
            counted += std::to_string(content.evFe->tree.GetRoot()->GetChildren().size()) +
                       " EV/FE end nodes";
        return counted;
    }
    if (reader == "schemas") {
        const auto schemas = ui::importGroupSchemasFromJson(text);
        ui::checkGroupSchemaTrees(schemas);
        return std::to_string(schemas.size()) + " schemas";
    }
    if (reader == "stored") {
        const std::string xml =
            backend::serialization::legacy::getXMLMementoFromInternalTreeMemento(text);
        std::istringstream stream(xml);
        backend::range::Tree tree;
        backend::serialization::operator>>(stream, tree);
        return rangeCount(tree.GetRoot());
    }
    if (reader == "legacy-xml") {
        std::istringstream stream(text);
        backend::serialization::legacy::Tree tree;
        stream >> tree;
        return std::to_string(tree.GetNumberOfNodes()) + " nodes";
    }
    if (reader == "sets") {
        std::size_t scenarios = 0;
        const auto sets = backend::serialization::readTrainingSets(text);
        for (const auto& set : sets) scenarios += set.trainingScenarios.size();
        return std::to_string(sets.size()) + " sets, " + std::to_string(scenarios) + " scenarios";
    }
    if (reader == "hand-history") {
        std::string pasted = text;
        backend::handHistoryParser::ParsedHandHistory record;
        try {
            backend::handHistoryParser::mainParser::parseHandHistory(pasted, record);
        } catch (const backend::handHistoryParser::TextTooLong& error) {
            throw std::runtime_error(error.message);
        } catch (const backend::handHistoryParser::ParseError&) {
            throw std::runtime_error("Hand history could not be parsed.");
        }
        return "read";
    }
    if (reader == "sessions") {
        const auto sessions = backend::serialization::readTrainingSessions(text, {});
        return std::to_string(sessions.size()) + " sessions";
    }
    throw std::invalid_argument("unknown reader " + reader);
}

int usage() {
    std::fprintf(stderr,
                 "usage: reader_shapes_run write <shape> <count> <file> | "
                 "read <reader> <file>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 4) return usage();
    const std::string mode = argv[1];
    if (mode == "write" && argc >= 5) {
        std::ofstream file(argv[4], std::ios::binary);
        file << shapeText(argv[2], std::atof(argv[3]));
        return file ? 0 : 1;
    }
    if (mode != "read") return usage();
    const auto start = std::chrono::steady_clock::now();
    std::string outcome;
    try {
        outcome = read(argv[2], argv[3]);
    } catch (const std::exception& error) {
        outcome = std::string("refused: ") + error.what();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s\nwall %.3f s, peak resident %ld kB\n", outcome.c_str(), seconds,
                peakResidentKilobytes());
    return 0;
}
