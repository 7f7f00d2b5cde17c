// A small set of enumeration values, stored as bits (shift states, styles).
#pragma once

#include <cstdint>
#include <initializer_list>

namespace tv {

// Each value owns the bit at its own number, so union, difference and intersection are single
// bitwise operations on one 32-bit word. Values must lie in 0 to 31, since a shift by 32 or more
// is undefined.
template <typename E>
class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> items) {
        for (E e : items) FBits |= Bit(e);
    }
    // Takes the bits as they are, without checking that each one matches an enumerator.
    static constexpr TSet FromBits(std::uint32_t bits) { TSet s; s.FBits = bits; return s; }

    constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }
    constexpr TSet& Include(E e) { FBits |= Bit(e); return *this; }
    constexpr TSet& Exclude(E e) { FBits &= ~Bit(e); return *this; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr std::uint32_t Bits() const { return FBits; }

    constexpr TSet operator+(TSet o) const { return FromBits(FBits | o.FBits); }
    // Bits 0101 minus 1100 leave 0001: what only the right side holds has no effect.
    constexpr TSet operator-(TSet o) const { return FromBits(FBits & ~o.FBits); }
    constexpr TSet operator*(TSet o) const { return FromBits(FBits & o.FBits); }
    constexpr bool operator==(const TSet&) const = default;

private:
    static constexpr std::uint32_t Bit(E e) { return std::uint32_t{1} << static_cast<unsigned>(e); }
    std::uint32_t FBits = 0;
};

} // namespace tv
