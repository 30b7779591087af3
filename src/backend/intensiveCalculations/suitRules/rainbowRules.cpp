// The rule list for flops of three different suits.
//
// Predicates read the case string c and M, the suit the flop lacks. Positions 11, 13 and 15 hold
// the suits of the flop's high, middle and low card.

#include "backend/intensiveCalculations/suitRules/compositeRules.h"

namespace backend::intensiveCalculations {

// Sorts two hands on a flop of three suits into classes by suit relations alone; no predicate here
// reads a rank. Each StringRule pairs a condition text over per-suit values with a predicate that
// tests the condition by position in the case string, and each composite rule is a name with the
// parts that must all hold. In the names A is hand 1, with its suits at positions 1 and 3, and B
// is hand 2, with its suits at 6 and 8. checkStringRuleSystem evaluates the predicates and never
// reads the texts, so the two have to be kept in step by hand.
std::vector<CompositeRule> getRainbowStringCompositeRules() {
    using C = const std::string&;

    // Counting the suits hand 1 holds gives 1 when its cards share a suit and 2 when they differ,
    // which is what comparing positions 1 and 3 decides.
    const StringRule aSui{"!!h1D + !!h1H + !!h1S + !!h1C == 1",
                          [](C c, char, char, char) { return c[1] == c[3]; }};
    // The flop shows three of the four suits, so a suit other than the missing one is on it
    // exactly once. Position 1 alone is enough because the rules that use this part also contain
    // aSui. Example: AhKh on 9d6h3s lacks clubs, h differs from c, and two more hearts make a
    // flush (2 + 1 + 2 = 5).
    const StringRule aBdfd{
        "(h1D && boardD) || (h1H && boardH) || (h1S && boardS) || (h1C && boardC)",
        [](C c, char m, char, char) { return c[1] != m; }};
    const StringRule bOff{"!!h2D + !!h2H + !!h2S + !!h2C == 2",
                          [](C c, char, char, char) { return c[6] != c[8]; }};
    // Comparing with position 1 covers both cards of hand 1 only next to aSui. With no card of A's
    // suit in hand 2, A has 13 - 2 - 1 = 10 cards of it left to draw, hence 45 turn and river
    // pairs that complete the flush.
    const StringRule bNoSuitOfA{
        "!((!!h1D & !!h2D) || (!!h1H & !!h2H) || (!!h1S & !!h2S) || (!!h1C & !!h2C))",
        [](C c, char, char, char) { return c[6] != c[1] && c[8] != c[1]; }};
    // One card of A's suit in hand 2 leaves 9 to draw and 36 pairs instead of 45. Higher and lower
    // card are kept apart because they take different ranks out of that suit. Next to bSuited,
    // position 6 stands for both cards, and the part then means that the two hands share one suit.
    const StringRule bHigherSuitOfA{
        "(!!h1D & !!(h2D & h2High)) || (!!h1H & !!(h2H & h2High)) || (!!h1S & !!(h2S & h2High))  "
        "|| (!!h1C & !!(h2C & h2High))",
        [](C c, char, char, char) { return c[6] == c[1]; }};
    // Cannot hold together with bHigherSuitOfA once bOff is in the rule, since positions 6 and 8
    // then differ and only one of them can equal A's suit.
    const StringRule bLowerSuitOfA{
        "(!!h1D & !!(h2D & h2Low)) || (!!h1H & !!(h2H & h2Low)) || (!!h1S & !!(h2S & h2Low)) || "
        "(!!h1C & !!(h2C & h2Low))",
        [](C c, char, char, char) { return c[8] == c[1]; }};
    const StringRule bSuited{" !!h2D + !!h2H + !!h2S + !!h2C == 1 ",
                             [](C c, char, char, char) { return c[6] == c[8]; }};
    // Reads position 6 for both cards, so it relies on bSuited in the same rule. Hand 2 then has
    // no flush to draw to: 2 cards plus turn and river make 4.
    const StringRule bNoBoardSuit{
        "!(boardD && h2D) && !(boardH && h2H) && !(boardS && h2S) && !(boardC && h2C)",
        [](C c, char m, char, char) { return c[6] == m; }};
    // Which flop card carries the suit decides which rank of it is no longer in the deck, so high,
    // middle and low are separate classes. At most one of the three parts can hold, because the
    // flop's suits all differ.
    const StringRule bHighBoardSuit{
        "(h2D && (boardDHigh)) || (h2H && (boardHHigh)) || (h2S && (boardSHigh)) || (h2C && "
        "(boardCHigh))",
        [](C c, char, char, char) { return c[6] == c[11]; }};
    const StringRule bMidBoardSuit{
        "(h2D && (boardDMid)) || (h2H && (boardHMid)) || (h2S && (boardSMid)) || (h2C && "
        "(boardCMid))",
        [](C c, char, char, char) { return c[6] == c[13]; }};
    const StringRule bLowBoardSuit{
        "(h2D && (boardDLow)) || (h2H && (boardHLow)) || (h2S && (boardSLow)) || (h2C && "
        "(boardCLow))",
        [](C c, char, char, char) { return c[6] == c[15]; }};
    // Without a flop card of its suit, a suited hand 1 reaches at most four cards of that suit by
    // the river, so the rules with this part do not ask which suits an offsuit hand 2 holds.
    const StringRule aNoBdfd{
        "!(h1D && boardD) && !(h1H && boardH) && !(h1S && boardS) && !(h1C && boardC)",
        [](C c, char m, char, char) { return c[1] == m; }};
    const StringRule bBdfd{
        "(h2D && boardD) || (h2H && boardH) || (h2S && boardS) || (h2C && boardC)",
        [](C c, char m, char, char) { return c[6] != m; }};
    const StringRule aLowBoardSuit{
        "(h1D && (boardDLow)) || (h1H && (boardHLow)) || (h1S && (boardSLow)) || (h1C && "
        "(boardCLow))",
        [](C c, char, char, char) { return c[1] == c[15]; }};
    const StringRule aMidBoardSuit{
        "(h1D && (boardDMid)) || (h1H && (boardHMid)) || (h1S && (boardSMid)) || (h1C && "
        "(boardCMid))",
        [](C c, char, char, char) { return c[1] == c[13]; }};
    const StringRule aHighBoardSuit{
        "(h1D && (boardDHigh)) || (h1H && (boardHHigh)) || (h1S && (boardSHigh)) || (h1C && "
        "(boardCHigh))",
        [](C c, char, char, char) { return c[1] == c[11]; }};
    const StringRule aOff{"!!h1D + !!h1H + !!h1S + !!h1C == 2",
                          [](C c, char, char, char) { return c[1] != c[3]; }};
    // The mirror of bNoSuitOfA: position 6 stands for both cards of hand 2, which is why the rules
    // using this part and the two below it also contain bSuited.
    const StringRule aNoSuitOfB{"!((h1D && h2D) || (h1H && h2H) || (h1S && h2S) || (h1C && h2C))",
                                [](C c, char, char, char) { return c[1] != c[6] && c[3] != c[6]; }};
    const StringRule aHigherSuitOfB{
        "(h2D && (h1D & h1High)) || (h2H && (h1H & h1High)) || (h2S && (h1S & h1High)) || (h2C "
        "&& (h1C & h1High))",
        [](C c, char, char, char) { return c[1] == c[6]; }};
    const StringRule aLowerSuitOfB{
        "(h2D && (h1D & h1Low)) || (h2H && (h1H & h1Low)) || (h2S && (h1S & h1Low)) || (h2C && "
        "(h1C & h1Low))",
        [](C c, char, char, char) { return c[3] == c[6]; }};
    // The same test as bNoBoardSuit, used where hand 1 is offsuit.
    const StringRule bNoBdfd{
        "!(h2D && boardD) && !(h2H && boardH) && !(h2S && boardS) && !(h2C && boardC)",
        [](C c, char m, char, char) { return c[6] == m; }};

    // On a rainbow flop exactly one rule holds for a case: the list splits by suited or offsuit,
    // then by backdoor flush draw, then by board position and shared suit. A new split has to
    // replace the rule it refines, or cases fall into two classes. Two offsuit hands need no
    // further split, because one hand card, one flop card, turn and river give only four of a
    // suit.
    return {
        {"A-sui-BDFD-B-off-noSuitOfA-BDFDlowestBoardSuit",
         {aSui, aBdfd, bOff, bNoSuitOfA, aLowBoardSuit}},
        {"A-sui-BDFD-B-off-noSuitOfA-BDFDmidBoardSuit",
         {aSui, aBdfd, bOff, bNoSuitOfA, aMidBoardSuit}},
        {"A-sui-BDFD-B-off-noSuitOfA-BDFDhighBoardSuit",
         {aSui, aBdfd, bOff, bNoSuitOfA, aHighBoardSuit}},
        {"A-sui-BDFD-B-off-higherSuitOfA-A-BDFDlowBoardSuit",
         {aSui, aBdfd, bOff, bHigherSuitOfA, aLowBoardSuit}},
        {"A-sui-BDFD-B-off-higherSuitOfA-A-BDFDmidBoardSuit",
         {aSui, aBdfd, bOff, bHigherSuitOfA, aMidBoardSuit}},
        {"A-sui-BDFD-B-off-higherSuitOfA-A-BDFDhighBoardSuit",
         {aSui, aBdfd, bOff, bHigherSuitOfA, aHighBoardSuit}},
        {"A-sui-BDFD-B-off-lowerSuitOfA-A-BDFDlowBoardSuit",
         {aSui, aBdfd, bOff, bLowerSuitOfA, aLowBoardSuit}},
        {"A-sui-BDFD-B-off-lowerSuitOfA-A-BDFDmidBoardSuit",
         {aSui, aBdfd, bOff, bLowerSuitOfA, aMidBoardSuit}},
        {"A-sui-BDFD-B-off-lowerSuitOfA-A-BDFDhighBoardSuit",
         {aSui, aBdfd, bOff, bLowerSuitOfA, aHighBoardSuit}},
        {"A-sui-BDFD-B-sui-A-BDFDlowBoardSuit-B-noBoardSuit",
         {aSui, aBdfd, bSuited, aLowBoardSuit, bNoBoardSuit}},
        {"A-sui-BDFD-B-sui-A-BDFDmidBoardSuit-B-noBoardSuit",
         {aSui, aBdfd, bSuited, aMidBoardSuit, bNoBoardSuit}},
        {"A-sui-BDFD-B-sui-A-BDFDhighBoardSuit-B-noBoardSuit",
         {aSui, aBdfd, bSuited, aHighBoardSuit, bNoBoardSuit}},
        {"A-sui-BDFD-B-sui-A-BDFDlowBoardSuit-B-highBoardSuit",
         {aSui, aBdfd, bSuited, aLowBoardSuit, bHighBoardSuit}},
        {"A-sui-BDFD-B-sui-A-BDFDmidBoardSuit-B-highBoardSuit",
         {aSui, aBdfd, bSuited, aMidBoardSuit, bHighBoardSuit}},
        {"A-sui-BDFD-B-sui-A-BDFDhighBoardSuit-B-highBoardSuit",
         {aSui, aBdfd, bSuited, aHighBoardSuit, bHighBoardSuit}},
        {"A-sui-BDFD-B-sui-A-BDFDlowBoardSuit-B-midBoardSuit",
         {aSui, aBdfd, bSuited, aLowBoardSuit, bMidBoardSuit}},
        {"A-sui-BDFD-B-sui-A-BDFDmidBoardSuit-B-midBoardSuit",
         {aSui, aBdfd, bSuited, aMidBoardSuit, bMidBoardSuit}},
        {"A-sui-BDFD-B-sui-A-BDFDhighBoardSuit-B-midBoardSuit",
         {aSui, aBdfd, bSuited, aHighBoardSuit, bMidBoardSuit}},
        {"A-sui-BDFD-B-sui-A-BDFDlowBoardSuit-B-lowBoardSuit",
         {aSui, aBdfd, bSuited, aLowBoardSuit, bLowBoardSuit}},
        {"A-sui-BDFD-B-sui-A-BDFDmidBoardSuit-B-lowBoardSuit",
         {aSui, aBdfd, bSuited, aMidBoardSuit, bLowBoardSuit}},
        {"A-sui-BDFD-B-sui-A-BDFDhighBoardSuit-B-lowBoardSuit",
         {aSui, aBdfd, bSuited, aHighBoardSuit, bLowBoardSuit}},
        {"A-sui-NOBDFD-B-off", {aSui, aNoBdfd, bOff}},
        {"A-sui-NOBDFD-B-sui-BDFD-BDFDlowBoardSuit",
         {aSui, aNoBdfd, bSuited, bBdfd, bLowBoardSuit}},
        {"A-sui-NOBDFD-B-sui-BDFD-BDFDmidBoardSuit",
         {aSui, aNoBdfd, bSuited, bBdfd, bMidBoardSuit}},
        {"A-sui-NOBDFD-B-sui-BDFD-BDFDhighBoardSuit",
         {aSui, aNoBdfd, bSuited, bBdfd, bHighBoardSuit}},
        {"A-sui-NOBDFD-B-sui-sameAsASuit", {aSui, aNoBdfd, bSuited, bHigherSuitOfA}},
        {"A-off-B-sui-BDFD-BDFDlowBoardSuit-noSuitOfB-A-noSuitOfB",
         {aOff, bSuited, bBdfd, bLowBoardSuit, aNoSuitOfB}},
        {"A-off-B-sui-BDFD-BDFDmidBoardSuit-noSuitOfB-A-noSuitOfB",
         {aOff, bSuited, bBdfd, bMidBoardSuit, aNoSuitOfB}},
        {"A-off-B-sui-BDFD-BDFDhighBoardSuit-noSuitOfB-A-noSuitOfB",
         {aOff, bSuited, bBdfd, bHighBoardSuit, aNoSuitOfB}},
        {"A-off-B-sui-BDFD-BDFDlowBoardSuit-A-higherSuitOfB",
         {aOff, bSuited, bBdfd, bLowBoardSuit, aHigherSuitOfB}},
        {"A-off-B-sui-BDFD-BDFDlowBoardSuit-A-lowerSuitOfB",
         {aOff, bSuited, bBdfd, bLowBoardSuit, aLowerSuitOfB}},
        {"A-off-B-sui-BDFD-BDFDmidBoardSuit-A-higherSuitOfB",
         {aOff, bSuited, bBdfd, bMidBoardSuit, aHigherSuitOfB}},
        {"A-off-B-sui-BDFD-BDFDmidBoardSuit-A-lowerSuitOfB",
         {aOff, bSuited, bBdfd, bMidBoardSuit, aLowerSuitOfB}},
        {"A-off-B-sui-BDFD-BDFDhighBoardSuit-A-higherSuitOfB",
         {aOff, bSuited, bBdfd, bHighBoardSuit, aHigherSuitOfB}},
        {"A-off-B-sui-BDFD-BDFDhighBoardSuit-A-lowerSuitOfB",
         {aOff, bSuited, bBdfd, bHighBoardSuit, aLowerSuitOfB}},
        {"A-off-B-sui-noBDFD", {aOff, bSuited, bNoBdfd}},
        {"A-off-B-off", {aOff, bOff}},
    };
}

}  // namespace backend::intensiveCalculations
