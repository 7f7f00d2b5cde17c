// Bitmaps as rows of characters, so that a test states a picture and compares it whole.
#pragma once

#include "graphics/Graphics.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tv::test {

// Which character stands for which pixel word (0x00RRGGBB; the fourth byte is not compared).
using Legend = std::map<char, std::uint32_t>;

// Builds a 32-bit picture from rows of legend characters.
inline void Draw(TBitmap& b, const std::vector<std::string>& rows, const Legend& legend) {
    b.SetPixelFormat(pf32bit);
    b.SetSize(rows.empty() ? 0 : static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) b.ScanLine(y)[x] = legend.at(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
}

// Reads a picture back as rows of legend characters ('?' for a pixel not in the legend).
inline std::vector<std::string> Picture(const TBitmap& b, const Legend& legend) {
    std::vector<std::string> rows;
    for (int y = 0; y < b.Height(); ++y) {
        std::string row;
        for (int x = 0; x < b.Width(); ++x) {
            char c = '?';
            for (auto& [ch, p] : legend)
                if ((b.ScanLine(y)[x] & 0xFFFFFF) == (p & 0xFFFFFF)) c = ch;
            row += c;
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace tv::test
