#pragma once

#include <chrono>
#include <type_traits>

// The mean time of one call in microseconds over a number of rounds; a call that takes an
// int is given the round's number.
template <typename F>
double average(int rounds, F f) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        if constexpr (std::is_invocable_v<F, int>)
            f(i);
        else
            f();
    }
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / rounds;
}
