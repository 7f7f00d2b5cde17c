/*
 * Cuts a path into views of its components and rebuilds it from them by text alone, so links are
 * not resolved.
 */
#include "PathUtils.h"

namespace tv {

std::vector<std::string_view> SplitPath(TCodePage CodePage, std::string_view Path, char Delimiter,
                                        char AltDelimiter) {
    // The views point into the bytes behind Path, which must outlive them.
    std::vector<std::string_view> parts;
    std::size_t start = 0, i = 0;
    while (i < Path.size()) {
        const std::size_t len = CharLength(CodePage, Path, i);
        if (len == 1 && (Path[i] == Delimiter || Path[i] == AltDelimiter)) {
            if (i > start) parts.push_back(Path.substr(start, i - start));
            start = i + 1;
        }
        i += len;
    }
    if (start < Path.size()) parts.push_back(Path.substr(start));
    return parts;
}

AnsiString JoinNormalized(const AnsiString& Root, const std::vector<std::string_view>& Parts, char Delimiter,
                          bool Trailing) {
    std::vector<std::string_view> kept;
    for (std::string_view p : Parts) {
        if (p == ".") continue;
        if (p == "..") {
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        kept.push_back(p);
    }
    // No delimiter is added after Root, so it brings its own: "/" with a, "..", b and Trailing
    // gives "/b/".
    AnsiString out = Root;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) out += Delimiter;
        out.append(kept[i]);
    }
    // With nothing kept, a Root of "/" would otherwise become "//".
    if (Trailing && !kept.empty()) out += Delimiter;
    return out;
}

} // namespace tv
