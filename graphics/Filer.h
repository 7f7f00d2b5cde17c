// The visitor of a component's published properties, which form text writes and reads.
#pragma once

#include "Graphics.h"
#include "base/Classes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace tv {

// Visits published properties: each call names one, gives its value and its stored default
// (none: always stored), and how to set it. A writer writes, a reader sets what the text holds.
class TFiler {
public:
    virtual ~TFiler() = default;
    virtual void Integer(const char* Name, int Value, std::optional<int> Default,
                         const std::function<void(int)>& Set) = 0;
    virtual void Boolean(const char* Name, bool Value, std::optional<bool> Default,
                         const std::function<void(bool)>& Set) = 0;
    virtual void Color(const char* Name, TColor Value, std::optional<TColor> Default,
                       const std::function<void(TColor)>& Set) = 0;
    virtual void Enum(const char* Name, int Value, std::span<const char* const> Names,
                      std::optional<int> Default, const std::function<void(int)>& Set) = 0;
    virtual void SetOf(const char* Name, std::uint32_t Bits, std::span<const char* const> Names,
                       std::optional<std::uint32_t> Default,
                       const std::function<void(std::uint32_t)>& Set) = 0;
    virtual void String(const char* Name, const AnsiString& Value,
                        std::optional<AnsiString> Default,
                        const std::function<void(const AnsiString&)>& Set) = 0;
    // A sub-object written in place; members equal to Reference's (or, without one, to their
    // own defaults) are left out, and an object with nothing to write is left out whole.
    virtual void Object(const char* Name, TPersistent* Value, const TPersistent* Reference) = 0;
    virtual void Bitmap(const char* Name, const TBitmap& Value,
                        const std::function<void(TBitmap*)>& Set) = 0;
};

} // namespace tv
