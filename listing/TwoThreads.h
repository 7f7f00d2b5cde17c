// Work split between two threads, for the sort of a long list.
#pragma once

#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>

namespace tv {

// Runs A and B at once, B on a thread of its own when one can be had; an exception of
// either reaches the caller once both have ended.
template <class TFirst, class TSecond>
void OnTwoThreads(TFirst&& A, TSecond&& B) {
    std::exception_ptr Error;
    std::thread Second;
    try {
        Second = std::thread([&] {
            try {
                B();
            } catch (...) {
                Error = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        A();
        B();
        return;
    }
    try {
        A();
    } catch (...) {
        Second.join();
        throw;
    }
    Second.join();
    if (Error) std::rethrow_exception(Error);
}

// Work(From, To) on [0, Count): in two halves at once from Least items up, else at once.
template <class TWork>
void OnHalves(std::size_t Count, std::size_t Least, TWork&& Work) {
    if (Count < Least) {
        Work(std::size_t{0}, Count);
        return;
    }
    const std::size_t Middle = Count / 2;
    OnTwoThreads([&] { Work(std::size_t{0}, Middle); }, [&] { Work(Middle, Count); });
}

} // namespace tv
