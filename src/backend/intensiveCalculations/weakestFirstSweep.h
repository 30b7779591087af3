#pragma once

// The weakest-first sweep of exact heads-up counting, shared by the heads-up roads of the flop
// equity, the equity views and the board hits.
//
// On one completion of the board every hand (slot) that shares no card with it is evaluated once
// and the hands are ordered from the weakest up. Walking them level by level (equal strengths),
// running sums of the weights below, kept in total and per card, give for every hand the weight
// of the hands strictly below it and up to its level that share no card with it: the sum less
// the per-card sums of its two cards, with its own hand (taken off twice) added back once. Each
// slot carries one weight per column (for instance one column per player, or per weight group of
// the opponent); the caller reads the figures of the columns it needs. A column count known at
// compile time (FixedColumns) lets the compiler unroll the per-column work of the hot loop.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/evaluator.h"

namespace backend::intensiveCalculations::detail {

template <typename Weight, std::size_t FixedColumns = 0>
class WeakestFirstSweep {
public:
    // Slots are numbered below 2048: at most the 1326 distinct hands.
    static constexpr unsigned kSlotBits = 11;
    static constexpr std::uint64_t kSlotMask = (std::uint64_t{1} << kSlotBits) - 1;

    // Adds a two-card hand; returns its slot number.
    std::size_t addSlot(CardMask hand) {
        masks_.push_back(hand);
        packed_.push_back(packCards(hand));
        first_.push_back(__builtin_ctzll(hand));
        second_.push_back(63 - __builtin_clzll(hand));
        order_.reserve(masks_.size());
        return masks_.size() - 1;
    }
    std::size_t slots() const { return masks_.size(); }
    CardMask mask(std::size_t slot) const { return masks_[slot]; }
    int firstCard(std::size_t slot) const { return first_[slot]; }
    int secondCard(std::size_t slot) const { return second_[slot]; }

    // Evaluates every slot that shares no card with the completion (five cards given with their
    // packed form) and orders them from the weakest up.
    void rank(CardMask completion, std::uint64_t packedCompletion) {
        order_.clear();
        for (std::size_t s = 0; s < masks_.size(); ++s) {
            if (masks_[s] & completion) continue;
            const std::uint32_t strength = evaluateSevenPackedCompressed(
                completion | masks_[s], packedCompletion + packed_[s]);
            order_.push_back(static_cast<std::uint64_t>(strength) << kSlotBits | s);
        }
        std::sort(order_.begin(), order_.end());
    }
    // The ranked slots of the last rank(): strength << kSlotBits | slot, weakest first.
    const std::vector<std::uint64_t>& order() const { return order_; }
    static std::size_t slotOf(std::uint64_t entry) {
        return static_cast<std::size_t>(entry & kSlotMask);
    }

    // Walks the ranked slots level by level with `columns` weights per slot, weightOf(slot,
    // column). For every slot with wanted(slot), once its level has joined the sums, calls
    // onHand(slot, below, upTo): below(column) is the column's weight of the slots strictly
    // weaker that share no card with it, upTo(column) the same up to and including its level
    // (the slot's own hand shares its cards and is not counted).
    template <typename WeightOf, typename Wanted, typename OnHand>
    void sweep(std::size_t runtimeColumns, WeightOf&& weightOf, Wanted&& wanted, OnHand&& onHand) {
        const std::size_t columns = FixedColumns != 0 ? FixedColumns : runtimeColumns;
        columns_ = columns;
        below_.assign(columns, Weight{});
        belowCard_.assign(kNumberOfCards * columns, Weight{});
        if (lower_.size() < masks_.size() * columns) lower_.resize(masks_.size() * columns);
        const std::size_t size = order_.size();
        std::size_t start = 0;
        while (start < size) {
            std::size_t end = start + 1;
            while (end < size && (order_[end] >> kSlotBits) == (order_[start] >> kSlotBits)) ++end;
            // Strictly below: the sums before the level joins.
            for (std::size_t k = start; k < end; ++k) {
                const std::size_t s = slotOf(order_[k]);
                if (!wanted(s)) continue;
                for (std::size_t c = 0; c < columns; ++c) lower_[s * columns + c] = disjoint(s, c);
            }
            for (std::size_t k = start; k < end; ++k) {
                const std::size_t s = slotOf(order_[k]);
                for (std::size_t c = 0; c < columns; ++c) {
                    const Weight w = weightOf(s, c);
                    below_[c] += w;
                    belowCard_[first_[s] * columns + c] += w;
                    belowCard_[second_[s] * columns + c] += w;
                }
            }
            for (std::size_t k = start; k < end; ++k) {
                const std::size_t s = slotOf(order_[k]);
                if (!wanted(s)) continue;
                const auto below = [&](std::size_t c) { return lower_[s * columns + c]; };
                const auto upTo = [&](std::size_t c) { return disjoint(s, c) + weightOf(s, c); };
                onHand(s, below, upTo);
            }
            start = end;
        }
    }

    // After sweep: the column's weight of every ranked slot that shares no card with the slot;
    // own is the slot's own weight in the column (taken off twice by the per-card sums).
    Weight disjointFromAll(std::size_t slot, std::size_t column, Weight own) const {
        return disjoint(slot, column) + own;
    }

private:
    Weight disjoint(std::size_t s, std::size_t c) const {
        const std::size_t columns = FixedColumns != 0 ? FixedColumns : columns_;
        return below_[c] - belowCard_[first_[s] * columns + c] -
               belowCard_[second_[s] * columns + c];
    }

    std::vector<CardMask> masks_;
    std::vector<std::uint64_t> packed_;
    std::vector<int> first_, second_;
    std::vector<std::uint64_t> order_;
    std::size_t columns_ = 0;
    std::vector<Weight> below_, belowCard_, lower_;
};

}  // namespace backend::intensiveCalculations::detail
