/*
 * Turns a condition text into a tree once, then evaluates that tree against integers derived from
 * two hands and a flop. Term names become indices during parsing, so an unknown name throws when
 * the condition is constructed and evaluation handles no strings. The same name list fixes the
 * slots the value table is filled by, which keeps parser and table in step.
 */
#pragma once

// An independent reading of the rule conditions: a small interpreter for the condition syntax
// (terms, the literals 1 and 2, !, +, ==, &, &&, || and parentheses, binding in that order from
// tightest) and the terms computed from three card masks the straightforward way.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace suitRuleTest {

// The terms of both lookups for one hand pair and flop.
class Terms {
public:
    Terms(std::uint64_t hand1, std::uint64_t hand2, std::uint64_t flop)
        : byId_(termNames().size(), 0) {
        // Resolved on the first construction and kept, so building values for many hand pairs
        // repeats no name search.
        static const Ids ids;
        unsigned ranks1 = 0, ranks2 = 0;
        for (int s = 0; s < 4; ++s) {
            const unsigned a = field(hand1, s), b = field(hand2, s), f = field(flop, s);
            ranks1 |= a;
            ranks2 |= b;
            byId_[ids.h1[s]] = a;
            byId_[ids.h2[s]] = b;
            byId_[ids.board[s]] = f;
            const int count = __builtin_popcount(f);
            // A suit with all three flop cards fills both this term and the next. On 2h3h4d hearts
            // give boardH2 = 3 (bits 0 and 1) and boardH1 = 0, while the lone diamond gives
            // boardD1 = 4 and boardD2 = 0.
            byId_[ids.board2[s]] = count >= 2 ? f : 0;
            byId_[ids.board1[s]] = (count == 1 || count == 3) ? f : 0;
        }
        byId_[ids.h1High] = highest(ranks1);
        // Isolates the lowest set bit; unsigned negation wraps, so this is well defined and 0
        // stays 0. A pair has one rank bit, so its high and low terms are equal.
        byId_[ids.h1Low] = ranks1 & -ranks1;
        byId_[ids.h2High] = highest(ranks2);
        byId_[ids.h2Low] = ranks2 & -ranks2;

        // The flop's cards by rank from the highest down, equal ranks in the suit order d, h, s, c.
        int placed = 0;
        // placed selects High, Mid, then Low, and the test placed < 3 keeps it inside the table.
        // On 7h7d2s the diamond seven comes first: boardDHigh = 32, boardHMid = 32, boardSLow = 1,
        // and the other place terms stay 0.
        for (int rank = 12; rank >= 0; --rank)
            for (int suit = 0; suit < 4; ++suit)
                if (placed < 3 && (flop >> (13 * suit + rank)) & 1)
                    byId_[ids.place[placed++][suit]] = 1u << rank;
    }

    // Index of a term name; throws for a name that is no term.
    static int idOf(const std::string& name) {
        const auto& names = termNames();
        const auto it = std::find(names.begin(), names.end(), name);
        if (it == names.end()) throw std::runtime_error("unknown term " + name);
        return static_cast<int>(it - names.begin());
    }
    unsigned get(int id) const { return byId_[id]; }

private:
    static const std::vector<std::string>& termNames() {
        static const std::vector<std::string> names = [] {
            // A name's position in this list is its id: four hand terms, then eight per suit, 36
            // in all.
            std::vector<std::string> list{"h1High", "h1Low", "h2High", "h2Low"};
            for (const char* s : {"D", "H", "S", "C"}) {
                for (const char* prefix : {"h1", "h2", "board"})
                    list.push_back(prefix + std::string(s));
                for (const char* suffix : {"2", "1", "High", "Mid", "Low"})
                    list.push_back("board" + std::string(s) + suffix);
            }
            return list;
        }();
        return names;
    }
    static unsigned field(std::uint64_t cards, int suit) {
        return static_cast<unsigned>((cards >> (13 * suit)) & 0x1FFF);
    }
    // Zero needs its own branch because __builtin_clz(0) is undefined.
    static unsigned highest(unsigned m) { return m ? 1u << (31 - __builtin_clz(m)) : 0; }

    struct Ids {
        int h1[4], h2[4], board[4], board2[4], board1[4], place[3][4];
        int h1High, h1Low, h2High, h2Low;
        Ids() {
            static const char* kSuits[] = {"D", "H", "S", "C"};
            static const char* kPlaces[] = {"High", "Mid", "Low"};
            for (int s = 0; s < 4; ++s) {
                const std::string suit = kSuits[s];
                h1[s] = idOf("h1" + suit);
                h2[s] = idOf("h2" + suit);
                board[s] = idOf("board" + suit);
                board2[s] = idOf("board" + suit + "2");
                board1[s] = idOf("board" + suit + "1");
                for (int p = 0; p < 3; ++p) place[p][s] = idOf("board" + suit + kPlaces[p]);
            }
            h1High = idOf("h1High");
            h1Low = idOf("h1Low");
            h2High = idOf("h2High");
            h2Low = idOf("h2Low");
        }
    };

    std::vector<unsigned> byId_;
};

// A parsed condition.
class Condition {
public:
    explicit Condition(const std::string& text) : text_(text) {
        root_ = parseOr();
        skipBlanks();
        // parseOr stops at the first thing it cannot continue with, so leftovers such as the
        // second name in "boardD boardH" are caught here.
        if (pos_ != text_.size()) throw std::runtime_error("trailing text in: " + text_);
    }

    // The result is a number, not a normalised truth value: a condition whose outermost operator
    // is & or + returns the mask or sum itself.
    long evaluate(const Terms& terms) const { return eval(*root_, terms); }

private:
    struct Node {
        char op = 0;  // t term, n number, ! + = (==) & A (&&) O (||)
        int term = 0;
        long number = 0;
        std::unique_ptr<Node> left, right;
    };

    static long eval(const Node& n, const Terms& t) {
        if (n.op == 't') return t.get(n.term);
        if (n.op == 'n') return n.number;
        if (n.op == '!') return !eval(*n.left, t);
        if (n.op == 'A') return eval(*n.left, t) && eval(*n.right, t);
        if (n.op == 'O') return eval(*n.left, t) || eval(*n.right, t);
        const long a = eval(*n.left, t), b = eval(*n.right, t);
        if (n.op == '+') return a + b;
        if (n.op == '=') return a == b;
        return a & b;
    }

    void skipBlanks() {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    }
    bool accept(const std::string& op) {
        skipBlanks();
        if (text_.compare(pos_, op.size(), op) != 0) return false;
        // "&" must not swallow the first half of "&&".
        if (op == "&" && text_.compare(pos_, 2, "&&") == 0) return false;
        pos_ += op.size();
        return true;
    }
    static std::unique_ptr<Node> binary(char op, std::unique_ptr<Node> l, std::unique_ptr<Node> r) {
        auto n = std::make_unique<Node>();
        n->op = op;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }
    // Takes one operand from the next tighter level and folds further ones to the left, so a || b
    // || c becomes (a || b) || c. The four levels below work the same way.
    std::unique_ptr<Node> parseOr() {
        auto n = parseAnd();
        while (accept("||")) n = binary('O', std::move(n), parseAnd());
        return n;
    }
    std::unique_ptr<Node> parseAnd() {
        auto n = parseBitAnd();
        while (accept("&&")) n = binary('A', std::move(n), parseBitAnd());
        return n;
    }
    // As in C, == binds tighter than &: h1D & boardD == 1 reads as h1D & (boardD == 1), so
    // comparing a masked value needs parentheses.
    std::unique_ptr<Node> parseBitAnd() {
        auto n = parseEquals();
        while (accept("&")) n = binary('&', std::move(n), parseEquals());
        return n;
    }
    std::unique_ptr<Node> parseEquals() {
        auto n = parseSum();
        while (accept("==")) n = binary('=', std::move(n), parseSum());
        return n;
    }
    std::unique_ptr<Node> parseSum() {
        auto n = parseUnary();
        while (accept("+")) n = binary('+', std::move(n), parseUnary());
        return n;
    }
    // ! applies to the operand right after it, so !a == b means (!a) == b; the recursion allows
    // !!a.
    std::unique_ptr<Node> parseUnary() {
        if (accept("!")) {
            auto n = std::make_unique<Node>();
            n->op = '!';
            n->left = parseUnary();
            return n;
        }
        return parsePrimary();
    }
    std::unique_ptr<Node> parsePrimary() {
        skipBlanks();
        if (accept("(")) {
            auto n = parseOr();
            if (!accept(")")) throw std::runtime_error("missing ) in: " + text_);
            return n;
        }
        auto n = std::make_unique<Node>();
        // The first character decides: a leading digit makes a number, while later digits, as in
        // h1High or boardH2, belong to the term name. The cast keeps isdigit defined for negative
        // char values.
        if (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            n->op = 'n';
            while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
                n->number = n->number * 10 + (text_[pos_++] - '0');
            return n;
        }
        const std::size_t start = pos_;
        while (pos_ < text_.size() && std::isalnum(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        if (start == pos_) throw std::runtime_error("unexpected text in: " + text_);
        n->op = 't';
        n->term = Terms::idOf(text_.substr(start, pos_ - start));
        return n;
    }

    std::string text_;
    std::size_t pos_ = 0;
    std::unique_ptr<Node> root_;
};

}  // namespace suitRuleTest
