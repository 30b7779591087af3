// The rule list for flops on which one suit occurs two or three times.
//
// Predicates read the case string c and R, the suit the flop holds twice (on a monotone flop its
// one suit), and S, the flop's other suit (on a monotone flop the same as R).

#include "backend/intensiveCalculations/suitRules/compositeRules.h"

namespace backend::intensiveCalculations {

// Defines the single tests first, then joins them into rules in blocks of 6, 10, 10, 6, 4 and 22.
// The position in the returned list is the rule's number and the first rule that holds decides, so
// inserting, removing or moving a rule changes the numbers of those after it. By the predicates,
// each combination of suited or off-suit hands ends in some rule. No predicate here reads the
// missing suit, their second argument.
std::vector<CompositeRule> getNoRainbowStringCompositeRules() {
    using C = const std::string&;

    // Counts the suits the hand holds: AhKh gives 0 + 1 + 0 + 0 = 1, AhKd gives 2. The suited
    // tests below look at the first card only, which is enough because the rules using them also
    // contain this part.
    const StringRule aSui{"!!h1D + !!h1H + !!h1S + !!h1C == 1",
                          [](C c, char, char, char) { return c[1] == c[3]; }};
    const StringRule aSuiFd{
        "(h1D && boardD2) || (h1H && boardH2) || (h1S && boardS2) || (h1C && boardC2)",
        [](C c, char, char r, char) { return c[1] == r; }};
    // On a monotone flop r and s are equal, so this predicate holds wherever aSuiFd does. The
    // aSuiFd rules therefore have to stand earlier in the list.
    const StringRule aSuiBdfd{
        "(h1D && boardD1) || (h1H && boardH1) || (h1S && boardS1) || (h1C && boardC1)",
        [](C c, char, char, char s) { return c[1] == s; }};
    // Excludes both flop suits, unlike aOffNoBdfd below, which excludes only the repeated one.
    const StringRule aSuiNoBdfd{
        "!(h1D && boardD) && !(h1H && boardH) && !(h1S && boardS) && !(h1C && boardC)",
        [](C c, char, char r, char s) { return c[1] != s && c[1] != r; }};
    const StringRule aOff{"!!h1D + !!h1H + !!h1S + !!h1C == 2",
                          [](C c, char, char, char) { return c[1] != c[3]; }};
    // Takes the first card of the case string for the condition's h1High card, so the string must
    // list that card first for both tests to agree.
    const StringRule aOffHighBdfd{
        "(boardD2 && (h1D & h1High)) || (boardH2 && (h1H & h1High)) || (boardS2 && (h1S & "
        "h1High)) || (boardC2 && (h1C & h1High))",
        [](C c, char, char r, char) { return c[1] == r; }};
    // Cannot hold together with aOffHighBdfd in an off-suit hand, as only one of two different
    // suits can be r. With aOffNoBdfd the three cover each off-suit hand exactly once.
    const StringRule aOffLowBdfd{
        "(boardD2 && (h1D & h1Low)) || (boardH2 && (h1H & h1Low)) || (boardS2 && (h1S & h1Low)) "
        "|| (boardC2 && (h1C & h1Low))",
        [](C c, char, char r, char) { return c[3] == r; }};
    // A card in the flop's single suit does not matter here: AdKs on 9h6d3h has no heart and
    // passes, although the ace shares its suit with the six.
    const StringRule aOffNoBdfd{
        "!(h1D && boardD2) && !(h1H && boardH2) && !(h1S && boardS2) && !(h1C && boardC2)",
        [](C c, char, char r, char) { return c[1] != r && c[3] != r; }};
    // Compares with hand 2's first card only. The rules that use the blocker tests of hand 1 also
    // require bSui, so that card stands for both.
    const StringRule aBlocker{
        "(h1D && (h2D & h2High)) || (h1H && (h2H & h2High)) || (h1S && (h2S & h2High)) || (h1C "
        "&& (h2C & h2High))",
        [](C c, char, char, char) { return c[1] == c[6] || c[3] == c[6]; }};
    // Separate high and low tests are used where neither card of hand 1 has the repeated suit, so
    // either one may be the blocker. Where one card has that suit and hand 2 is suited in the
    // other flop suit, only the remaining card can block, and aBlocker is enough.
    const StringRule aHighBlocker{
        "((h1D & h1High) && (h2D & h2High)) || ((h1H & h1High) && (h2H & h2High)) || ((h1S & "
        "h1High) && (h2S & h2High)) || ((h1C & h1High) && (h2C & h2High))",
        [](C c, char, char, char) { return c[1] == c[6]; }};
    const StringRule aLowBlocker{
        "((h1D & h1Low) && (h2D & h2High)) || ((h1H & h1Low) && (h2H & h2High)) || ((h1S & h1Low) "
        "&& (h2S & h2High)) || ((h1C & h1Low) && (h2C & h2High))",
        [](C c, char, char, char) { return c[3] == c[6]; }};
    const StringRule aNoBlocker{
        "!(h1D && (h2D & h2High)) && !(h1H && (h2H & h2High)) && !(h1S && (h2S & h2High)) && "
        "!(h1C && (h2C & h2High))",
        [](C c, char, char, char) { return c[1] != c[6] && c[3] != c[6]; }};
    const StringRule bSui{"!!h2D + !!h2H + !!h2S + !!h2C == 1",
                          [](C c, char, char, char) { return c[6] == c[8]; }};
    // Mirrors aSuiFd for hand 2, and the same order rule applies: in each block the bSuiFd rule
    // stands before the bSuiBdfd rule, which a monotone flop would also satisfy.
    const StringRule bSuiFd{
        "(h2D && boardD2) || (h2H && boardH2) || (h2S && boardS2) || (h2C && boardC2)",
        [](C c, char, char r, char) { return c[6] == r; }};
    const StringRule bSuiBdfd{
        "(h2D && boardD1) || (h2H && boardH1) || (h2S && boardS1) || (h2C && boardC1)",
        [](C c, char, char, char s) { return c[6] == s; }};
    const StringRule bSuiNoBdfd{
        "!(h2D && boardD) && !(h2H && boardH) && !(h2S && boardS) && !(h2C && boardC)",
        [](C c, char, char r, char s) { return c[6] != s && c[6] != r; }};
    const StringRule bOff{"!!h2D + !!h2H + !!h2S + !!h2C == 2",
                          [](C c, char, char, char) { return c[6] != c[8]; }};
    const StringRule bOffHighBdfd{
        "(boardD2 && (h2D & h2High)) || (boardH2 && (h2H & h2High)) || (boardS2 && (h2S & "
        "h2High)) || (boardC2 && (h2C & h2High))",
        [](C c, char, char r, char) { return c[6] == r; }};
    const StringRule bOffLowBdfd{
        "(boardD2 && (h2D & h2Low)) || (boardH2 && (h2H & h2Low)) || (boardS2 && (h2S & h2Low)) "
        "|| (boardC2 && (h2C & h2Low))",
        [](C c, char, char r, char) { return c[8] == r; }};
    const StringRule bOffNoBdfd{
        "!(h2D && boardD2) && !(h2H && boardH2) && !(h2S && boardS2) && !(h2C && boardC2)",
        [](C c, char, char r, char) { return c[6] != r && c[8] != r; }};
    // The mirror of aBlocker: hand 1 is suited in the rules that use it, so its first card stands
    // for both.
    const StringRule bBlocker{
        "(h2D && (h1D & h1High)) || (h2H && (h1H & h1High)) || (h2S && (h1S & h1High)) || (h2C "
        "&& (h1C & h1High))",
        [](C c, char, char, char) { return c[6] == c[1] || c[8] == c[1]; }};
    const StringRule bHighBlocker{
        "((h2D & h2High) && (h1D & h1High)) || ((h2H & h2High) && (h1H & h1High)) || ((h2S & "
        "h2High) && (h1S & h1High)) || ((h2C & h2High) && (h1C & h1High))",
        [](C c, char, char, char) { return c[6] == c[1]; }};
    // Example: AdKd QsJd 9h6d3h has r = h and s = d. Hand 1 is suited in d, hand 2 is off-suit
    // without a heart, and its second card shares hand 1's suit. The first match is entry 8 of the
    // block below, which is rule 6 + 8 = 14.
    const StringRule bLowBlocker{
        "((h2D & h2Low) && (h1D & h1High)) || ((h2H & h2Low) && (h1H & h1High)) || ((h2S & h2Low) "
        "&& (h1S & h1High)) || ((h2C & h2Low) && (h1C & h1High))",
        [](C c, char, char, char) { return c[8] == c[1]; }};
    const StringRule bNoBlocker{
        "!(h2D && (h1D & h1High)) && !(h2H && (h1H & h1High)) && !(h2S && (h1S & h1High)) && "
        "!(h2C && (h1C & h1High))",
        [](C c, char, char, char) { return c[6] != c[1] && c[8] != c[1]; }};

    // Hand 1 suited with a backdoor flush draw against every kind of hand 2; the list holds this
    // block three times in part (entries 6-15, 16-25 and 32-35), and the later copies never
    // match first.
    const std::vector<CompositeRule> aBackdoorBlock{
        {"A-sui-BDFD-B-sui-FD", {aSui, aSuiBdfd, bSui, bSuiFd}},
        {"A-sui-BDFD-B-sui-BDFD", {aSui, aSuiBdfd, bSui, bSuiBdfd}},
        {"A-sui-BDFD-B-sui-noBDFD", {aSui, aSuiBdfd, bSui, bSuiNoBdfd}},
        {"A-sui-BDFD-B-off-highBDFD-blocker", {aSui, aSuiBdfd, bOff, bOffHighBdfd, bBlocker}},
        {"A-sui-BDFD-B-off-highBDFD-noBlocker", {aSui, aSuiBdfd, bOff, bOffHighBdfd, bNoBlocker}},
        {"A-sui-BDFD-B-off-lowBDFD-blocker", {aSui, aSuiBdfd, bOff, bOffLowBdfd, bBlocker}},
        {"A-sui-BDFD-B-off-lowBDFD-noBlocker", {aSui, aSuiBdfd, bOff, bOffLowBdfd, bNoBlocker}},
        {"A-sui-BDFD-B-off-noBDFD-highBlocker", {aSui, aSuiBdfd, bOff, bOffNoBdfd, bHighBlocker}},
        {"A-sui-BDFD-B-off-noBDFD-lowBlocker", {aSui, aSuiBdfd, bOff, bOffNoBdfd, bLowBlocker}},
        {"A-sui-BDFD-B-off-noBDFD-noBlocker", {aSui, aSuiBdfd, bOff, bOffNoBdfd, bNoBlocker}},
    };

    // Entries 0-5, for hand 1 suited in the repeated suit. Together they take such a hand against
    // any hand 2, so on a monotone flop no later rule sees it.
    std::vector<CompositeRule> rules{
        {"A-sui-FD-B-sui-FD", {aSui, aSuiFd, bSui, bSuiFd}},
        {"A-sui-FD-B-sui-BDFD", {aSui, aSuiFd, bSui, bSuiBdfd}},
        {"A-sui-FD-B-sui-noBDFD", {aSui, aSuiFd, bSui, bSuiNoBdfd}},
        {"A-sui-FD-B-off-highBDFD", {aSui, aSuiFd, bOff, bOffHighBdfd}},
        {"A-sui-FD-B-off-lowBDFD", {aSui, aSuiFd, bOff, bOffLowBdfd}},
        {"A-sui-FD-B-off-noBDFD", {aSui, aSuiFd, bOff, bOffNoBdfd}},
    };
    // 6 + 10 + 10 + 6 + 4 + 22 = 58. This sets capacity only; the length comes from the inserts.
    rules.reserve(58);
    rules.insert(rules.end(), aBackdoorBlock.begin(), aBackdoorBlock.end());  // 6-15
    // The copy still uses up ten numbers: without it the first A-sui-noBDFD rule would move from
    // 26 to 16.
    rules.insert(rules.end(), aBackdoorBlock.begin(), aBackdoorBlock.end());  // 16-25
    // Entries 26-31. By first match they are reached only when hand 1 is suited in a suit the flop
    // lacks, since the earlier blocks have taken r and s.
    rules.insert(rules.end(),
                 {
                     {"A-sui-noBDFD-B-sui-FD", {aSui, aSuiNoBdfd, bSui, bSuiFd}},
                     {"A-sui-noBDFD-B-sui-BDFD", {aSui, aSuiNoBdfd, bSui, bSuiBdfd}},
                     {"A-sui-noBDFD-B-sui-noBDFD", {aSui, aSuiNoBdfd, bSui, bSuiNoBdfd}},
                     {"A-sui-noBDFD-B-off-highBDFD", {aSui, aSuiNoBdfd, bOff, bOffHighBdfd}},
                     {"A-sui-noBDFD-B-off-lowBDFD", {aSui, aSuiNoBdfd, bOff, bOffLowBdfd}},
                     {"A-sui-noBDFD-B-off-noBDFD", {aSui, aSuiNoBdfd, bOff, bOffNoBdfd}},
                 });
    // 32-35: the off-suit entries with a flush-draw card of hand 2 once more.
    rules.insert(rules.end(), aBackdoorBlock.begin() + 3, aBackdoorBlock.begin() + 7);
    // Entries 36-57, all with hand 1 off-suit, so they overlap with none of the rules before them.
    // AhKd QsJc 9h6d3h has r = h: hand 1's first card is a heart and hand 2 has none, which leads
    // to A-off-B-off-A-highBDFD-B-noBDFD, number 55.
    const std::vector<CompositeRule> tail{
        {"A-off-B-sui-FD-A-noBDFD", {aOff, bSui, bSuiFd, aOffNoBdfd}},
        {"A-off-B-sui-FD-A-highBDFD", {aOff, bSui, bSuiFd, aOffHighBdfd}},
        {"A-off-B-sui-FD-A-lowBDFD", {aOff, bSui, bSuiFd, aOffLowBdfd}},
        {"A-off-B-sui-BDFD-A-highBDFD-blocker", {aOff, bSui, bSuiBdfd, aOffHighBdfd, aBlocker}},
        {"A-off-B-sui-BDFD-A-highBDFD-noBlocker", {aOff, bSui, bSuiBdfd, aOffHighBdfd, aNoBlocker}},
        {"A-off-B-sui-BDFD-A-lowBDFD-blocker", {aOff, bSui, bSuiBdfd, aOffLowBdfd, aBlocker}},
        {"A-off-B-sui-BDFD-A-lowBDFD-noBlocker", {aOff, bSui, bSuiBdfd, aOffLowBdfd, aNoBlocker}},
        {"A-off-B-sui-BDFD-A-noBDFD-highBlocker", {aOff, bSui, bSuiBdfd, aOffNoBdfd, aHighBlocker}},
        {"A-off-B-sui-BDFD-A-noBDFD-lowBlocker", {aOff, bSui, bSuiBdfd, aOffNoBdfd, aLowBlocker}},
        {"A-off-B-sui-BDFD-A-noBDFD-noBlocker", {aOff, bSui, bSuiBdfd, aOffNoBdfd, aNoBlocker}},
        {"A-off-B-sui-noBDFD-A-highBDFD", {aOff, bSui, bSuiNoBdfd, aOffHighBdfd}},
        {"A-off-B-sui-noBDFD-A-lowBDFD", {aOff, bSui, bSuiNoBdfd, aOffLowBdfd}},
        {"A-off-B-sui-noBDFD-A-NoBDFD", {aOff, bSui, bSuiNoBdfd, aOffNoBdfd}},
        {"A-off-B-off-A-highBDFD-B-highBDFD", {aOff, bOff, aOffHighBdfd, bOffHighBdfd}},
        {"A-off-B-off-A-lowBDFD-B-highBDFD", {aOff, bOff, aOffLowBdfd, bOffHighBdfd}},
        {"A-off-B-off-A-noBDFD-B-highBDFD", {aOff, bOff, aOffNoBdfd, bOffHighBdfd}},
        {"A-off-B-off-A-highBDFD-B-lowBDFD", {aOff, bOff, aOffHighBdfd, bOffLowBdfd}},
        {"A-off-B-off-A-lowBDFD-B-lowBDFD", {aOff, bOff, aOffLowBdfd, bOffLowBdfd}},
        {"A-off-B-off-A-noBDFD-B-lowBDFD", {aOff, bOff, aOffNoBdfd, bOffLowBdfd}},
        {"A-off-B-off-A-highBDFD-B-noBDFD", {aOff, bOff, aOffHighBdfd, bOffNoBdfd}},
        {"A-off-B-off-A-lowBDFD-B-noBDFD", {aOff, bOff, aOffLowBdfd, bOffNoBdfd}},
        {"A-off-B-off-A-noBDFD-B-noBDFD", {aOff, bOff, aOffNoBdfd, bOffNoBdfd}},
    };
    rules.insert(rules.end(), tail.begin(), tail.end());
    return rules;
}

}  // namespace backend::intensiveCalculations
