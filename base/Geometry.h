// Points, sizes and rectangles in whole pixels, for anything that places or draws.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tv {

struct TPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TSize {
    int cx = 0;
    int cy = 0;
    bool operator==(const TSize&) const = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool Contains(TPoint P) const { return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom; }
    bool operator==(const TRect&) const = default;
};

inline TRect Rect(int Left, int Top, int Right, int Bottom) { return {Left, Top, Right, Bottom}; }
inline TPoint Point(int X, int Y) { return {X, Y}; }
// Coordinates worked out in 64 bits come back to int by stopping at the ends of its range; a
// position out there is far off any bitmap, so it draws nothing either way.
inline int SaturateToInt(std::int64_t V) {
    return static_cast<int>(std::clamp<std::int64_t>(V, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
inline int OffsetCoord(int V, int D) { return SaturateToInt(std::int64_t{V} + D); }
inline void OffsetRect(TRect& R, int DX, int DY) {
    R.Left = OffsetCoord(R.Left, DX);
    R.Right = OffsetCoord(R.Right, DX);
    R.Top = OffsetCoord(R.Top, DY);
    R.Bottom = OffsetCoord(R.Bottom, DY);
}
inline TRect IntersectRect(const TRect& A, const TRect& B) {
    TRect r{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
            std::min(A.Bottom, B.Bottom)};
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

} // namespace tv
