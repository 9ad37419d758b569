#pragma once
// Compile-time helpers for the records' archive tables: the fields sorted by
// their archive position, and the check that the positions run 1 to N.
#include <algorithm>
#include <array>
#include <cstddef>

template <class Field, std::size_t N>
constexpr std::array<Field, N> sortedByArchiveOrder(std::array<Field, N> fields) {
    std::sort(fields.begin(), fields.end(), [](const Field& x, const Field& y) { return x.order < y.order; });
    return fields;
}

template <class Field, std::size_t N>
constexpr bool archivePositionsAreOneToCount(const std::array<Field, N>& fields) {
    for (std::size_t i = 0; i < N; ++i)
        if (fields[i].order != int(i) + 1) return false;
    return true;
}
