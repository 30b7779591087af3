#pragma once

// The gated engine (tests/support/gatedEngine.h) in the equity table calculation model's
// signature, and small table builders for the equity tables tests.

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "support/gatedEngine.h"
#include "ui/model/equityTables/equityTableCalculationModel.h"

namespace tablesTest {

using Model = ui::EquityTableCalculationModel;
using Tables = Model::EquityTables;

// Tables whose total holds the mark (tells results apart).
inline Tables markedTables(double mark) {
    Tables tables;
    tables.total = mark;
    tables.tables[0].total[0] = mark;
    return tables;
}

// Whether two results hold the same total and the same tables.
inline bool sameTables(const Tables& a, const Tables& b) {
    if (a.total != b.total) return false;
    for (std::size_t player = 0; player < a.tables.size(); ++player) {
        const auto& table = a.tables[player];
        const auto& other = b.tables[player];
        if (table.wins != other.wins || table.ties != other.ties || table.total != other.total) {
            return false;
        }
    }
    return true;
}

struct GatedEngineCall {
    backend::intensiveCalculations::WeightedRanges input;
    std::string board;
    std::string dead;
    int mode = -1;
    std::atomic<bool>* abort = nullptr;
};

class GatedEngine : public testSupport::GatedEngineBase<Tables, GatedEngineCall> {
public:
    Model::Engine engine() {
        return [this](const backend::intensiveCalculations::WeightedRanges& input,
                      const std::string& board, const std::string& dead, int mode,
                      std::atomic<bool>& abort, const Model::InterimCallback& interim) {
            return run(Call{input, board, dead, mode, &abort}, interim);
        };
    }
};

}  // namespace tablesTest

#include <QString>
#include <random>

#include "backend/intensiveCalculations/cards.h"

namespace tablesTest {

constexpr int kHands = 1326;

// Card mask of a card text ("Ah"): bit 13 x suit + rank, suits d, h, s, c, ranks 2 to A.
inline unsigned long long cardOf(QChar rank, QChar suit) {
    const int rankValue = QStringLiteral("23456789TJQKA").indexOf(rank);
    const int suitValue = QStringLiteral("dhsc").indexOf(suit);
    return 1ULL << (13 * suitValue + rankValue);
}

// Hand index of a two-card text ("AhKd"); -1 when there is none.
inline int handIndexOfText(const QString& text) {
    if (text.size() != 4) return -1;
    const unsigned long long cards = cardOf(text[0], text[1]) | cardOf(text[2], text[3]);
    for (int index = 0; index < kHands; ++index) {
        if (backend::intensiveCalculations::convertBinaryHandToBoardType(index) == cards) {
            return index;
        }
    }
    return -1;
}

// Class text of a hand index: higher rank first, "s"/"o" for suited/offsuit, nothing for pairs.
inline QString classTextOf(int handIndex) {
    const unsigned long long cards =
        backend::intensiveCalculations::convertBinaryHandToBoardType(handIndex);
    int ranks[2] = {0, 0}, suits[2] = {0, 0}, n = 0;
    for (int bit = 0; bit < 52 && n < 2; ++bit) {
        if (cards & (1ULL << bit)) {
            suits[n] = bit / 13;
            ranks[n] = bit % 13;
            ++n;
        }
    }
    const QString letters = QStringLiteral("23456789TJQKA");
    const int high = std::max(ranks[0], ranks[1]);
    const int low = std::min(ranks[0], ranks[1]);
    QString text = QString(letters[high]) + letters[low];
    if (high != low) text += suits[0] == suits[1] ? QStringLiteral("s") : QStringLiteral("o");
    return text;
}

// One player's table in which about the given share of the hands took part, with random
// sample weights, equities and tie shares (seeded).
inline backend::intensiveCalculations::EquityTable randomTable(unsigned seed, double share) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    backend::intensiveCalculations::EquityTable table;
    for (std::size_t hand = 0; hand < static_cast<std::size_t>(kHands); ++hand) {
        if (unit(random) >= share) continue;
        const double sample = 0.5 + 1.5 * unit(random);
        const double tie = 0.1 * unit(random);
        const double win = (1.0 - tie) * unit(random);
        table.total[hand] = sample;
        table.ties[hand] = tie * sample;
        table.wins[hand] = win * sample;
    }
    return table;
}

}  // namespace tablesTest
