// A button whose construction fails part way frees what it had made, and nothing else.
#include "controls/ShineSpdBtn.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace {

// When armed, the allocation with this number (counting from 1) fails.
long gFailAt = 0;
long gCount = 0;

} // namespace

void* operator new(std::size_t n) {
    if (gFailAt && ++gCount == gFailAt) throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(ShineConstruction, EveryFailingAllocationLeavesNothingBehind) {
    tv::TComponent owner(nullptr);
    long failures = 0;
    for (long k = 1;; ++k) {
        gCount = 0;
        gFailAt = k;
        bool built = false;
        try {
            tv::TShineSpeedButton b(&owner);
            built = true;
        } catch (const std::bad_alloc&) {
            ++failures;
        }
        gFailAt = 0;
        EXPECT_EQ(owner.ComponentCount(), 0) << k;
        if (built) break;
    }
    // Fonts, schemes, glyph and timer all allocate; each failure point was tried.
    EXPECT_GE(failures, 6);
}

} // namespace
