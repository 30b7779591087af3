#pragma once

// The EV/FE lines of the previous generation's analysis files: per scenario, betting lines of a
// heads-up pot on one street, each with variants; a variant is the first action (check or bet) of
// the player it is for, followed by the opponent's reactions, each with its own sub-range, size,
// equities and expected values as the previous generation computed them. P1 and P2 are the two
// players of that heads-up analysis. Plain values; every field starts at zero, false, empty, check,
// preflop or "xf" unless a constructor says otherwise. No Qt.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

enum class ActionSequence : int { xf = 0, xc = 1, xr = 2, bf = 3, bc = 4, bs = 5 };

class LineAction {
public:
    // x check, b bet, c call, f fold, r raise, s shove (all-in).
    enum class Action : int {
        x = 0,
        b = 1,
        c = 2,
        f = 3,
        xx = 4,
        xbf = 5,
        xbc = 6,
        xbrf = 7,
        xbrc = 8,
        rf = 9,
        rc = 10,
        rsf = 11,
        rsc = 12,
    };

    LineAction() = default;
    // Note the order of the texts: verb, addition, range.
    LineAction(bool firstToAct, bool player1FirstToAct, std::string verb, Action action,
               std::string addition, std::string range, bool needsOwnSize);

    bool IsPlayer1FirstToAct() const { return player1FirstToAct; }
    void SetPlayer1FirstToAct(bool flag) { player1FirstToAct = flag; }
    // The smaller of rakeCap and amount x rakeRate.
    float calculateRake(float amount) const;
    void writeRakeLines(float amount, std::stringstream& stream) const;

    bool firstToAct = false;
    bool player1FirstToAct = false;
    bool needsOwnSize = false;
    std::string verb;
    Action action = Action::x;
    // The acting player's sub-range in user range text.
    std::string range;
    float rangePercentage = 0.0f;
    float parentRangePercentage = 0.0f;
    std::uint32_t rangeCombinations = 0;
    // The amount bet or raised to.
    float size = 0.0f;
    std::string addition;
    float equityP1 = 0.0f;
    float equityP2 = 0.0f;
    float EV_P1 = 0.0f;
    float EV_P2 = 0.0f;
    float rakeRate = 0.0f;
    float rakeCap = 0.0f;
    float deadmoney = 0.0f;
    float previousMoney = 0.0f;
    float player1sEffectiveStackSizeBeforeAction = 0.0f;
    float player2sEffectiveStackSizeBeforeAction = 0.0f;
    float player1sLastInvestmentBeforeAction = 0.0f;
    float player2sLastInvestmentBeforeAction = 0.0f;
    std::string reservedText;
};

class LineVariant {
public:
    LineVariant() = default;
    // Both effective stacks 100, the other figures 0.
    LineVariant(std::string name, ActionSequence actionSequence, std::string forPlayer);

    ActionSequence GetActionSequence() const { return actionSequence; }
    // Inverts player1FirstToAct of every action.
    void SwapPlayers();
    void SetParentRange(bool first, const std::string& text);
    // Recomputes EV_P1, EV_P2, FE_P1, FE_P2 and evStructure from the first four reactions (their
    // combination counts weigh their EVs); a reaction the variant lacks counts 0 combinations.
    // The text has no effect.
    void Calculate(const std::string& text);
    // Appends "share [Ratio ReactionN] * EV [EV ReactionN]" for each reaction with a finite,
    // non-zero share, joined by " + ", then " = " (when a term was written), the total and
    // "<br/><br/>".
    static void writeEV_Structure(std::stringstream& stream, float total, float share1, float ev1,
                                  float share2, float ev2, float share3, float ev3, float share4,
                                  float ev4);

    // "Player1" is P1, any other text P2.
    std::string forPlayer;
    std::string name;
    float deadmoney = 0.0f;
    float player1sEffectiveStackSize = 0.0f;
    float player2sEffectiveStackSize = 0.0f;
    float player1sLastInvestment = 0.0f;
    float player2sLastInvestment = 0.0f;
    float FE_P1 = 0.0f;
    float FE_P2 = 0.0f;
    float EV_P1 = 0.0f;
    float EV_P2 = 0.0f;
    std::string firstParentRange;
    std::string secondParentRange;
    std::string evStructure;
    // Action 0 is the first action of the player the variant is for, the others the reactions.
    std::vector<LineAction> actions;
    ActionSequence actionSequence = ActionSequence::xf;
};

class Line {
public:
    enum class Street : int { Preflop = 0, Flop = 1, Turn = 2, River = 3 };

    Line() = default;
    // The variants are moved out of the vector (which keeps moved-from elements); null: none.
    Line(std::string name, Street street, ActionSequence actionSequence,
         std::vector<LineVariant>* variants);

    // Erases the first variant with the name and forPlayer text; nothing when none matches.
    void DeleteVariant(const std::string& name, const std::string& forPlayer);

    std::string name;
    Street street = Street::Preflop;
    std::vector<LineVariant> variants;
    ActionSequence actionSequence = ActionSequence::xf;
};

// The texts of the tables above. Each failure is std::runtime_error: "Unknown Street: " and the
// text, "Unknown Street " and the value, "Unknown Action " and the text, "Unknown Action w/number:
// " and the value.
Line::Street getStreetByString(const std::string& text);
std::string getStreetStringByEnum(Line::Street street);
// Only the first two characters count; anything unknown (or shorter) is xf.
ActionSequence getActionSequenceByString(const std::string& text);
// The empty text for a value outside the table.
std::string getActionSequenceStringByEnum(ActionSequence sequence);
// Also "xbr" (as xbrf) and "rs" (as rsc).
LineAction::Action GetActionFromString(const std::string& text);
std::string GetActionStringFromEnum(LineAction::Action action);

void makeZeroIfNotFinite(float& value);
