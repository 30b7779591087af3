#pragma once

// Typed range texts in every form the range line reads (hand lists, weight tags, hands with
// fractions, mixtures of these), crossed with upper-case class letters, x wildcards, an unreadable
// piece and a hand named at two weights. Each row gives the range it must give as weighted
// technical text (read by the strict technical reader, not by the reading under test) and the
// pieces that must be left out and named.

#include <string>
#include <vector>

#include "backend/range/preflopOrder.h"
#include "backend/range/rangeStringOperations.h"

namespace testSupport {

struct TypedRangeForm {
    std::string name;
    std::string typed;
    std::string technical;
    std::vector<std::string> unreadable;
};

// Every heart-spade hand (XhXs), explicit and higher card first, as technical tokens.
inline std::string heartSpadeHands() {
    const std::string ranks = "AKQJT98765432";
    std::string text;
    for (std::size_t i = 0; i < ranks.size(); ++i) {
        for (std::size_t j = 0; j < ranks.size(); ++j) {
            if (!text.empty()) text += ',';
            // The higher rank first; on a pair the lower suit (h before s) first.
            if (i <= j) {
                text += std::string{ranks[i], 'h', ranks[j], 's'};
            } else {
                text += std::string{ranks[j], 's', ranks[i], 'h'};
            }
        }
    }
    return text;
}

inline std::vector<TypedRangeForm> typedRangeForms() {
    const std::string heartSpade = heartSpadeHands();
    return {
        // Texts that lost readable hands before.
        {"fractions, upper-case class",
         "AA:0.5,KK,AKS:0.5",
         "[50.0]AA,AKs[/50.0][100.0]KK[/100.0]",
         {}},
        {"fractions, unreadable piece",
         "AA:0.5,KK:1,QQ:0.25,AJo:0.5,AKz:0.5",
         "[25.0]QQ[/25.0][50.0]AA,AJo[/50.0][100.0]KK[/100.0]",
         {"AKz:0.5"}},
        {"list and tag, wildcards",
         "KK,[50]xhxs[/50]",
         "[50.0]" + heartSpade + "[/50.0][100.0]KK[/100.0]",
         {}},
        {"tag, wildcards", "[50]xhxs[/50]", "[50.0]" + heartSpade + "[/50.0]", {}},
        {"list and tag, upper-case class",
         "KK,[50]AKS[/50]",
         "[50.0]AKs[/50.0][100.0]KK[/100.0]",
         {}},
        {"list and tag, unreadable piece",
         "AA,KK,[50]QQ,AKz[/50]",
         "[50.0]QQ[/50.0][100.0]AA,KK[/100.0]",
         {"AKz"}},
        {"fractions and list",
         "T4:0.05,AKz:1,AJo:0.5,J5s-J9s,Jd3d",
         "[5.0]T4[/5.0][50.0]AJo[/50.0][100.0]J5s,J6s,J7s,J8s,J9s,Jd3d[/100.0]",
         {"AKz:1"}},
        // Hand lists.
        {"list, upper-case classes", "AKS,KQO,qq+", "[100.0]AKs,KQo,QQ,KK,AA[/100.0]", {}},
        {"list, wildcards",
         "AxKx,XH7D",
         "[100.0]AK," +
             std::string("Ah7d,Kh7d,Qh7d,Jh7d,Th7d,9h7d,8h7d,"
                         "7d7h,7d6h,7d5h,7d4h,7d3h,7d2h") +
             "[/100.0]",
         {}},
        {"list, unreadable pieces", "AA,ZZ,KK,Q", "[100.0]AA,KK[/100.0]", {"ZZ", "Q"}},
        {"list, one hand twice", "AA,aa,AdAh", "[100.0]AA[/100.0]", {}},
        // Weight tags.
        {"tag, upper-case and wildcards", "[25]AxAX,kqS[/25]", "[25.0]AA,KQs[/25.0]", {}},
        {"tags, one hand at two weights", "[25]KK[/25][75]KK,AKO[/75]", "[75.0]KK,AKo[/75.0]", {}},
        {"tag, unreadable piece", "[40]QQ,Q9z,JTS[/40]", "[40.0]QQ,JTs[/40.0]", {"Q9z"}},
        {"tag above 100 %", "[150]AA[/150],KK", "[100.0]KK[/100.0]", {"[150]AA[/150]"}},
        {"tag not closed", "AA,[50]KK,QQ", "[100.0]AA,QQ[/100.0]", {"[50]KK"}},
        // Hands with fractions.
        {"fractions, upper-case and wildcards",
         "AXKX:0.3,qq:0.3,T9S:0.3",
         "[30.0]AK,QQ,T9s[/30.0]",
         {}},
        {"fractions, one hand at two weights", "AA:0.2,AA:0.9", "[90.0]AA[/90.0]", {}},
        {"fractions, unreadable weights",
         "AA:0.2,KK:abc,QQ:1.5,JJ:0.4,:0.5",
         "[20.0]AA[/20.0][40.0]JJ[/40.0]",
         {"KK:abc", "QQ:1.5", ":0.5"}},
        // Mixtures.
        {"mixture of every form",
         "AA:0.5,[25]KK,QJS[/25],TT,9x9x:0.1",
         "[10.0]99[/10.0][25.0]KK,QJs[/25.0][50.0]AA[/50.0][100.0]TT[/100.0]",
         {}},
        {"mixture, one hand at three weights", "KK:0.2,[50]KK[/50],kk", "[100.0]KK[/100.0]", {}},
        {"mixture, unreadable pieces",
         "[50]AKs,ZZ[/50],QQ:x,JJ",
         "[50.0]AKs[/50.0][100.0]JJ[/100.0]",
         {"ZZ", "QQ:x"}},
    };
}

// Texts of which nothing can be read, with the pieces the reading names: each must leave a range
// as it was.
struct UnreadableRangeText {
    std::string typed;
    std::vector<std::string> unreadable;
};

inline std::vector<UnreadableRangeText> unreadableRangeTexts() {
    std::string manyTags;
    while (manyTags.size() < 100 * 1024) manyTags += "[50]";
    return {
        {"ZZ+", {"ZZ+"}},
        {"AKx,ZZ+,QQ-A2", {"AKx", "ZZ+", "QQ-A2"}},
        {"[50]AA", {"[50]AA"}},
        {"[50]AA[/5]", {"[50]AA[/5]"}},
        {"[50]AA[/50.0]", {"[50]AA[/50.0]"}},
        {"[[50]]AA[/50]", {"[", "]AA"}},
        {manyTags, {manyTags}},
        {"rnd,Q", {"rnd", "Q"}},
        {"5%AKs", {"5%AKs"}},
        {"0%jj-44", {"0%jj-44"}},
    };
}

// Numbers in range text: a percentage, a band's end and a fraction are plain decimals (digits
// with at most one point), a band reads either way round, a band that selects no class is named,
// and a fraction ends its piece. Each row: the text, the range it gives as weighted technical text
// ("" when nothing of it is read: the range stays as it was), or the percentage band it reads as
// (from, to; with to >= 0), joined to technical; and the pieces named.
struct NumberRangeText {
    std::string typed;
    std::string technical;
    double bandFrom = 0.0;
    double bandTo = -1.0;
    std::vector<std::string> named;
};

// Independent reading of the preflop order: the class tokens whose running combination count
// lies in [round(from * 13.26), round(to * 13.26)], sorted like the normalisation sorts, as
// technical text.
inline std::string percentageBandOracle(double fromPercent, double toPercent) {
    const std::string order = backend::range::kPreflopOrder;
    const int lower = static_cast<int>(fromPercent / 100.0 * 1326 + 0.5);
    const int upper = static_cast<int>(toPercent / 100.0 * 1326 + 0.5);
    std::vector<std::string> tokens;
    int cumulative = 0;
    std::size_t start = 0;
    while (start < order.size()) {
        std::size_t end = order.find(',', start);
        if (end == std::string::npos) end = order.size();
        const std::string token = order.substr(start, end - start);
        start = end + 1;
        cumulative += token.size() == 2 ? 6 : (token[2] == 's' ? 4 : 12);
        if (cumulative > upper) break;
        if (cumulative >= lower) tokens.push_back(token);
    }
    backend::range::rangeStringOperations::sortHands(tokens);
    std::string text;
    for (const auto& token : tokens) text += (text.empty() ? "" : ",") + token;
    return text;
}

// The weighted technical text of the range a row of numberRangeTexts gives; "" when nothing of
// it is read.
inline std::string numberRangeTextTechnical(const NumberRangeText& row);

inline std::vector<NumberRangeText> numberRangeTexts() {
    return {
        // Not numbers: the C++ readers take them, range text does not.
        {"nan%", "", 0, -1, {"nan%"}},
        {"NaN%", "", 0, -1, {"NaN%"}},
        {"10%-nan%", "", 0, -1, {"10%-nan%"}},
        {"inf%", "", 0, -1, {"inf%"}},
        {"INF%", "", 0, -1, {"INF%"}},
        {"infinity%", "", 0, -1, {"infinity%"}},
        {"1e1%", "", 0, -1, {"1e1%"}},
        {"5e0%", "", 0, -1, {"5e0%"}},
        {"1e400%", "", 0, -1, {"1e400%"}},
        {"1e-5%", "", 0, -1, {"1e-5%"}},
        {"0x10%", "", 0, -1, {"0x10%"}},
        {"-0%", "", 0, -1, {"-0%"}},
        {"+5%", "", 0, -1, {"+5%"}},
        {"AA,nan%", "[100.0]AA[/100.0]", 0, -1, {"nan%"}},
        // Bands either way round; a band of no class is named.
        {"10-5%", "", 5, 10, {}},
        {"10%-5%", "", 5, 10, {}},
        {"510%-25%", "", 25, 510, {}},
        {"5%-10%", "", 5, 10, {}},
        {"0%", "", 0, -1, {"0%"}},
        {"0.2%-0.1%", "", 0, -1, {"0.2%-0.1%"}},
        {"AA,0.1%", "[100.0]AA[/100.0]", 0, -1, {"0.1%"}},
        {"7.5%", "", 0, 7.5, {}},
        // A fraction ends its piece.
        {"AA:1AKs", "", 0, -1, {"AA:1AKs"}},
        {"AA:0.5abc,KK", "[100.0]KK[/100.0]", 0, -1, {"AA:0.5abc"}},
        {"AA:0.5x", "", 0, -1, {"AA:0.5x"}},
        {"AA:0.5%", "", 0, -1, {"AA:0.5%"}},
        {"AA:0.5.5", "", 0, -1, {"AA:0.5.5"}},
        {"AA:0.5:0.7", "", 0, -1, {"AA:0.5:0.7"}},
        {"AA:0x1", "", 0, -1, {"AA:0x1"}},
        {"AA:nan", "", 0, -1, {"AA:nan"}},
        {"AA:1e0", "", 0, -1, {"AA:1e0"}},
        {"AA:+0.5", "", 0, -1, {"AA:+0.5"}},
        {"AA:.5,KK:1.", "[50.0]AA[/50.0][100.0]KK[/100.0]", 0, -1, {}},
        // A hand at 0 % gives the range nothing: the range stays, and the piece is named.
        {"AA:0", "", 0, -1, {"AA:0"}},
        {"AA:0,KK", "[100.0]KK[/100.0]", 0, -1, {"AA:0"}},
    };
}

inline std::string numberRangeTextTechnical(const NumberRangeText& row) {
    if (row.bandTo < 0) return row.technical;
    const std::string band = percentageBandOracle(row.bandFrom, row.bandTo);
    return band.empty() ? std::string() : "[100.0]" + band + "[/100.0]";
}

}  // namespace testSupport
