/*
 * Implements the parts of the file-system layer that need no system call: packed folder listings,
 * time conversions, mask matching and the reporting of folder errors. A listing keeps its names in
 * one byte arena, with offsets and kind flags in parallel arrays that must grow together. Error
 * state is kept per thread, so walks on different threads don't disturb each other.
 */
#include "FileSystem.h"

#include "CodePage.h"

#include <climits>
#include <cstdint>

namespace tv {

namespace {

// Days since 1 January 1970 to a civil date (proleptic Gregorian).
void CivilFromDays(std::int64_t Days, int& Year, unsigned& Month, unsigned& Day) {
    // Counts from 1 March of year 0, so that a leap day falls at the end of its year. Day 0
    // becomes 719468: era 4, day 135080 of the era, year 369 of the era, day 306 of the year,
    // which gives 1 January 1970.
    Days += 719468;
    // Division truncates toward zero; the offset makes it round down for negative days, so doe
    // stays within 0 to 146096.
    const std::int64_t era = (Days >= 0 ? Days : Days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(Days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    Day = doy - (153 * mp + 2) / 5 + 1;
    Month = mp < 10 ? mp + 3 : mp - 9;
    Year = static_cast<int>(yoe + era * 400 + (Month <= 2 ? 1 : 0));
}

// Only single bytes are folded. A two-byte CP932 character is compared exactly, since its trail
// byte may look like an ASCII letter.
bool SameChar(std::string_view A, std::string_view B, bool IgnoreCase) {
    if (A.size() != B.size()) return false;
    if (A.size() == 1 && IgnoreCase)
        return FoldAscii(static_cast<unsigned char>(A[0])) == FoldAscii(static_cast<unsigned char>(B[0]));
    return A == B;
}

} // namespace

std::string_view TFolderEntries::Name(std::size_t Index) const {
    // With an alternate name, the next offset lies past both names, so the first NUL has to end
    // this one. Otherwise the length comes from the offsets: 0 and 2 give 2 - 0 - 1 = 1, without
    // the NUL. Index is not checked.
    const std::size_t start = FOffsets[Index];
    if (FKinds[Index] & kAlternate) return std::string_view(FNames.data() + start);
    const std::size_t end = Index + 1 < FOffsets.size() ? FOffsets[Index + 1] : FNames.size();
    return std::string_view(FNames.data() + start, end - start - 1);
}

std::string_view TFolderEntries::AlternateName(std::size_t Index) const {
    if (!(FKinds[Index] & kAlternate)) return {};
    const std::string_view name = Name(Index);
    return std::string_view(name.data() + name.size() + 1);
}

void TFolderEntries::Add(std::string_view Name, bool IsDirectory, std::string_view AlternateName, bool IsLink) {
    // Offsets are 32 bits wide: the arena of one walk stays far below that (see the keep
    // limit of the search), and no single folder comes near it.
    if (FNames.size() + Name.size() + AlternateName.size() + 2 > UINT32_MAX)
        throw Exception("too many names in one folder listing");
    FOffsets.push_back(static_cast<std::uint32_t>(FNames.size()));
    FNames.append(Name).push_back('\0');
    // The directory flag wins over the link flag; a link becomes both only through SetDirectory.
    std::uint8_t kind = IsDirectory ? kDirectory : IsLink ? kLink : 0;
    if (!AlternateName.empty()) {
        FNames.append(AlternateName).push_back('\0');
        kind |= kAlternate;
    }
    FKinds.push_back(kind);
}

void TFolderEntries::Append(const TFolderEntries& Other, std::size_t First, std::size_t Count) {
    if (Count == 0) return;
    const std::size_t from = Other.FOffsets[First];
    const std::size_t to = First + Count < Other.FOffsets.size() ? Other.FOffsets[First + Count] : Other.FNames.size();
    if (FNames.size() + (to - from) > UINT32_MAX) throw Exception("too many names in one folder listing");
    // Copied offsets move by the distance between the two arenas: with 10 bytes here and a range
    // from byte 4, the shift is 6 and offset 4 becomes 10. The shift is signed because it can be
    // negative.
    const std::int64_t shift = static_cast<std::int64_t>(FNames.size()) - static_cast<std::int64_t>(from);
    FNames.append(Other.FNames, from, to - from);
    for (std::size_t i = First; i < First + Count; ++i)
        FOffsets.push_back(static_cast<std::uint32_t>(Other.FOffsets[i] + shift));
    FKinds.insert(FKinds.end(), Other.FKinds.begin() + static_cast<std::ptrdiff_t>(First),
                  Other.FKinds.begin() + static_cast<std::ptrdiff_t>(First + Count));
    // The appended entries bring no metadata, so keeping the old records would leave fewer records
    // than entries.
    FMetadata.clear();
}

void TFolderEntries::Clear() {
    FNames.clear();
    FOffsets.clear();
    FKinds.clear();
    FMetadata.clear();
}

void TFolderEntries::Release() {
    // Swapping with an empty temporary frees the buffer, which clear() would keep.
    std::string().swap(FNames);
    std::vector<std::uint32_t>().swap(FOffsets);
    std::vector<std::uint8_t>().swap(FKinds);
    std::vector<TFindMetadata>().swap(FMetadata);
}

TCivilTime CivilTimeOf(TFileTime Local) {
    const std::int64_t seconds = static_cast<std::int64_t>(Local / kFileTimeTicksPerSecond) - kFileTimeUnixEpoch;
    std::int64_t days = seconds / 86400;
    std::int64_t secOfDay = seconds % 86400;
    // Before 1970 the remainder can be negative. One second before the epoch gives day 0 and -1,
    // corrected to day -1 and 86399, or 23:59:59 on 31 December 1969.
    if (secOfDay < 0) {
        secOfDay += 86400;
        --days;
    }
    TCivilTime t;
    CivilFromDays(days, t.Year, t.Month, t.Day);
    t.Hour = static_cast<unsigned>(secOfDay / 3600);
    t.Minute = static_cast<unsigned>(secOfDay / 60 % 60);
    t.Second = static_cast<unsigned>(secOfDay % 60);
    return t;
}

bool IFileSystem::FileTimeToDosDateTime(TFileTime Local, std::uint16_t& Date, std::uint16_t& Time) {
    const TCivilTime t = CivilTimeOf(Local);
    // The year has seven bits, 0 to 127 from 1980. On false, Date and Time are left untouched.
    if (t.Year < 1980 || t.Year > 2107) return false;
    Date = static_cast<std::uint16_t>(((t.Year - 1980) << 9) | (t.Month << 5) | t.Day);
    // Seconds are halved to fit five bits, so 31 is stored as 15 and reads back as 30.
    Time = static_cast<std::uint16_t>((t.Hour << 11) | (t.Minute << 5) | (t.Second / 2));
    return true;
}

TFileTime FileTimeFromUnix(std::int64_t Seconds, std::int64_t Nanoseconds) {
    // Tested before the cast to unsigned, where a negative sum would wrap to a huge time.
    if (Seconds < -kFileTimeUnixEpoch) return 0;
    return static_cast<TFileTime>(Seconds + kFileTimeUnixEpoch) * kFileTimeTicksPerSecond +
           static_cast<TFileTime>(Nanoseconds / 100);
}

bool MatchesMask(TCodePage CodePage, std::string_view Name, std::string_view Mask, bool IgnoreCase) {
    if (Mask == "*.*") return true;
    // Greedy match that returns to the last "*" on a mismatch; "*" and "?" never occur
    // as CP932 trail bytes, so testing single bytes for them is safe.
    std::size_t n = 0, m = 0;
    // Only the latest "*" is remembered. For "abcbd" against "a*bd", the star first takes nothing
    // and "b" matches, but "c" fails against "d"; the star then grows to "bc" and the rest
    // matches.
    std::size_t starMask = std::string_view::npos, starName = 0;
    while (n < Name.size()) {
        if (m < Mask.size() && Mask[m] == '*') {
            starMask = ++m;
            starName = n;
            continue;
        }
        const std::size_t nl = CharLength(CodePage, Name, n);
        if (m < Mask.size()) {
            if (Mask[m] == '?') {
                ++m;
                n += nl;
                continue;
            }
            const std::size_t ml = CharLength(CodePage, Mask, m);
            if (SameChar(Mask.substr(m, ml), Name.substr(n, nl), IgnoreCase)) {
                m += ml;
                n += nl;
                continue;
            }
        }
        if (starMask == std::string_view::npos) return false;
        // The star grows by a whole character, so matching never resumes inside one.
        starName += CharLength(CodePage, Name, starName);
        n = starName;
        m = starMask;
    }
    while (m < Mask.size() && Mask[m] == '*') ++m;
    // Name is used up here, and trailing stars match nothing. An empty mask therefore matches only
    // an empty name.
    return m == Mask.size();
}

namespace {
thread_local bool tQuietFolderErrors = false;
} // namespace

// The earlier value is saved and restored, so these objects can nest: an inner one ending doesn't
// end the outer one's silence.
TQuietFolderErrors::TQuietFolderErrors() : FWasQuiet(tQuietFolderErrors) { tQuietFolderErrors = true; }
TQuietFolderErrors::~TQuietFolderErrors() { tQuietFolderErrors = FWasQuiet; }
bool FolderErrorsQuiet() { return tQuietFolderErrors; }

namespace {
// Each thread has one handler slot, shared by all file systems; tErrorsOf tells which one it
// serves. Setting a handler for another file system on the same thread replaces it.
thread_local const IFileSystem* tErrorsOf = nullptr;
thread_local IFileSystem::TFolderErrorEvent tOnFolderError;
thread_local int tLastFolderError = 0;
} // namespace

int LastFolderError() { return tLastFolderError; }
void ForgetFolderError() { tLastFolderError = 0; }

void IFileSystem::SetOnFolderError(TFolderErrorEvent Handler) {
    // Handler is tested before it is moved from. An empty one clears the thread's slot, whichever
    // file system had set it.
    tErrorsOf = Handler ? this : nullptr;
    tOnFolderError = std::move(Handler);
}

bool IFileSystem::ReportsFolderErrors() const { return !tQuietFolderErrors && tErrorsOf == this && tOnFolderError; }

void IFileSystem::ReportFolderError(const AnsiString& Folder, int Error) const {
    // Recorded before the handler runs and even when nothing is reported, so LastFolderError works
    // without a handler.
    tLastFolderError = Error;
    if (ReportsFolderErrors()) tOnFolderError(Folder, Error);
}

} // namespace tv
