// The scanners on small texts: what each returns, what stays in the stream and whether the
// stream failed.

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <sstream>
#include <string>

#include "backend/handHistoryParser/streamManipulators.h"

namespace {

using namespace backend::streamManipulators;

// Rows fill these fields by position, so their order matters to the whole table, and a row that
// leaves out the last value expects the stream to stay good.
struct ScanCase {
    const char* name;
    std::string input;
    std::function<std::string(std::istream&)> scan;
    std::string result;
    // Holds the text still unread after the scan, blanks and newlines included, which shows
    // exactly how far the scan consumed.
    std::string rest;
    bool failed = false;
};

// Turns a yes/no answer into text so that scans returning bool fit the same string result as scans
// returning what they read.
std::string flag(bool value) {
    return value ? "true" : "false";
}

// The target is a copy that may already hold text, so the returned string shows both appending and
// trimming: reading "Ann (" onto "x" gives "xAnn", while " :" onto "Cid" leaves "Cid" as it was.
std::string trimmedRead(std::istream& stream, char terminator, std::string target = {}) {
    stream >> readTrimmedStringUntilChar(terminator, target);
    return target;
}

TEST(StreamManipulators, TableOfScans) {
    const ScanCase cases[] = {
        {"trimmed read drops one blank at each end", " Alice Smith : rest",
         [](std::istream& s) { return trimmedRead(s, ':'); }, "Alice Smith", " rest"},
        {"trimmed read keeps a second leading blank",
         "  Bob:", [](std::istream& s) { return trimmedRead(s, ':'); }, " Bob", ""},
        {"trimmed read appends to the target", "Ann (",
         [](std::istream& s) { return trimmedRead(s, '(', "x"); }, "xAnn", ""},
        {"trimmed read never trims the caller's text", " :",
         [](std::istream& s) { return trimmedRead(s, ':', "Cid"); }, "Cid", ""},
        {"trimmed read without terminator takes everything", "Dee  ",
         [](std::istream& s) { return trimmedRead(s, ':'); }, "Dee  ", "", true},
        {"in-line read stops at the newline", "Seat 3\nfoo (",
         [](std::istream& s) {
             // Packs the answer and the text into one string so both are checked together. Here
             // the newline comes before any '(', so the answer is false, yet "Seat 3" is delivered
             // and the newline is consumed, leaving "foo (".
             std::string target;
             const bool found = readTrimmedStringUntilCharInLine(s, target, '(');
             return flag(found) + "|" + target;
         },
         "false|Seat 3", "foo ("},
        {"in-line read finds the terminator", " Bob (12)",
         [](std::istream& s) {
             // The blank before and the blank after the name are dropped and the '(' itself is
             // consumed, so the rest starts at "12)".
             std::string target;
             const bool found = readTrimmedStringUntilCharInLine(s, target, '(');
             return flag(found) + "|" + target;
         },
         "true|Bob", "12)"},
        {"keyword on this line, position kept", "Hero posts small blind\nnext",
         [](std::istream& s) { return flag(stringInLine(s, "posts")); }, "true",
         "Hero posts small blind\nnext"},
        {"keyword only on a later line", "Hero folds\nAnn posts 1",
         [](std::istream& s) { return flag(stringInLine(s, "posts")); }, "false",
         "Hero folds\nAnn posts 1"},
        {"backtracking retries from the second a", "aaab\n",
         [](std::istream& s) { return flag(skipToAfterStringIfFound(s, "aab")); }, "true", "\n"},
        {"skip to after a missing keyword keeps the position", "abc\nab",
         [](std::istream& s) { return flag(skipToAfterStringIfFound(s, "ab ")); }, "false",
         "abc\nab"},
        {"a missing keyword on the last line fails the stream", "abc",
         [](std::istream& s) { return flag(stringInLine(s, "x")); }, "false", "", true},
        {"first matching alternative", "X is sitting out\n",
         [](std::istream& s) {
             // The return value is the alternative that matched, which lets a caller tell which of
             // several phrases came first.
             return skipToAnyOf(s, {"is the button", "is sitting out"});
         },
         "is sitting out", "\n"},
        {"alternatives meet the newline first", "nothing here\nmore",
         [](std::istream& s) {
             // The newline is consumed and returned as "\n", which keeps "line ended" apart from
             // the empty string returned at the end of the text.
             return skipToAnyOf(s, {"is the button", "is sitting out"});
         },
         "\n", "more"},
        {"alternatives at the same place: the first in the list", "($12",
         [](std::istream& s) {
             // Both alternatives start at the same '$'. The shorter one is complete one character
             // earlier, but the list order decides, so "$1" wins and only "2" is left.
             return skipToAnyOf(s, {"$1", "$"});
         },
         "$1", "2"},
        {"a broken alternative is retried from its start", "is the bis the button",
         [](std::istream& s) { return skipToAnyOf(s, {"is the button"}); }, "is the button", ""},
        {"alternatives at the end of the text", "abc",
         [](std::istream& s) { return skipToAnyOf(s, {"x"}); }, "", "", true},
        {"extract a newline", "\nSeat 1",
         [](std::istream& s) { return flag(extractIfFound(s, "\n")); }, "true", "Seat 1"},
        {"extract a word that is not next", "Sea 1",
         [](std::istream& s) { return flag(extractIfFound(s, "Seat")); }, "false", "Sea 1"},
        {"extract past the end", "Se",
         [](std::istream& s) { return flag(extractIfFound(s, "Seat")); }, "false", "", true},
        {"skip to a digit", "abc 12",
         [](std::istream& s) { return flag(skipToBeforeDigitInLine(s)); }, "true", "12"},
        {"no digit in the line", "abc\n12",
         [](std::istream& s) { return flag(skipToBeforeDigitInLine(s)); }, "false", "12"},
        {"skipChar consumes any character", "x/2",
         [](std::istream& s) {
             // The character is not compared: 'x' is skipped although '/' was asked for, so the
             // slash is still in the stream.
             s >> skipChar('/');
             return std::string();
         },
         "", "/2"},
        {"skipString stops at the differing character", "Dealt by",
         [](std::istream& s) {
             // "Dealt " agrees, then 'b' meets the expected 't'. The differing character is
             // consumed too, so "y" remains and the stream has failed.
             s >> skipString("Dealt to");
             return std::string();
         },
         "", "y", true},
        {"skipRestOfLine", "one\ntwo",
         [](std::istream& s) {
             skipRestOfLine(s);
             return std::string();
         },
         "", "two"},
    };
    // Each row gets a fresh stream, so a failure state or position cannot leak into the next one,
    // and the trace puts the row's name into a failure message.
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream stream(c.input);
        EXPECT_EQ(c.scan(stream), c.result);
        // Must come after the scan, which sets the state, and before clear(), which wipes it.
        EXPECT_EQ(stream.fail(), c.failed);
        stream.clear();
        // Reads the buffer character by character without skipping white space, so a leftover such
        // as " rest" or "\n" is compared exactly.
        const std::string rest{std::istreambuf_iterator<char>(stream), {}};
        EXPECT_EQ(rest, c.rest);
    }
}

// The text would satisfy several of these scans, so a positive answer would reveal that a scan had
// read in spite of the failed state.
TEST(StreamManipulators, FailedStreamAnswersAtOnce) {
    std::istringstream stream("Seat 1: Bob\n");
    stream.setstate(std::ios::failbit);
    std::string target;
    EXPECT_FALSE(stringInLine(stream, "Bob"));
    EXPECT_FALSE(skipToAfterStringIfFound(stream, "Bob"));
    EXPECT_FALSE(skipToBeforeDigitInLine(stream));
    EXPECT_FALSE(extractIfFound(stream, "Seat"));
    EXPECT_FALSE(readTrimmedStringUntilCharInLine(stream, target, ':'));
    EXPECT_EQ(skipToAnyOf(stream, {"Seat"}), "");
    EXPECT_TRUE(target.empty());
    stream.clear();
    // tellg() gives -1 on a failed stream, hence the clear() before it. Position 0 then proves
    // that none of the calls consumed anything.
    EXPECT_EQ(stream.tellg(), 0);
}

}  // namespace
