#pragma once

// Typed range texts in every form the range line reads (hand lists, weight tags, hands with
// fractions, mixtures of these), crossed with upper-case class letters, x wildcards, an unreadable
// piece and a hand named at two weights. Each row gives the range it must give as weighted
// technical text (read by the strict technical reader, not by the reading under test) and the
// pieces that must be left out and named.

#include <string>
#include <vector>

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

}  // namespace testSupport
