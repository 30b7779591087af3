#include "backend/handHistoryParser/mainParser.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "backend/handHistoryParser/parserExceptions.h"
#include "backend/handHistoryParser/streamManipulators.h"
#include "backend/intensiveCalculations/cardLetters.h"
#include "backend/range/rangeStringOperations.h"

namespace backend::handHistoryParser::mainParser {

using namespace backend::streamManipulators;

namespace {

// Whether the stream can still deliver characters; every line loop ends when it cannot.
bool readable(const std::istream& stream) {
    return stream.good();
}

bool isSuitFirstLetter(char c) {
    return c == 'C' || c == 'D' || c == 'H' || c == 'S';
}

char lowerSuit(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// A card written suit first ("HA", "S10") as rank and lower-case suit ("Ah", "Ts"); any other
// card stays as it is.
std::string normaliseCard(const std::string& card) {
    if (card.empty() || !isSuitFirstLetter(card[0])) return card;
    const char suit = lowerSuit(card[0]);
    if (card.size() == 3) {
        if (card[1] != '1' || card[2] != '0') throw ParseError();
        return std::string{'T', suit};
    }
    if (card.size() < 2) throw ParseError();
    return std::string{card[1], suit};
}

// A board text without separators written suit first, card by card, as rank and suit.
std::string normaliseSuitFirstBoard(const std::string& text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const char suit = lowerSuit(text[i]);
        if (i + 1 >= text.size()) throw ParseError();
        if (text[i + 1] == '1') {
            if (i + 2 >= text.size() || text[i + 2] != '0') throw ParseError();
            out.push_back('T');
            i += 3;
        } else {
            out.push_back(text[i + 1]);
            i += 2;
        }
        out.push_back(suit);
    }
    return out;
}

void removeCharacters(std::string& text, const std::string& characters) {
    text.erase(std::remove_if(text.begin(), text.end(),
                              [&](char c) { return characters.find(c) != std::string::npos; }),
               text.end());
}

bool isAmountAction(const std::string& name) {
    return name == "bet" || name == "raise" || name == "post" || name == "call";
}

bool isKeptAction(const std::string& name) {
    return name == "call" || name == "post" || name == "check" || name == "bet" ||
           name == "raise" || name == "fold";
}

// Reads an amount: digits with at most one decimal point, where a "," followed by exactly three
// digits is a thousands separator ("2,418.66" is 2418.66, "1,200" 1200). Leading blanks are
// skipped. Fails the stream when no digit follows or the amount is too large for a float.
void readAmount(std::istream& stream, float& amount) {
    std::string digits;
    bool point = false;
    while (stream.peek() == ' ') stream.get();
    while (true) {
        const int c = stream.peek();
        if (c >= '0' && c <= '9') {
            digits.push_back(static_cast<char>(stream.get()));
        } else if (c == '.' && !point) {
            point = true;
            digits.push_back(static_cast<char>(stream.get()));
        } else if (c == ',' && !point && !digits.empty()) {
            // A separator only when three digits and then no further digit follow.
            const std::istream::pos_type at = stream.tellg();
            stream.get();
            int count = 0;
            while (count < 3 && std::isdigit(stream.peek())) {
                stream.get();
                ++count;
            }
            const bool separator = count == 3 && !std::isdigit(stream.peek());
            stream.clear(stream.rdstate() & ~std::ios::eofbit);
            stream.seekg(at);
            if (!separator) break;
            stream.get();
        } else {
            break;
        }
    }
    const bool anyDigit = digits.find_first_of("0123456789") != std::string::npos;
    if (!anyDigit) {
        stream.setstate(std::ios::failbit);
        return;
    }
    const float value = std::strtof(digits.c_str(), nullptr);
    if (!std::isfinite(value)) {
        stream.setstate(std::ios::failbit);
        return;
    }
    amount = value;
}

// The seat names in a character trie: the longest name that stands at a position is found in
// time proportional to its length, whatever the number of names.
class NameMatcher {
public:
    explicit NameMatcher(const std::map<std::string, float>& names) {
        terminal.push_back(false);
        for (const auto& entry : names) add(entry.first);
    }

    // The length of the longest name that the text holds at the position and after which
    // accepts(position after the name) holds; 0 when there is none.
    template <typename Accepts>
    std::size_t longest(const std::string& text, std::size_t position, Accepts accepts) const {
        std::uint32_t node = 0;
        std::size_t best = 0;
        for (std::size_t i = position; i < text.size(); ++i) {
            const auto edge = edges.find(key(node, text[i]));
            if (edge == edges.end()) break;
            node = edge->second;
            if (terminal[node] && accepts(i + 1)) best = i + 1 - position;
        }
        return best;
    }

private:
    static std::uint64_t key(std::uint32_t node, char c) {
        return (std::uint64_t{node} << 8) | static_cast<unsigned char>(c);
    }

    void add(const std::string& name) {
        if (name.empty()) return;
        std::uint32_t node = 0;
        for (const char c : name) {
            const auto inserted =
                edges.emplace(key(node, c), static_cast<std::uint32_t>(terminal.size()));
            if (inserted.second) terminal.push_back(false);
            node = inserted.first->second;
        }
        terminal[node] = true;
    }

    std::unordered_map<std::uint64_t, std::uint32_t> edges;
    std::vector<bool> terminal;
};

// Carriage returns before line ends and lines that hold nothing but blanks go, so that a text
// whose line breaks were doubled on its way reads like the original.
void removeBlankLines(std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t end = text.find('\n', position);
        const bool lastLine = end == std::string::npos;
        if (lastLine) end = text.size();
        std::size_t contentEnd = end;
        while (contentEnd > position && text[contentEnd - 1] == '\r') --contentEnd;
        const bool blank = text.find_first_not_of(" \t\r", position) >= end;
        if (!blank) {
            out.append(text, position, contentEnd - position);
            if (!lastLine) out.push_back('\n');
        }
        position = end + 1;
    }
    text.swap(out);
}

}  // namespace

// ----- First pass: the players. -----

class PlayerNameProcessor {
public:
    // The stream reads a copy of the text, which the colon step changes afterwards.
    PlayerNameProcessor(const std::string& text, ParsedHandHistory& record)
        : record(record), text(text), stream(text) {
        stream.seekg(startPosition);
    }

    void extractPlayers();
    std::istream::pos_type position() { return stream.tellg(); }

private:
    void assignBlindPositions(unsigned buttonSeat);
    void readSeatName(std::string& name);

    ParsedHandHistory& record;
    const std::string& text;
    std::streamoff startPosition = 0;
    std::istringstream stream;
};

void PlayerNameProcessor::extractPlayers() {
    int seatsRead = 0;
    unsigned buttonSeat = 0;
    while (seatsRead == 0) {
        if (!extractIfFound(stream, "Seat ")) {
            skipRestOfLine(stream);
            if (!readable(stream)) throw ParseError();
            continue;
        }
        do {
            unsigned seatNumber = 0;
            stream >> seatNumber;
            if (stringInLine(stream, ":")) {
                std::string skipped;
                if (!readTrimmedStringUntilCharInLine(stream, skipped, ':')) throw ParseError();
                char blank = 0;
                if (!stream.get(blank) || blank != ' ') stream.setstate(std::ios::failbit);
                std::string name;
                readSeatName(name);
                record.seats.push_back(PlayerSeatPosition{name, seatNumber, 2});
                const std::string found =
                    skipToAnyOf(stream, {"$", "\xE2\x82\xAC", "\xC2\xA5", "\xC2\xA3", ".", "0", "1",
                                         "2", "3", "4", "5", "6", "7", "8", "9"});
                if (found == "\n") throw ParseError();
                if (!found.empty() &&
                    (found[0] == '.' || std::isdigit(static_cast<unsigned char>(found[0])))) {
                    record.currencySymbol.clear();
                    stream.unget();
                } else {
                    record.currencySymbol = found;
                }
                float stack = 0.0f;
                readAmount(stream, stack);
                skipRestOfLine(stream);
                if (stream.fail()) throw ParseError();
                record.initialStacks.emplace(name, stack);
                ++seatsRead;
            } else if (stringInLine(stream, "is the button")) {
                buttonSeat = seatNumber;
            }
        } while (extractIfFound(stream, "Seat"));
    }
    std::stable_sort(record.seats.begin(), record.seats.end(),
                     [](const PlayerSeatPosition& a, const PlayerSeatPosition& b) {
                         return a.seatNumber < b.seatNumber;
                     });
    assignBlindPositions(buttonSeat);
}

// The name of a seat line up to the "(" that opens its stack ("Bob (UK) ($5 in chips)" gives
// "Bob (UK)"), one blank trimmed at each end; without "in chips" in the line, up to the first
// "(".
void PlayerNameProcessor::readSeatName(std::string& name) {
    const std::istream::pos_type at = stream.tellg();
    if (at != std::istream::pos_type(-1)) {
        const auto start = static_cast<std::size_t>(static_cast<std::streamoff>(at));
        const std::size_t lineEnd = std::min(text.find('\n', start), text.size());
        // Searched within the line only, so that many lines cost their length once.
        const std::string_view line = std::string_view(text).substr(start, lineEnd - start);
        const std::size_t inLine = line.find(" in chips");
        const std::size_t bracket =
            inLine == std::string_view::npos ? std::string_view::npos : line.rfind('(', inLine);
        if (bracket != std::string_view::npos) {
            const std::size_t open = start + bracket;
            std::size_t first = start;
            std::size_t last = open;
            if (first < last && text[first] == ' ') ++first;
            if (first < last && open > start && text[last - 1] == ' ') --last;
            name.assign(text, first, last - first);
            stream.seekg(static_cast<std::streamoff>(open + 1));
            return;
        }
    }
    stream >> readTrimmedStringUntilChar('(', name);
}

void PlayerNameProcessor::assignBlindPositions(unsigned buttonSeat) {
    auto& seats = record.seats;
    const auto button =
        std::find_if(seats.begin(), seats.end(),
                     [&](const PlayerSeatPosition& seat) { return seat.seatNumber == buttonSeat; });
    if (button == seats.end()) return;
    const std::size_t at = static_cast<std::size_t>(button - seats.begin());
    if (seats.size() == 2) {
        // Heads-up the button posts the small blind.
        seats[at].blindPosition = 0;
        seats[1 - at].blindPosition = 1;
        return;
    }
    seats[(at + 1) % seats.size()].blindPosition = 0;
    seats[(at + 2) % seats.size()].blindPosition = 1;
}

// ----- The colon step. -----

std::size_t addColonToPlayerNames(std::string& text, const ParsedHandHistory& record,
                                  std::size_t limit) {
    const NameMatcher names(record.initialStacks);
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    std::size_t insertedBefore = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        // position is a line start.
        const std::size_t longest = names.longest(text, position, [&](std::size_t after) {
            return after == text.size() || text[after] == ' ' || text[after] == ':' ||
                   text[after] == '\n';
        });
        std::size_t lineEnd = text.find('\n', position);
        lineEnd = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
        const std::size_t after = position + longest;
        if (longest > 0 && after < text.size() && text[after] == ' ') {
            // A name that holds a line break ends on a later line.
            if (lineEnd < after) {
                lineEnd = text.find('\n', after);
                lineEnd = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
            }
            out.append(text, position, longest);
            out.push_back(':');
            out.append(text, after, lineEnd - after);
            if (after < limit) ++insertedBefore;
        } else {
            out.append(text, position, lineEnd - position);
        }
        position = lineEnd;
    }
    text.swap(out);
    return insertedBefore;
}

// ----- Second pass: postings, hero and streets. -----

// The order of turns within one street: the players at the street's start, and those of them who
// folded skipped in amortised constant time (each folded place points on towards the next one).
class TurnOrder {
public:
    // The places are looked up only when a nameless line needs them.
    void reset(const std::vector<PlayerSeatPosition>& players) {
        list = &players;
        built = false;
        folds.clear();
    }

    const std::vector<PlayerSeatPosition>* players() const { return list; }

    void fold(const std::string& name) {
        if (!built) {
            folds.push_back(name);
            return;
        }
        const auto found = places.find(name);
        if (found == places.end()) return;
        for (const std::size_t i : found->second) {
            if (next[i] != i) continue;
            next[i] = (i + 1) % next.size();
            ++folded;
        }
    }

    // The first place of the name in the list.
    std::optional<std::size_t> placeOf(const std::string& name) {
        build();
        const auto found = places.find(name);
        if (found == places.end()) return std::nullopt;
        return found->second.front();
    }

    // The first place from start on, around the end, whose player has not folded.
    std::optional<std::size_t> firstActive(std::size_t start) {
        build();
        if (folded >= next.size()) return std::nullopt;
        std::size_t root = start;
        while (next[root] != root) root = next[root];
        while (next[start] != start) {
            const std::size_t on = next[start];
            next[start] = root;
            start = on;
        }
        return root;
    }

private:
    void build() {
        if (built) return;
        built = true;
        places.clear();
        next.resize(list->size());
        for (std::size_t i = 0; i < list->size(); ++i) {
            next[i] = i;
            places[(*list)[i].playerName].push_back(i);
        }
        folded = 0;
        for (const std::string& name : folds) fold(name);
        folds.clear();
    }

    const std::vector<PlayerSeatPosition>* list = nullptr;
    bool built = false;
    // Folds before the places were built.
    std::vector<std::string> folds;
    std::unordered_map<std::string, std::vector<std::size_t>> places;
    std::vector<std::size_t> next;
    std::size_t folded = 0;
};

class MainProcessor {
public:
    MainProcessor(const std::string& text, ParsedHandHistory& record, std::streamoff position)
        : record(record), text(text), names(record.initialStacks), stream(text) {
        stream.seekg(position);
    }

    void extractPostings();
    void extractHeroDetails();
    void extractActions();

private:
    void readHeaderBlinds();
    // The line of the text that starts at the position (empty at the end or on a failed read).
    std::string lineAt(std::istream::pos_type position) const;
    float parseStreet(std::map<std::string, float>* stacks, std::vector<PlayerAction>& actions,
                      const std::vector<PlayerSeatPosition>& playersAtStart,
                      std::vector<PlayerSeatPosition>* remaining);
    void readBoard();
    PlayerAction parseActionLine(const std::vector<PlayerSeatPosition>* players,
                                 const std::vector<PlayerAction>* actions);
    bool readPlayerName(std::string& name);
    void skipTableEvents();
    void moveToAmount();
    std::optional<PlayerSeatPosition> getCurrentActor(
        const std::vector<PlayerAction>& actions, const std::vector<PlayerSeatPosition>* players);

    ParsedHandHistory& record;
    const std::string& text;
    const NameMatcher names;
    std::istringstream stream;
    // The money of the postings.
    float pot = 0.0f;
    // The turns of the street being read.
    TurnOrder turns;
};

void MainProcessor::readHeaderBlinds() {
    std::string skipped;
    readTrimmedStringUntilCharInLine(stream, skipped, '(');
    readAmount(stream, record.smallBlind);
    stream >> skipChar('/');
    readAmount(stream, record.bigBlind);
}

void MainProcessor::extractPostings() {
    record.stacksAfterPostings = record.initialStacks;
    bool blindsInHeader = false;
    bool postingSeen = false;
    bool smallFound = false;
    bool bigFound = false;
    // Every line up to the hole cards: header lines before the first posting, postings, and
    // table events (players sitting out, joining, leaving, chatting), which are skipped wherever
    // they stand.
    while (true) {
        if (!readable(stream)) throw ParseError();
        if (stringInLine(stream, "*** HOLE CARDS ***")) {
            skipRestOfLine(stream);
            break;
        }
        if (stringInLine(stream, "Dealt to")) break;
        if (!stringInLine(stream, "posts") && !stringInLine(stream, "Post")) {
            if (!postingSeen) {
                if (stringInLine(stream, "Blinds-Antes(")) {
                    readHeaderBlinds();
                    blindsInHeader = true;
                }
                if (stringInLine(stream, "Blinds(")) {
                    readHeaderBlinds();
                    blindsInHeader = true;
                }
            }
            skipRestOfLine(stream);
            continue;
        }
        const bool bothBlinds = stringInLine(stream, "small & big blind") ||
                                stringInLine(stream, "small and big blind");
        const std::istream::pos_type before = stream.tellg();
        PlayerAction posting = parseActionLine(nullptr, nullptr);
        if (posting.actionName != "post") {
            // A line that mentions a post without being one.
            if (readable(stream) && stream.tellg() == before) skipRestOfLine(stream);
            continue;
        }
        posting.line = lineAt(before);
        postingSeen = true;
        pot += posting.amount;
        record.stacksAfterPostings[posting.playerName] -= posting.amount;
        // The first small-blind and the first big-blind post are the blinds; antes and the posts
        // of players who join the table are dead money.
        if (!bothBlinds && posting.detail == "small blind" && !smallFound) {
            smallFound = true;
            record.smallBlind = posting.amount;
            record.preflopActions.push_back(posting);
        } else if (!bothBlinds && posting.detail == "big blind" && !bigFound) {
            bigFound = true;
            record.bigBlind = posting.amount;
            record.preflopActions.push_back(posting);
        } else {
            record.extraPostings.push_back(posting);
        }
    }

    // A big blind without small blind stays as it is: the conversion names what is missing.
    if (smallFound && bigFound) return;
    if (bigFound) return;
    if (!blindsInHeader && (record.smallBlind == 0.0f || record.bigBlind == 0.0f ||
                            record.bigBlind < record.smallBlind))
        throw ParseError();
    pot += record.smallBlind + record.bigBlind;
    // The small blind's post first, then the big blind's: the tree starts with them in this
    // order whatever the seat numbers.
    for (const int position : {0, 1}) {
        for (const PlayerSeatPosition& seat : record.seats) {
            if (seat.blindPosition != position) continue;
            PlayerAction posting;
            posting.playerName = seat.playerName;
            posting.actionName = "post";
            posting.detail = position == 0 ? "small blind" : "big blind";
            posting.amount = position == 0 ? record.smallBlind : record.bigBlind;
            // The blinds leave the stacks as posted ones do.
            record.stacksAfterPostings[posting.playerName] -= posting.amount;
            record.preflopActions.push_back(posting);
        }
    }
}

// Lines of table events (a player sits out, joins, leaves, chats) that stand between the hole
// cards line and the hero's cards are skipped; the stream stays where it was when no "Dealt to"
// line follows them.
void MainProcessor::skipTableEvents() {
    const std::istream::pos_type start = stream.tellg();
    if (start == std::istream::pos_type(-1)) return;
    while (readable(stream) && !stringInLine(stream, "Dealt to")) {
        const std::istream::pos_type here = stream.tellg();
        if (here == std::istream::pos_type(-1)) break;
        const auto at = static_cast<std::size_t>(static_cast<std::streamoff>(here));
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const bool fold = text.compare(at, end - at, "fold") == 0;
        bool event = !fold && !stringInLine(stream, "**");
        if (event) {
            try {
                event = !isKeptAction(parseActionLine(nullptr, nullptr).actionName);
            } catch (const ParseError&) {
                event = false;
            }
        }
        if (!event) {
            stream.clear();
            stream.seekg(start);
            return;
        }
    }
    if (!readable(stream) || !stringInLine(stream, "Dealt to")) {
        stream.clear();
        stream.seekg(start);
    }
}

void MainProcessor::extractHeroDetails() {
    namespace ops = backend::range::rangeStringOperations;
    using backend::intensiveCalculations::kNoLetter;
    using backend::intensiveCalculations::rankOfLetter;
    using backend::intensiveCalculations::suitOfLetter;

    record.potAfterPostings = pot;
    skipTableEvents();
    if (!stringInLine(stream, "Dealt to")) return;
    stream >> skipString("Dealt to ");
    if (stream.fail()) return;
    stream >> readTrimmedStringUntilChar('[', record.hero);
    std::string first;
    std::string second;
    stream >> first;
    if (!first.empty() && first.back() == ']') {
        if (first.size() < 5) throw ParseError();
        second = first.substr(2, 2);
        first = first.substr(0, 2);
    } else {
        stream >> readTrimmedStringUntilChar(']', second);
    }
    removeCharacters(first, " ,[]");
    removeCharacters(second, " ,[]");
    if (first.size() < 2 || first.size() > 3 || second.size() < 2 || second.size() > 3)
        throw ParseError();
    first = normaliseCard(first);
    second = normaliseCard(second);
    skipRestOfLine(stream);
    record.heroCards = first + second;

    // Higher rank first, and on equal ranks the lower suit first. Cards that are no cards stay
    // as they are (the conversion refuses them).
    std::string& cards = record.heroCards;
    if (cards.size() == 4 && rankOfLetter(cards[0]) != kNoLetter &&
        rankOfLetter(cards[2]) != kNoLetter && suitOfLetter(cards[1]) != kNoLetter &&
        suitOfLetter(cards[3]) != kNoLetter) {
        if (ops::isHigherValueThan(cards[2], cards[0]))
            cards = cards.substr(2, 2) + cards.substr(0, 2);
        if (cards[0] == cards[2] && ops::isHigherSuitThan(cards[1], cards[3]))
            std::swap(cards[1], cards[3]);
    }

    if (stringInLine(stream, "*** HOLE CARDS ***")) skipRestOfLine(stream);
}

void MainProcessor::readBoard() {
    std::string line;
    std::getline(stream, line);
    if (!stream.eof()) stream.unget();
    const std::size_t open = line.find('[');
    if (open == std::string::npos) return;
    const std::size_t close = line.rfind(']');
    // A "[" without a later "]" takes the rest of the line.
    std::string cards = close != std::string::npos && close > open ? line.substr(open, close - open)
                                                                   : line.substr(open);
    removeCharacters(cards, "[], ");
    if (!cards.empty() && isSuitFirstLetter(cards[0])) cards = normaliseSuitFirstBoard(cards);
    std::string& board = record.board;
    if (!board.empty() && cards.compare(0, board.size(), board) == 0)
        board = cards;
    else
        board += cards;
}

std::string MainProcessor::lineAt(std::istream::pos_type position) const {
    if (position == std::istream::pos_type(-1)) return {};
    const auto start = static_cast<std::size_t>(static_cast<std::streamoff>(position));
    if (start >= text.size()) return {};
    const std::size_t end = std::min(text.find('\n', start), text.size());
    return text.substr(start, end - start);
}

float MainProcessor::parseStreet(std::map<std::string, float>* stacks,
                                 std::vector<PlayerAction>& actions,
                                 const std::vector<PlayerSeatPosition>& playersAtStart,
                                 std::vector<PlayerSeatPosition>* remaining) {
    // What each player has put in during the street, posts included, and his posts alone; a
    // raise to an amount makes that amount his, a call adds to it.
    std::map<std::string, float> posted;
    for (const PlayerAction& action : actions)
        if (action.actionName == "post") posted[action.playerName] += action.amount;
    std::map<std::string, float> putIn = posted;
    std::set<std::string> moved;
    std::unordered_set<std::string> folded;
    turns.reset(playersAtStart);
    while (readable(stream)) {
        if (stringInLine(stream, "**")) {
            if (stringInLine(stream, "*** FIRST ") || stringInLine(stream, "*** SECOND "))
                record.boardRunTwice = true;
            if (stringInLine(stream, "[")) readBoard();
            break;
        }
        const std::istream::pos_type before = stream.tellg();
        PlayerAction action;
        try {
            action = parseActionLine(&playersAtStart, &actions);
        } catch (const ParseError&) {
            // An unreadable line is dropped; make sure the loop moves on.
            if (readable(stream) && stream.tellg() == before) skipRestOfLine(stream);
            continue;
        }
        const std::string& name = action.actionName;
        if (name == "fold") {
            folded.insert(action.playerName);
            turns.fold(action.playerName);
        } else if (name == "call") {
            putIn[action.playerName] += action.amount;
            moved.insert(action.playerName);
        } else if (name == "raise" || name == "bet") {
            const float own = posted.count(action.playerName) ? posted[action.playerName] : 0.0f;
            putIn[action.playerName] = action.hasTo ? action.amount : own + action.amount;
            moved.insert(action.playerName);
        } else if (name == "post") {
            posted[action.playerName] += action.amount;
            putIn[action.playerName] += action.amount;
        }
        if (isKeptAction(name)) {
            action.line = lineAt(before);
            actions.push_back(action);
        }
    }
    if (remaining) {
        remaining->erase(std::remove_if(remaining->begin(), remaining->end(),
                                        [&](const PlayerSeatPosition& seat) {
                                            return folded.count(seat.playerName) != 0;
                                        }),
                         remaining->end());
    }
    float total = 0.0f;
    for (const std::string& player : moved) {
        const auto own = posted.find(player);
        const float money = putIn[player] - (own == posted.end() ? 0.0f : own->second);
        total += money;
        if (stacks) (*stacks)[player] -= money;
    }
    return total;
}

void MainProcessor::moveToAmount() {
    if (record.currencySymbol.empty()) {
        if (!skipToBeforeDigitInLine(stream)) throw ParseError();
    } else if (!skipToAfterStringIfFound(stream, record.currencySymbol)) {
        throw ParseError();
    }
}

// The name of an action line 'name: action ...', matched against the seat names, longest first,
// so that names holding ":", blanks or brackets read whole; a line that starts with no seat name
// is cut at its first ":". The stream is left after the ":". False when the line holds no ":".
bool MainProcessor::readPlayerName(std::string& name) {
    const std::istream::pos_type at = stream.tellg();
    if (at != std::istream::pos_type(-1)) {
        const auto position = static_cast<std::size_t>(static_cast<std::streamoff>(at));
        const std::size_t length = names.longest(text, position, [&](std::size_t after) {
            return after < text.size() && text[after] == ':';
        });
        if (length > 0) {
            name = text.substr(position, length);
            stream.seekg(static_cast<std::streamoff>(position + length + 1));
            return true;
        }
    }
    if (!stringInLine(stream, ":")) return false;
    readTrimmedStringUntilCharInLine(stream, name, ':');
    return true;
}

PlayerAction MainProcessor::parseActionLine(const std::vector<PlayerSeatPosition>* players,
                                            const std::vector<PlayerAction>* actions) {
    PlayerAction action;
    if (readPlayerName(action.playerName)) {
        stream >> action.actionName;
        std::string& name = action.actionName;
        if (!name.empty())
            name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
        if (name == "allin") name = "raise";
        if (stream.fail()) throw ParseError();
        if (!name.empty() && name.back() == 's') name.pop_back();
        if (isAmountAction(name)) {
            if (name == "post") {
                if (stringInLine(stream, "small blind") || stringInLine(stream, "SB"))
                    action.detail = "small blind";
                else if (stringInLine(stream, "big blind") || stringInLine(stream, "BB"))
                    action.detail = "big blind";
                else if (stringInLine(stream, "Ante") || stringInLine(stream, "ante"))
                    action.detail = "ante";
            }
            action.hasTo = stringInLine(stream, " to ");
            moveToAmount();
            readAmount(stream, action.amount);
            if (name == "raise" && stringInLine(stream, " to ")) {
                skipToAfterStringIfFound(stream, " to ");
                moveToAmount();
                readAmount(stream, action.amount);
            }
            if (stream.fail()) throw ParseError();
        }
        skipRestOfLine(stream);
        return action;
    }
    if (stream.fail()) throw ParseError();
    std::string rest;
    std::getline(stream, rest);
    if (rest == "fold" && actions) {
        if (auto actor = getCurrentActor(*actions, players)) {
            action.playerName = actor->playerName;
            action.actionName = "fold";
        }
    }
    return action;
}

std::optional<PlayerSeatPosition> MainProcessor::getCurrentActor(
    const std::vector<PlayerAction>& actions, const std::vector<PlayerSeatPosition>* players) {
    if (actions.empty()) {
        // Nobody has acted, so nobody has folded: the seat the walk starts at is the one.
        const auto& seats = record.seats;
        const auto smallBlind =
            std::find_if(seats.begin(), seats.end(),
                         [](const PlayerSeatPosition& seat) { return seat.blindPosition == 0; });
        if (smallBlind == seats.end()) return std::nullopt;
        std::size_t start = static_cast<std::size_t>(smallBlind - seats.begin());
        if (players) start = (start + 2) % seats.size();
        return seats[start];
    }
    if (!players || players->empty() || turns.players() != players) return std::nullopt;
    const std::optional<std::size_t> last = turns.placeOf(actions.back().playerName);
    if (!last) return std::nullopt;
    const std::optional<std::size_t> next = turns.firstActive((*last + 1) % players->size());
    if (!next) return std::nullopt;
    return (*players)[*next];
}

void MainProcessor::extractActions() {
    ParsedHandHistory& r = record;
    bool riverRead = false;
    try {
        r.stacksAfterPreflop = r.stacksAfterPostings;
        r.playersAfterPreflop = r.seats;
        r.potAfterPreflop = r.potAfterPostings;
        r.potAfterPreflop +=
            parseStreet(&r.stacksAfterPreflop, r.preflopActions, r.seats, &r.playersAfterPreflop);
        r.stacksAfterFlop = r.stacksAfterTurn = r.stacksAfterPreflop;
        r.potAfterFlop = r.potAfterTurn = r.potAfterPreflop;
        if (!stringInLine(stream, "*** SUMMARY ***")) {
            skipRestOfLine(stream);
            r.playersAfterFlop = r.playersAfterPreflop;
            r.potAfterFlop += parseStreet(&r.stacksAfterFlop, r.flopActions, r.playersAfterPreflop,
                                          &r.playersAfterFlop);
            r.stacksAfterTurn = r.stacksAfterFlop;
            r.potAfterTurn = r.potAfterFlop;
            if (!stringInLine(stream, "*** SUMMARY ***")) {
                skipRestOfLine(stream);
                r.playersAfterTurn = r.playersAfterFlop;
                r.potAfterTurn += parseStreet(&r.stacksAfterTurn, r.turnActions, r.playersAfterFlop,
                                              &r.playersAfterTurn);
                if (!stringInLine(stream, "*** SUMMARY ***")) {
                    skipRestOfLine(stream);
                    r.stacksAfterRiver = r.stacksAfterTurn;
                    r.potAfterRiver = r.potAfterTurn;
                    riverRead = true;
                    r.potAfterRiver += parseStreet(&r.stacksAfterRiver, r.riverActions,
                                                   r.playersAfterTurn, nullptr);
                }
            }
        }
        while (!stringInLine(stream, "*** SUMMARY ***")) {
            skipRestOfLine(stream);
            if (!readable(stream)) throw PrematureEnd();
        }
    } catch (const PrematureEnd&) {
        // A hand without summary keeps what was read.
    }
    if (!riverRead) {
        r.stacksAfterRiver = r.stacksAfterTurn;
        r.potAfterRiver = r.potAfterTurn;
    }
}

// ----- The hands of a paste. -----

namespace {

// "Seat", blanks and the seat's number at the start of a line (after blanks); npos otherwise, else
// the position after the number.
std::size_t afterSeatNumber(std::string_view line) {
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string_view::npos || line.substr(at, 5) != "Seat ")
        return std::string_view::npos;
    at = line.find_first_not_of(' ', at + 5);
    const std::size_t digits = at;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
    return at > digits && digits != std::string_view::npos ? at : std::string_view::npos;
}

// A line of a seat with a stack, in every form the reader takes for one: the seat's number, a
// ":" and an amount after it ("Seat 3: Bob ($12 in chips)", "Seat 3: Zoë ($200)"). A hand's
// summary has lines of the same form ("Seat 3: Zoë showed [Ah Kd] and won ($40)").
bool isSeatLine(std::string_view line) {
    const std::size_t number = afterSeatNumber(line);
    if (number == std::string_view::npos) return false;
    const std::size_t colon = line.find(':', number);
    return colon != std::string_view::npos &&
           line.find_first_of("0123456789", colon) != std::string_view::npos;
}

// Any line of a seat with a name, the summary's included ("Seat 1: Ann (button) folded").
bool isNamedSeatLine(std::string_view line) {
    const std::size_t number = afterSeatNumber(line);
    return number != std::string_view::npos && line.find(':', number) != std::string_view::npos;
}

// A line above a hand's seats that belongs to that hand: its header (never a line of a seat,
// which may name the button in a summary).
bool isHeaderLine(std::string_view line) {
    if (line.find("***") != std::string_view::npos || isNamedSeatLine(line)) return false;
    for (const std::string_view word : {"button", "Hold'em", "Holdem", "Hand #", "hand #"})
        if (line.find(word) != std::string_view::npos) return true;
    return false;
}

}  // namespace

PastedHands findPastedHands(const std::string& text) {
    PastedHands hands;
    hands.firstLength = text.size();
    const std::string_view all(text);
    // Each line's start, for the header lines above a later hand's seats.
    std::vector<std::size_t> starts;
    // Whether the last line was one of a hand's seat lines.
    bool inSeats = false;
    // From a hand's summary line ("*** SUMMARY ***") on, the lines of seats are the summary's,
    // until the next hand's lines begin: a header line, or any line after the summary's seat lines.
    // A seat line with "in chips" always begins a hand.
    bool inSummary = false;
    bool summarySeatSeen = false;
    for (std::size_t start = 0; start < all.size();) {
        const std::size_t end = std::min(all.find('\n', start), all.size());
        const std::string_view line = all.substr(start, end - start);
        const bool blank = line.find_first_not_of(" \t\r") == std::string_view::npos;
        if (!blank) {
            const bool namedSeat = isNamedSeatLine(line);
            if (inSummary && !namedSeat && (summarySeatSeen || isHeaderLine(line)))
                inSummary = false;
            bool seat = isSeatLine(line);
            if (inSummary && namedSeat) {
                if (seat && line.find("in chips") != std::string_view::npos) {
                    inSummary = false;
                } else {
                    summarySeatSeen = true;
                    seat = false;
                }
            }
            const bool startsHand = seat && !inSeats;
            // A line naming the button ("Seat 4 is the button") may stand among the seats.
            if (seat || afterSeatNumber(line) == std::string_view::npos) inSeats = seat;
            if (!namedSeat && (line.find("SUMMARY") != std::string_view::npos ||
                               line.find("Summary") != std::string_view::npos)) {
                inSummary = true;
                summarySeatSeen = false;
            }
            if (startsHand && ++hands.count == 2) {
                std::size_t cut = start;
                // At most a few header lines, never above the first hand's seats.
                for (std::size_t k = starts.size(); k > 0 && starts.size() - k < 3; --k) {
                    const std::size_t above = starts[k - 1];
                    const std::size_t aboveEnd = all.find('\n', above);
                    if (!isHeaderLine(all.substr(above, aboveEnd - above))) break;
                    cut = above;
                }
                hands.firstLength = cut;
            }
            starts.push_back(start);
        }
        if (hands.firstLine.empty() && !blank) hands.firstLine = std::string(line);
        start = end + 1;
    }
    return hands;
}

// ----- The parse. -----

void parseHandHistory(std::string& text, ParsedHandHistory& record) {
    if (!backend::serialization::textWithinLimit(text, kMaxTextLength)) throw TextTooLong();
    removeBlankLines(text);
    std::streamoff position = 0;
    {
        PlayerNameProcessor players(text, record);
        players.extractPlayers();
        const std::istream::pos_type end = players.position();
        // A first pass that ended on a failed stream leaves nothing to read.
        if (end == std::istream::pos_type(-1)) throw ParseError();
        position = static_cast<std::streamoff>(end);
    }
    // Colons inserted before the position move it on.
    position += static_cast<std::streamoff>(
        addColonToPlayerNames(text, record, static_cast<std::size_t>(position)));
    MainProcessor main(text, record, position);
    main.extractPostings();
    main.extractHeroDetails();
    main.extractActions();
}

}  // namespace backend::handHistoryParser::mainParser
