#include "backend/handHistoryParser/mainParser.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>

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

}  // namespace

// ----- First pass: the players. -----

class PlayerNameProcessor {
public:
    // The stream reads a copy of the text, which the colon step changes afterwards.
    PlayerNameProcessor(const std::string& text, ParsedHandHistory& record)
        : record(record), stream(text) {
        stream.seekg(startPosition);
    }

    void extractPlayers();
    std::istream::pos_type position() { return stream.tellg(); }

private:
    void assignBlindPositions(unsigned buttonSeat);

    ParsedHandHistory& record;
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
                stream >> readTrimmedStringUntilChar('(', name);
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
                stream >> stack;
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
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    std::size_t insertedBefore = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        // position is a line start.
        std::size_t longest = 0;
        for (const auto& entry : record.initialStacks) {
            const std::string& name = entry.first;
            if (name.empty() || name.size() <= longest) continue;
            if (text.compare(position, name.size(), name) != 0) continue;
            const std::size_t after = position + name.size();
            if (after == text.size() || text[after] == ' ' || text[after] == ':' ||
                text[after] == '\n')
                longest = name.size();
        }
        std::size_t lineEnd = text.find('\n', position);
        lineEnd = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
        const std::size_t after = position + longest;
        if (longest > 0 && after < text.size() && text[after] == ' ') {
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

class MainProcessor {
public:
    MainProcessor(const std::string& text, ParsedHandHistory& record, std::streamoff position)
        : record(record), stream(text) {
        stream.seekg(position);
    }

    void extractPostings();
    void extractHeroDetails();
    void extractActions();

private:
    void readHeaderBlinds();
    float parseStreet(std::map<std::string, float>* stacks, std::vector<PlayerAction>& actions,
                      const std::vector<PlayerSeatPosition>& playersAtStart,
                      std::vector<PlayerSeatPosition>* remaining);
    void readBoard();
    PlayerAction parseActionLine(const std::vector<PlayerSeatPosition>* players,
                                 const std::vector<PlayerAction>* actions);
    void moveToAmount();
    std::optional<PlayerSeatPosition> getCurrentActor(
        const std::vector<PlayerAction>& actions,
        const std::vector<PlayerSeatPosition>* players) const;
    std::optional<PlayerSeatPosition> getCurrentActorWithFirstChoice(
        const std::vector<PlayerSeatPosition>& list, std::size_t start,
        const std::vector<PlayerAction>& actions) const;

    ParsedHandHistory& record;
    std::istringstream stream;
    // The money of the postings.
    float pot = 0.0f;
};

void MainProcessor::readHeaderBlinds() {
    std::string skipped;
    readTrimmedStringUntilCharInLine(stream, skipped, '(');
    stream >> record.smallBlind >> skipChar('/') >> record.bigBlind;
}

void MainProcessor::extractPostings() {
    record.stacksAfterPostings = record.initialStacks;
    bool blindsInHeader = false;
    while (readable(stream) && !stringInLine(stream, "Post") && !stringInLine(stream, "posts") &&
           !stringInLine(stream, "*** HOLE CARDS ***")) {
        if (stringInLine(stream, "Blinds-Antes(")) {
            readHeaderBlinds();
            blindsInHeader = true;
        }
        if (stringInLine(stream, "Blinds(")) {
            readHeaderBlinds();
            blindsInHeader = true;
        }
        skipRestOfLine(stream);
    }

    bool firstPosting = true;
    while (readable(stream) && (stringInLine(stream, "posts") || stringInLine(stream, "Post") ||
                                (!firstPosting && stringInLine(stream, "is sitting out")))) {
        PlayerAction posting = parseActionLine(nullptr, nullptr);
        pot += posting.amount;
        record.stacksAfterPostings[posting.playerName] -= posting.amount;
        record.preflopActions.push_back(posting);
        firstPosting = false;
    }

    bool smallFound = false;
    bool bigFound = false;
    for (const PlayerAction& action : record.preflopActions) {
        if (!smallFound && action.detail == "small blind") {
            record.smallBlind = action.amount;
            smallFound = true;
        } else if (!bigFound && action.detail == "big blind") {
            record.bigBlind = action.amount;
            bigFound = true;
        }
        if (smallFound && bigFound) break;
    }
    if (!smallFound || !bigFound) {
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
                record.preflopActions.push_back(posting);
            }
        }
    }

    while (true) {
        if (!readable(stream)) throw ParseError();
        if (stringInLine(stream, "*** HOLE CARDS ***")) {
            skipRestOfLine(stream);
            return;
        }
        if (stringInLine(stream, "Dealt to")) return;
        skipRestOfLine(stream);
    }
}

void MainProcessor::extractHeroDetails() {
    namespace ops = backend::range::rangeStringOperations;
    using backend::intensiveCalculations::kNoLetter;
    using backend::intensiveCalculations::rankOfLetter;
    using backend::intensiveCalculations::suitOfLetter;

    record.potAfterPostings = pot;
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

float MainProcessor::parseStreet(std::map<std::string, float>* stacks,
                                 std::vector<PlayerAction>& actions,
                                 const std::vector<PlayerSeatPosition>& playersAtStart,
                                 std::vector<PlayerSeatPosition>* remaining) {
    std::map<std::string, float> calls;
    std::map<std::string, float> raises;
    while (readable(stream)) {
        if (stringInLine(stream, "**")) {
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
        if (action.actionName == "fold") {
            if (remaining) {
                remaining->erase(std::remove_if(remaining->begin(), remaining->end(),
                                                [&](const PlayerSeatPosition& seat) {
                                                    return seat.playerName == action.playerName;
                                                }),
                                 remaining->end());
            }
        } else if (action.actionName == "call") {
            calls[action.playerName] += action.amount;
        } else if (action.actionName == "raise" || action.actionName == "bet") {
            float amount = action.amount;
            if (action.hasTo) {
                for (const PlayerAction& earlier : actions)
                    if (earlier.actionName == "post" && earlier.playerName == action.playerName)
                        amount -= earlier.amount;
            }
            raises[action.playerName] = amount;
        }
        if (isKeptAction(action.actionName)) actions.push_back(action);
    }
    float total = 0.0f;
    for (const auto* money : {&calls, &raises}) {
        for (const auto& entry : *money) {
            total += entry.second;
            if (stacks) (*stacks)[entry.first] -= entry.second;
        }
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

PlayerAction MainProcessor::parseActionLine(const std::vector<PlayerSeatPosition>* players,
                                            const std::vector<PlayerAction>* actions) {
    PlayerAction action;
    if (stringInLine(stream, ":")) {
        readTrimmedStringUntilCharInLine(stream, action.playerName, ':');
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
            stream >> action.amount;
            if (name == "raise" && stringInLine(stream, " to ")) {
                skipToAfterStringIfFound(stream, " to ");
                moveToAmount();
                stream >> action.amount;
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
    const std::vector<PlayerAction>& actions,
    const std::vector<PlayerSeatPosition>* players) const {
    if (actions.empty()) {
        const auto& seats = record.seats;
        const auto smallBlind =
            std::find_if(seats.begin(), seats.end(),
                         [](const PlayerSeatPosition& seat) { return seat.blindPosition == 0; });
        if (smallBlind == seats.end()) return std::nullopt;
        std::size_t start = static_cast<std::size_t>(smallBlind - seats.begin());
        if (players) start = (start + 2) % seats.size();
        return getCurrentActorWithFirstChoice(seats, start, actions);
    }
    if (!players || players->empty()) return std::nullopt;
    const std::string& last = actions.back().playerName;
    const auto at =
        std::find_if(players->begin(), players->end(),
                     [&](const PlayerSeatPosition& seat) { return seat.playerName == last; });
    if (at == players->end()) return std::nullopt;
    const std::size_t start =
        (static_cast<std::size_t>(at - players->begin()) + 1) % players->size();
    return getCurrentActorWithFirstChoice(*players, start, actions);
}

std::optional<PlayerSeatPosition> MainProcessor::getCurrentActorWithFirstChoice(
    const std::vector<PlayerSeatPosition>& list, std::size_t start,
    const std::vector<PlayerAction>& actions) const {
    for (std::size_t k = 0; k < list.size(); ++k) {
        const PlayerSeatPosition& seat = list[(start + k) % list.size()];
        const bool folded =
            std::any_of(actions.begin(), actions.end(), [&](const PlayerAction& action) {
                return action.actionName == "fold" && action.playerName == seat.playerName;
            });
        if (!folded) return seat;
    }
    return std::nullopt;
}

void MainProcessor::extractActions() {
    ParsedHandHistory& r = record;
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
                    parseStreet(nullptr, r.riverActions, r.playersAfterTurn, nullptr);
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
}

// ----- The parse. -----

void parseHandHistory(std::string& text, ParsedHandHistory& record) {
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
