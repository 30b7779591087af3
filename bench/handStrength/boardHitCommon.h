/*
 * Builds the fixed arguments that the board-hit evaluations are called with: one weighted range
 * per player, the list of hand categories to count and the groups of categories to sum. Each
 * function returns a fresh value and keeps no state, so they can be called in any order and
 * repeatedly inside a timed loop. The six-player set goes through the same text conversion as the
 * ranges that callers write themselves. The functions are inline because several programs' sources
 * include this header, and its using-directive makes the evaluation's names visible to whoever
 * opens this namespace.
 */
#pragma once

// Inputs shared by the hand-strength benchmarks: full ranges and a category list shaped like the
// board-hit view's standard tree.

#include <string>
#include <vector>

#include "backend/intensiveCalculations/handStrength/boardHitEvaluation.h"
#include "support/benchSupport.h"

namespace handStrengthBench {

using namespace backend::intensiveCalculations;
namespace hf = backend::intensiveCalculations::handStrengthFlags;

using benchSupport::allClasses;

// Adds one player per text, in the order given, so a text's position is the player's index. Each
// player gets a single entry of weight 1000, which leaves all players equally weighted; two texts
// give two players with one entry each, and an empty list gives no players.
inline WeightedRanges rangesOf(const std::vector<std::string>& texts) {
    WeightedRanges r;
    for (const auto& t : texts) r.push_back({{1000.0, t}});
    return r;
}

// About fifty categories: made hands with their details, draws and combinations.
inline MultiPlayerDetailHandEvaluations standardCategories() {
    // A key is a pair of flag masks, and both halves tell keys apart: FlushDraw stands here alone,
    // with DrawToNutFlush joined into the first mask, and with DrawToNutFlush in the second.
    // Entries overlap on purpose of detail, as Flush is listed both plain and combined with Rank1,
    // so the categories are not a partition of the hands.
    const std::vector<HandStrengthKey> keys = {{hf::StraightFlush, 0},
                                               {hf::FourOfAKind, 0},
                                               {hf::FullHouse, 0},
                                               {hf::Flush, 0},
                                               {hf::Flush | hf::Rank1, 0},
                                               {hf::Flush | hf::Rank2, 0},
                                               {hf::Flush | hf::Rank3, 0},
                                               {hf::Flush | hf::OnBoard, 0},
                                               {hf::Straight, 0},
                                               {hf::ThreeOfAKind, 0},
                                               {0x10020, 0},
                                               {0x20020, 0},
                                               {0x60020, 0},
                                               {0x20020, 0x1C0000},
                                               {hf::TwoPair, 0},
                                               {0x10240, 0},
                                               {0x10440, 0},
                                               {0x10840, 0},
                                               {0x20040, 0},
                                               {0x400040, 0},
                                               {0x408040, 0},
                                               {0xC00040, 0},
                                               {0x1400040, 0},
                                               {0x4040, 0},
                                               {hf::Pair, 0},
                                               {0x8080, 0},
                                               {0x280, 0},
                                               {0x40280, 0},
                                               {0x80280, 0},
                                               {0x100280, 0},
                                               {0x280, 0x1C0000},
                                               {0x480, 0},
                                               {0x880, 0},
                                               {0x8000000000080, 0},
                                               {0x10000000000080, 0},
                                               {0x20000000000080, 0},
                                               {0x80, 0x3800000000CE00},
                                               {0x4080, 0},
                                               {hf::Highcard, 0},
                                               {0x400000000100, 0},
                                               {0x2400000000100, 0},
                                               {0x800000000100, 0},
                                               {hf::FlushDraw, 0},
                                               {hf::FlushDraw | hf::DrawToNutFlush, 0},
                                               {hf::FlushDraw, hf::DrawToNutFlush},
                                               {hf::OESD, 0},
                                               {hf::GutshotDraw, 0},
                                               {hf::OESD | hf::FlushDraw, 0},
                                               {hf::BackdoorFlushDraw, 0},
                                               {hf::BackdoorStraightDraw, 0},
                                               {hf::Pair | hf::FlushDraw, 0}};
    // Makes one evaluation per key in list order, so index 0 belongs to StraightFlush and the 51
    // keys give 51 evaluations.
    MultiPlayerDetailHandEvaluations c;
    for (const auto& k : keys) c.evaluations.emplace_back(k);
    return c;
}

// Every key used in these groups also stands in standardCategories with the same two masks; keep
// both lists in step when changing a key.
inline std::vector<BoardHitCustomSum> standardGroups() {
    std::vector<BoardHitCustomSum> groups;
    // The vector type is spelled out because emplace_back cannot deduce a type from a bare braced
    // list.
    groups.emplace_back(std::vector<HandStrengthKey>{
        {hf::TwoPair, 0}, {hf::ThreeOfAKind, 0}, {hf::Straight, 0}, {hf::Flush, 0}});
    groups.emplace_back(std::vector<HandStrengthKey>{{0x280, 0}, {0x8080, 0}});
    groups.emplace_back(std::vector<HandStrengthKey>{{hf::FlushDraw, 0}, {hf::OESD, 0}});
    // A group without keys, so the runs also cover an empty sum.
    groups.emplace_back(std::vector<HandStrengthKey>{});
    return groups;
}

// Six players for the sampling benchmarks.
inline WeightedRanges sixPlayers() {
    // The first and last players hold all classes, so their ranges overlap everyone else's. The
    // four between them share no class with each other, yet can still compete for a card: AKs and
    // A5s may both need the same ace.
    return rangesOf({allClasses(), "AA,KK,QQ,JJ,TT,99,AKs,AQs,AJs,KQs,AKo,AQo",
                     "T9s,98s,87s,76s,65s,JTs,QJs,KJs", "KQo,QJo,JTo,KJo,QTo",
                     "A5s,A4s,A3s,A2s,K9s,Q9s,J9s", allClasses()});
}

}  // namespace handStrengthBench
