/*
 * Keeps a tree of nodes in memory and answers file system calls from it, with Posix or Windows
 * path rules. The Add calls go through Make, which creates missing folders on the way; queries go
 * through Lookup, which handles "..", links and letter case. Folders to be listed pass
 * RefusesFolder, which reports why one can't be. Find handles and opened folders share ownership
 * of their nodes and count opens and reads in the file system, which must therefore outlive them.
 */
#include "MemoryFileSystem.h"

#include "fs/CodePage.h"
#include "fs/PathUtils.h"

#include <cerrno>
#include <cstdint>

namespace tv {

// Children own their nodes by shared pointer while Parent is a plain pointer back, so no cycle
// keeps a tree alive. Make lets no folder have two children whose names SameName takes for equal.
struct TMemoryFileSystem::TNode {
    AnsiString Name;
    TMemoryEntryInfo Info;
    bool Unreadable = false;
    // A read fails after this many entries when not negative.
    int FailsAfter = -1;
    int FailError = 0;
    // Where a symbolic link points; only links (faSymLink) have one.
    AnsiString LinkTarget;
    // The file system of a folder, when it is not its parent's; 0 for its parent's.
    std::uint64_t Device = 0;
    // Null for a root: Share then looks in FRoots, and the climb in FolderIdentity ends there.
    TNode* Parent = nullptr;
    std::vector<std::shared_ptr<TNode>> Children;
};

namespace {

// Tests only the first two bytes, so "C:", "c:\a" and "C:a" all pass; a caller that tells them
// apart must look at what follows.
bool IsDriveSpec(std::string_view S) {
    return S.size() >= 2 && S[1] == ':' && FoldAscii(static_cast<unsigned char>(S[0])) >= 'A' &&
           FoldAscii(static_cast<unsigned char>(S[0])) <= 'Z';
}

// A folder's size is its own here, as a file system gives it.
TFindMetadata MetadataOf(const TMemoryEntryInfo& Info) {
    TFindMetadata Metadata{Info.Attributes, Info.Size, Info.CreationTime, Info.LastAccessTime, Info.LastWriteTime};
    if (Info.Attributes & faDirectory) Metadata.FolderSize = Info.Size;
    return Metadata;
}

} // namespace

// Lists a snapshot of a folder, so that entries removed meanwhile are still reported as
// they were, the way an open directory handle keeps its view.
class TMemoryFindHandle final : public IFindHandle {
public:
    using TNodePtr = std::shared_ptr<TMemoryFileSystem::TNode>;

    // Entries must not be empty: the handle stands on the first one at once, and the getters index
    // without a check.
    TMemoryFindHandle(TMemoryFileSystem& Fs, std::vector<TNodePtr> Entries) : FFs(Fs), FEntries(std::move(Entries)) {
        ++FFs.FOpenHandles;
    }
    ~TMemoryFindHandle() override { --FFs.FOpenHandles; }

    const AnsiString& FileName() const override { return FEntries[FIndex]->Name; }
    const AnsiString& AlternateFileName() const override { return FEntries[FIndex]->Info.ShortName; }
    bool IsDirectory() override { return (FEntries[FIndex]->Info.Attributes & faDirectory) != 0; }

    const TFindMetadata& Metadata() override {
        // Counts one read for an entry however often it is asked; FindNext clears the flag. The
        // returned reference is to this handle's own copy, which is overwritten for the next
        // entry.
        if (!FHaveMetadata) {
            ++FFs.FMetadataReads;
            const TMemoryEntryInfo& info = FEntries[FIndex]->Info;
            FMetadata = MetadataOf(info);
            FHaveMetadata = true;
        }
        return FMetadata;
    }

    bool FindNext() override {
        if (FIndex + 1 >= FEntries.size()) return false;
        ++FIndex;
        FHaveMetadata = false;
        return true;
    }

private:
    TMemoryFileSystem& FFs;
    std::vector<TNodePtr> FEntries;
    std::size_t FIndex = 0;
    bool FHaveMetadata = false;
    TFindMetadata FMetadata;
};

// A folder of the tree, read as it stands when Read is called; its subfolders and entries are
// looked up by name in the tree as it stands then.
class TMemoryFolder final : public IFolder {
public:
    // Path is kept only to name the folder when it can't be read.
    TMemoryFolder(TMemoryFileSystem& Fs, std::shared_ptr<TMemoryFileSystem::TNode> Node, AnsiString Path)
        : FFs(Fs), FNode(std::move(Node)), FPath(std::move(Path)) {
        ++FFs.FOpenHandles;
        ++FFs.FFolderOpens;
    }
    ~TMemoryFolder() override { --FFs.FOpenHandles; }

    bool Read(TFolderEntries& Entries) override {
        ++FFs.FFolderReads;
        // With FailsAfter 2 and five children, two are added and the third ends the loop. With 10,
        // all five are added and the read still fails, since a limit that isn't negative means
        // failure however many entries there are.
        std::size_t left = FNode->FailsAfter < 0 ? SIZE_MAX : static_cast<std::size_t>(FNode->FailsAfter);
        for (const auto& child : FNode->Children) {
            if (left-- == 0) break;
            Entries.Add(child->Name, (child->Info.Attributes & faDirectory) != 0, child->Info.ShortName,
                        (child->Info.Attributes & faSymLink) != 0);
        }
        if (FNode->FailsAfter < 0) return true;
        FFs.ReportFolderError(FPath, FNode->FailError);
        return false;
    }

    std::unique_ptr<IFolder> OpenSubfolder(const char* Name) override {
        const auto child = Child(Name);
        AnsiString path = FPath;
        if (!IsLastChar(FFs.CodePage(), path, FFs.PathDelimiter())) path += FFs.PathDelimiter();
        path += Name;
        // A missing child is reported as ENOENT, and a link made by AddLink as ENOTDIR, because it
        // has no folder bit and is not followed here.
        if (FFs.RefusesFolder(child.get(), path)) return nullptr;
        return std::make_unique<TMemoryFolder>(FFs, child, std::move(path));
    }

    TFindMetadata Metadata(const char* Name, bool IsDirectory) override {
        ++FFs.FMetadataReads;
        if (const auto child = Child(Name)) {
            const TMemoryEntryInfo& info = child->Info;
            return MetadataOf(info);
        }
        // The entry has been removed since the listing: only the folder bit that the caller knew
        // comes back.
        TFindMetadata gone;
        if (IsDirectory) gone.Attributes = faDirectory;
        return gone;
    }

private:
    std::shared_ptr<TMemoryFileSystem::TNode> Child(std::string_view Name) const {
        for (const auto& child : FNode->Children)
            if (FFs.SameName(child->Name, Name)) return child;
        return nullptr;
    }

    TMemoryFileSystem& FFs;
    std::shared_ptr<TMemoryFileSystem::TNode> FNode;
    AnsiString FPath;
};

TMemoryFileSystem::TMemoryFileSystem(TProfile Profile) : FProfile(Profile) {
    if (Profile == TProfile::Windows) {
        FCurrentDirectory = "C:\\";
        Make("C:\\");
    } else {
        FCurrentDirectory = "/";
        Make("/");
    }
}

TMemoryFileSystem::~TMemoryFileSystem() = default;

bool TMemoryFileSystem::SameName(std::string_view A, std::string_view B) const {
    if (FProfile == TProfile::Posix) return A == B;
    if (A.size() != B.size()) return false;
    // Fold single-byte letters only: a CP932 trail byte may have the value of a letter.
    for (std::size_t i = 0; i < A.size();) {
        const std::size_t len = CharLength(TCodePage::Cp932, A, i);
        if (len == 1) {
            if (FoldAscii(static_cast<unsigned char>(A[i])) != FoldAscii(static_cast<unsigned char>(B[i]))) return false;
        } else if (A.substr(i, len) != B.substr(i, len)) {
            return false;
        }
        i += len;
    }
    return true;
}

// Works on the text alone and never asks the tree, so the path need not exist. An empty path or
// one with a null byte gives an empty result.
AnsiString TMemoryFileSystem::GetFullPathName(const AnsiString& Path) {
    if (Path.empty() || Path.find('\0') != AnsiString::npos) return {};
    const TCodePage cp = CodePage();
    const char delim = PathDelimiter();
    if (FProfile == TProfile::Posix) {
        const AnsiString absolute = Path[0] == '/' ? Path : FCurrentDirectory + "/" + Path;
        return JoinNormalized("/", SplitPath(cp, absolute, '/', '/'), '/', Path.back() == '/');
    }
    AnsiString path = Path;
    for (char& c : path)
        if (c == '/') c = '\\'; // "/" is never a CP932 trail byte
    AnsiString root, rest;
    if (IsDriveSpec(path)) {
        root = path.substr(0, 2) + "\\";
        rest = path.substr(2);
        const bool driveRelative = rest.empty() || rest[0] != '\\';
        // With current directory "C:\dir", "C:a" gets the rest "dir\a"; "D:a" keeps its "a" and so
        // starts at the root of D.
        if (driveRelative && SameName(FCurrentDirectory.substr(0, 2), path.substr(0, 2)))
            rest = FCurrentDirectory.substr(3) + "\\" + rest;
    } else if (path[0] == '\\') {
        root = FCurrentDirectory.substr(0, 3);
        rest = path;
    } else {
        root = FCurrentDirectory.substr(0, 3);
        rest = FCurrentDirectory.substr(3) + "\\" + path;
    }
    if (!IsDriveSpec(root)) return {};
    return JoinNormalized(root, SplitPath(cp, rest, delim, delim), delim, IsLastChar(cp, path, delim));
}

// Finds a node without creating any, null when a part is missing. A link in the middle is followed
// in any case, one at the end only with FollowLast or a trailing delimiter. IsRoot is written only
// on success, so callers start it at false. A file named with a trailing delimiter is found too
// and left for callers to refuse.
TMemoryFileSystem::TNode* TMemoryFileSystem::Lookup(const AnsiString& Path, bool& TrailingDelimiter, bool& IsRoot,
                                                    bool FollowLast, int Links) {
    const TCodePage cp = CodePage();
    const char delim = PathDelimiter();
    TrailingDelimiter = IsLastChar(cp, Path, delim) || (FProfile == TProfile::Windows && IsLastChar(cp, Path, '/'));
    std::string_view rest = Path;
    TNode* node = nullptr;
    if (FProfile == TProfile::Posix) {
        if (Path.empty() || Path[0] != '/') return nullptr;
        node = FRoots[0].get();
    } else {
        if (!IsDriveSpec(Path)) return nullptr;
        for (const auto& r : FRoots)
            if (SameName(r->Name, rest.substr(0, 2))) node = r.get();
        if (!node) return nullptr;
        rest.remove_prefix(2);
        if (!rest.empty() && rest[0] != '\\' && rest[0] != '/') return nullptr; // drive-relative
    }
    // The nodes passed from the root down: ".." drops the last one, but never the root, and their
    // names spell the place of a relative link.
    std::vector<TNode*> trail{node};
    const auto parts = SplitPath(cp, rest, delim, FProfile == TProfile::Windows ? '/' : delim);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        if (part == ".") continue;
        if (part == "..") {
            if (trail.size() > 1) trail.pop_back();
            continue;
        }
        TNode* next = nullptr;
        for (const auto& child : trail.back()->Children)
            if (SameName(child->Name, part)) next = child.get();
        if (!next) return nullptr;
        const bool last = i + 1 == parts.size();
        if ((next->Info.Attributes & faSymLink) && (!last || FollowLast || TrailingDelimiter)) {
            // As the system does, a chain of links too long to be anything but a loop ends.
            if (Links >= 40) return nullptr;
            AnsiString target = next->LinkTarget;
            // A relative target starts in the folder that holds the link: for /a/l pointing to t,
            // the trail gives "/a" and the target becomes "/a/t".
            if (target.empty() || target[0] != '/') {
                AnsiString at;
                for (std::size_t k = 1; k < trail.size(); ++k) at.append("/").append(trail[k]->Name);
                target = at + "/" + target;
            }
            // The unread parts go behind the target and the lookup starts anew, so ".." after a
            // link counts from the target: /a/l/../x with l pointing to /b/c becomes /b/c/../x,
            // which is /b/x.
            for (std::size_t k = i + 1; k < parts.size(); ++k) target.append("/").append(parts[k]);
            if (TrailingDelimiter) target += '/';
            bool trailing = false;
            return Lookup(target, trailing, IsRoot, FollowLast, Links + 1);
        }
        trail.push_back(next);
    }
    IsRoot = trail.size() == 1;
    return trail.back();
}

// Returns the node at Path, creating the missing ones as folders; an existing one is reused with
// its children. Links are not followed, so one in the middle counts as a file in the way.
TMemoryFileSystem::TNode* TMemoryFileSystem::Make(const AnsiString& Path) {
    const TCodePage cp = CodePage();
    const char delim = PathDelimiter();
    std::string_view rest = Path;
    std::shared_ptr<TNode> node;
    AnsiString rootName = FProfile == TProfile::Windows ? Path.substr(0, 2) : AnsiString();
    if (FProfile == TProfile::Windows ? !IsDriveSpec(Path) : (Path.empty() || Path[0] != '/'))
        throw Exception("not an absolute path: " + Path);
    for (const auto& r : FRoots)
        if (SameName(r->Name, rootName)) node = r;
    // The first path on a drive creates its root: "D:\x" adds a root named "D:". Under Posix the
    // one root has an empty name.
    if (!node) {
        node = std::make_shared<TNode>();
        node->Name = rootName;
        node->Info.Attributes = faDirectory;
        FRoots.push_back(node);
    }
    if (FProfile == TProfile::Windows) rest.remove_prefix(2);
    const auto parts = SplitPath(cp, rest, delim, FProfile == TProfile::Windows ? '/' : delim);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::shared_ptr<TNode> next;
        for (const auto& child : node->Children)
            if (SameName(child->Name, parts[i])) next = child;
        if (!next) {
            next = std::make_shared<TNode>();
            next->Name = AnsiString(parts[i]);
            next->Parent = node.get();
            next->Info.Attributes = faDirectory;
            node->Children.push_back(next);
        }
        // Can throw only before a node of this path was created, since below a new folder all is
        // new: the tree stays as it was. The last part may be a file, whose details the Add calls
        // then replace.
        if (i + 1 < parts.size() && !(next->Info.Attributes & faDirectory))
            throw Exception("a file stands in the path: " + Path);
        node = next;
    }
    return node.get();
}

void TMemoryFileSystem::AddFolder(const AnsiString& Path, TMemoryEntryInfo Info) {
    TNode* node = Make(Path);
    Info.Attributes |= faDirectory;
    // Children stay, so a folder that Make created on the way to an entry can get its details
    // later.
    node->Info = std::move(Info);
}

void TMemoryFileSystem::AddFile(const AnsiString& Path, TMemoryEntryInfo Info) {
    TNode* node = Make(Path);
    // A node that is no folder must have no children; Make goes by the folder bit when it passes
    // through.
    if (!node->Children.empty()) throw Exception("a folder with entries can't become a file: " + Path);
    Info.Attributes &= ~faDirectory;
    node->Info = std::move(Info);
}

// The target is kept as text and resolved at each Lookup, so it may be missing or be added later.
void TMemoryFileSystem::AddLink(const AnsiString& Path, const AnsiString& Target) {
    TNode* node = Make(Path);
    if (!node->Children.empty()) throw Exception("a folder with entries can't become a link: " + Path);
    node->Info = {};
    node->Info.Attributes = faSymLink;
    node->LinkTarget = Target;
}

void TMemoryFileSystem::SetDevice(const AnsiString& Path, std::uint64_t Device) {
    bool trailing = false, isRoot = false;
    TNode* node = Lookup(Path, trailing, isRoot);
    if (!node || !(node->Info.Attributes & faDirectory)) throw Exception("no such folder: " + Path);
    node->Device = Device;
}

std::optional<TFolderIdentity> TMemoryFileSystem::FolderIdentity(const AnsiString& Path, bool FollowLink) {
    bool trailing = false, isRoot = false;
    const TNode* node = Lookup(Path, trailing, isRoot, FollowLink);
    if (!node || !(node->Info.Attributes & faDirectory)) return std::nullopt;
    // Climbs to the nearest folder with a device of its own: after SetDevice on /m with 7, /m/a
    // gives 7, while /b reaches a root without one and gives 1.
    const TNode* on = node;
    while (on->Device == 0 && on->Parent) on = on->Parent;
    // A node stays where it is while it is in the tree: its address numbers it.
    return TFolderIdentity{on->Device == 0 ? 1 : on->Device, reinterpret_cast<std::uintptr_t>(node)};
}

void TMemoryFileSystem::SetUnreadable(const AnsiString& Path, bool Unreadable) {
    bool trailing = false, isRoot = false;
    if (TNode* node = Lookup(Path, trailing, isRoot)) node->Unreadable = Unreadable;
    else throw Exception("no such entry: " + Path);
}

// Affects Read of an opened folder, not the listing by mask. 0 fails before the first entry, and a
// negative number lifts the fault.
void TMemoryFileSystem::SetReadFailsAfter(const AnsiString& Path, int Entries, int Error) {
    bool trailing = false, isRoot = false;
    TNode* node = Lookup(Path, trailing, isRoot);
    if (!node) throw Exception("no such entry: " + Path);
    node->FailsAfter = Entries;
    node->FailError = Error;
}

// Takes the node and all below it out of the tree; open handles still hold their nodes. A root
// can't be removed, as it has no Parent to take it from.
bool TMemoryFileSystem::Remove(const AnsiString& Path) {
    bool trailing = false, isRoot = false;
    TNode* node = Lookup(Path, trailing, isRoot);
    if (!node || isRoot) return false;
    auto& siblings = node->Parent->Children;
    for (auto it = siblings.begin(); it != siblings.end(); ++it)
        if (it->get() == node) {
            siblings.erase(it);
            return true;
        }
    return false;
}

std::optional<std::uint32_t> TMemoryFileSystem::GetFileAttributes(const AnsiString& Path) {
    bool trailing = false, isRoot = false;
    const TNode* node = Lookup(Path, trailing, isRoot);
    if (!node) return std::nullopt;
    if (trailing && !(node->Info.Attributes & faDirectory)) return std::nullopt;
    return node->Info.Attributes;
}

std::unique_ptr<IFindHandle> TMemoryFileSystem::FindFirstFile(const AnsiString& Folder, const AnsiString& Mask) {
    bool trailing = false, isRoot = false;
    TNode* node = Lookup(Folder, trailing, isRoot);
    if (RefusesFolder(node, Folder)) return nullptr;
    std::vector<TMemoryFindHandle::TNodePtr> entries;
    const bool ignoreCase = FProfile == TProfile::Windows;
    auto offer = [&](const TMemoryFindHandle::TNodePtr& entry) {
        if (MatchesMask(CodePage(), entry->Name, Mask, ignoreCase)) entries.push_back(entry);
    };
    // As Windows lists them, a folder below a drive root shows "." and "..". Both are made for
    // this listing with the folder's own details, also "..", and must pass the mask like the rest.
    if (FProfile == TProfile::Windows && !isRoot) {
        for (const char* dots : {".", ".."}) {
            auto entry = std::make_shared<TNode>();
            entry->Name = dots;
            entry->Info = node->Info;
            entry->Info.ShortName.clear();
            offer(entry);
        }
    }
    for (const auto& child : node->Children) offer(child);
    if (entries.empty()) return nullptr;
    return std::make_unique<TMemoryFindHandle>(*this, std::move(entries));
}

std::unique_ptr<IFolder> TMemoryFileSystem::OpenFolder(const AnsiString& Path, bool FollowLink) {
    bool trailing = false, isRoot = false;
    TNode* node = Lookup(Path, trailing, isRoot, FollowLink);
    // The lookup stops at a link that is not to be followed, which is reported as ELOOP;
    // RefusesFolder would say ENOTDIR.
    if (node && (node->Info.Attributes & faSymLink)) {
        ReportFolderError(Path, ELOOP);
        return nullptr;
    }
    if (RefusesFolder(node, Path)) return nullptr;
    return std::make_unique<TMemoryFolder>(*this, Share(node), Path);
}

// Says why, as the system would, when Node is no folder that can be listed.
bool TMemoryFileSystem::RefusesFolder(const TNode* Node, const AnsiString& Path) const {
    const int error = !Node ? ENOENT : !(Node->Info.Attributes & faDirectory) ? ENOTDIR : Node->Unreadable ? EACCES : 0;
    if (error != 0) ReportFolderError(Path, error);
    return error != 0;
}

// Finds the shared pointer that owns a node which Lookup gave as a plain one, so that an opened
// folder keeps it alive after Remove.
std::shared_ptr<TMemoryFileSystem::TNode> TMemoryFileSystem::Share(TNode* Node) const {
    const auto& owners = Node->Parent ? Node->Parent->Children : FRoots;
    for (const auto& owner : owners)
        if (owner.get() == Node) return owner;
    return nullptr;
}

std::unique_ptr<IFindHandle> TMemoryFileSystem::FindFirstFile(const AnsiString& Path) {
    bool trailing = false, isRoot = false;
    TNode* node = Lookup(Path, trailing, isRoot);
    if (!node) return nullptr;
    if (trailing && !(node->Info.Attributes & faDirectory)) return nullptr;
    auto entry = std::make_shared<TNode>();
    entry->Info = node->Info;
    if (FProfile == TProfile::Windows) {
        // The Windows lookup finds an entry through its parent's listing: a drive root
        // has none, and a trailing "\" names no entry.
        if (isRoot || trailing) return nullptr;
        entry->Name = node->Name;
    } else {
        entry->Name = isRoot ? AnsiString("/") : node->Name;
    }
    return std::make_unique<TMemoryFindHandle>(*this, std::vector<TMemoryFindHandle::TNodePtr>{entry});
}

bool TMemoryFileSystem::FileTimeToLocalFileTime(TFileTime Utc, TFileTime& Local) {
    // Signed arithmetic, because the offset may be negative: with -60 minutes, a time half an hour
    // past zero falls below it, and the result is false with Local left alone. An offset of 540
    // adds 32400 seconds.
    const std::int64_t local = static_cast<std::int64_t>(Utc) +
                               static_cast<std::int64_t>(FUtcOffsetMinutes) * 60 * kFileTimeTicksPerSecond;
    if (local < 0) return false;
    Local = static_cast<TFileTime>(local);
    return true;
}

} // namespace tv
