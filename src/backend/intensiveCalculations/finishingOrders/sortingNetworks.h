#pragma once

// Fixed, fully unrolled sorting networks for 2 to 10 elements.
//
// The finishing-order code sorts at most ten players per sample, many millions of times, so it
// uses one comparator network per size instead of a general sort. Each network is a list of
// compare-exchange steps (i, j) with i < j; after step (i, j) the element at place i is not after
// the element at place j. Networks of minimal size are used (1, 3, 5, 9, 12, 16, 19, 25, 29
// comparators).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

namespace backend::intensiveCalculations::finishingOrders {

inline constexpr int MAX_NETWORK_SIZE = 10;

struct Comparator {
    std::uint8_t first;
    std::uint8_t second;
};

// One line per layer of independent comparators.
// clang-format off
template <int N>
struct SortingNetwork;

template <>
struct SortingNetwork<2> {
    static constexpr std::array<Comparator, 1> comparators{{
        {0, 1}
    }};
};

template <>
struct SortingNetwork<3> {
    static constexpr std::array<Comparator, 3> comparators{{
        {0, 2},
        {0, 1},
        {1, 2}
    }};
};

template <>
struct SortingNetwork<4> {
    static constexpr std::array<Comparator, 5> comparators{{
        {0, 2}, {1, 3},
        {0, 1}, {2, 3},
        {1, 2}
    }};
};

template <>
struct SortingNetwork<5> {
    static constexpr std::array<Comparator, 9> comparators{{
        {0, 3}, {1, 4},
        {0, 2}, {1, 3},
        {0, 1}, {2, 4},
        {1, 2}, {3, 4},
        {2, 3}
    }};
};

template <>
struct SortingNetwork<6> {
    static constexpr std::array<Comparator, 12> comparators{{
        {0, 5}, {1, 3}, {2, 4},
        {1, 2}, {3, 4},
        {0, 3}, {2, 5},
        {0, 1}, {2, 3}, {4, 5},
        {1, 2}, {3, 4}
    }};
};

template <>
struct SortingNetwork<7> {
    static constexpr std::array<Comparator, 16> comparators{{
        {0, 6}, {2, 3}, {4, 5},
        {0, 2}, {1, 4}, {3, 6},
        {0, 1}, {2, 5}, {3, 4},
        {1, 2}, {4, 6},
        {2, 3}, {4, 5},
        {1, 2}, {3, 4}, {5, 6}
    }};
};

template <>
struct SortingNetwork<8> {
    static constexpr std::array<Comparator, 19> comparators{{
        {0, 2}, {1, 3}, {4, 6}, {5, 7},
        {0, 4}, {1, 5}, {2, 6}, {3, 7},
        {0, 1}, {2, 3}, {4, 5}, {6, 7},
        {2, 4}, {3, 5},
        {1, 4}, {3, 6},
        {1, 2}, {3, 4}, {5, 6}
    }};
};

template <>
struct SortingNetwork<9> {
    static constexpr std::array<Comparator, 25> comparators{{
        {0, 3}, {1, 7}, {2, 5}, {4, 8},
        {0, 7}, {2, 4}, {3, 8}, {5, 6},
        {0, 2}, {1, 3}, {4, 5}, {7, 8},
        {1, 4}, {3, 6}, {5, 7},
        {0, 1}, {2, 4}, {3, 5}, {6, 8},
        {2, 3}, {4, 5}, {6, 7},
        {1, 2}, {3, 4}, {5, 6}
    }};
};

template <>
struct SortingNetwork<10> {
    static constexpr std::array<Comparator, 29> comparators{{
        {0, 8}, {1, 9}, {2, 7}, {3, 5}, {4, 6},
        {0, 2}, {1, 4}, {5, 8}, {7, 9},
        {0, 3}, {2, 4}, {5, 7}, {6, 9},
        {0, 1}, {3, 6}, {8, 9},
        {1, 5}, {2, 3}, {4, 8}, {6, 7},
        {1, 2}, {3, 5}, {4, 6}, {7, 8},
        {2, 3}, {4, 5}, {6, 7},
        {3, 4}, {5, 6}
    }};
};

// clang-format on

namespace detail {

// Compare-exchange: afterwards values[J] is not before values[I]. Plain integer orders become
// min and max. For other orders on integers (positions ordered by a key) the exchange uses a
// mask, because the compiler turns the conditional into a branch that random inputs mispredict
// about half of the time.
template <int I, int J, typename T, typename Before>
inline void compareExchange(T* values, const Before& before) {
    const T a = values[I];
    const T b = values[J];
    if constexpr (std::is_same_v<Before, std::less<T>>) {
        values[I] = std::min(a, b);
        values[J] = std::max(a, b);
    } else if constexpr (std::is_same_v<Before, std::greater<T>>) {
        values[I] = std::max(a, b);
        values[J] = std::min(a, b);
    } else if constexpr (std::is_integral_v<T>) {
        using Bits = std::make_unsigned_t<T>;
        const Bits mask = static_cast<Bits>(0) - static_cast<Bits>(before(b, a));
        const Bits difference = (static_cast<Bits>(a) ^ static_cast<Bits>(b)) & mask;
        values[I] = static_cast<T>(static_cast<Bits>(a) ^ difference);
        values[J] = static_cast<T>(static_cast<Bits>(b) ^ difference);
    } else {
        const bool exchange = before(b, a);
        values[I] = exchange ? b : a;
        values[J] = exchange ? a : b;
    }
}

template <int N, typename T, typename Before, std::size_t... Steps>
inline void applyNetwork(T* values, const Before& before, std::index_sequence<Steps...>) {
    (compareExchange<SortingNetwork<N>::comparators[Steps].first,
                     SortingNetwork<N>::comparators[Steps].second>(values, before),
     ...);
}

}  // namespace detail

// Sorts values[0..N) so that before(values[j], values[i]) is false for every i < j.
template <int N, typename T, typename Before>
inline void sortWithNetwork(T* values, const Before& before) {
    detail::applyNetwork<N>(values, before,
                            std::make_index_sequence<SortingNetwork<N>::comparators.size()>{});
}

// Sorts values[0..n) for n from 0 to 10 with the network of that size. Returns false, leaving
// the values untouched, for any other n.
template <typename T, typename Before>
inline bool sortSmall(T* values, int n, const Before& before) {
    switch (n) {
        case 0:
        case 1:
            return true;
        case 2:
            sortWithNetwork<2>(values, before);
            return true;
        case 3:
            sortWithNetwork<3>(values, before);
            return true;
        case 4:
            sortWithNetwork<4>(values, before);
            return true;
        case 5:
            sortWithNetwork<5>(values, before);
            return true;
        case 6:
            sortWithNetwork<6>(values, before);
            return true;
        case 7:
            sortWithNetwork<7>(values, before);
            return true;
        case 8:
            sortWithNetwork<8>(values, before);
            return true;
        case 9:
            sortWithNetwork<9>(values, before);
            return true;
        case 10:
            sortWithNetwork<10>(values, before);
            return true;
        default:
            return false;
    }
}

}  // namespace backend::intensiveCalculations::finishingOrders
