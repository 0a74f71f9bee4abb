#include "compare/compare.h"

#include "base/failure.h"
#include "base/filedescriptor.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace zelm {
namespace {

// The differing blocks are handed to RegionCompareKeep::piece this many at a time.
constexpr std::size_t PieceBlocks = 1024;

// Equal stretches are found by comparing this many bytes at a time, then byte by byte in the first
// chunk that differs.
constexpr std::size_t CompareChunk = 4096;

// The length of the common start of `a` and `b`.
std::size_t CommonStart(const std::uint8_t* a, const std::uint8_t* b, std::size_t size)
{
    std::size_t at = 0;
    while (size - at >= CompareChunk && std::memcmp(a + at, b + at, CompareChunk) == 0)
        at += CompareChunk;
    const std::size_t end = std::min(size, at + CompareChunk);
    return static_cast<std::size_t>(std::mismatch(a + at, a + end, b + at).first - a);
}

RecordSide SideOf(const Record* record)
{
    if (record == nullptr)
        return {};
    return {true, record->k0, record->k1, record->length, record->offset};
}

// A read of one side failed: that side holds no block whole, and the comparison starts again.
struct SideFailed {
    int side;
    std::string message;
};

// One side of the comparison: the records of one file, one at a time, read through its reader.
class Cursor {
public:
    // A side whose file could not be opened or read: it holds nothing.
    Cursor() = default;
    Cursor(PieceReader& reader, int side) : reader_(&reader), side_(side) { }

    // Reads the first piece; the header is held from then on.
    void Start()
    {
        if (reader_ == nullptr)
            return;
        Advance(0);
        const std::span<const std::uint8_t> bytes = reader_->Bytes();
        headerSize_ = std::min(bytes.size(), RegionHeaderSize);
        std::copy_n(bytes.begin(), headerSize_, header_.begin());
    }

    std::span<const std::uint8_t> Header() const { return {header_.data(), headerSize_}; }

    // The next record, whole in the buffer until the next call; null once the file holds no more
    // records whole, or after block 65535.
    const Record* Next()
    {
        if (reader_ == nullptr || stopped_ || at_.index >= RegionBlockCount)
            return nullptr;
        for (;;) {
            bool got = false;
            const WalkPosition to =
                WalkRecords(reader_->Bytes(), reader_->Base(), at_, at_.index + 1, [&](const Record& record) {
                    record_ = record;
                    got = true;
                });
            if (got) {
                at_ = to;
                return &record_;
            }
            if (ended_) {
                stopped_ = true;
                return nullptr;
            }
            // Keep the record that is not whole yet and read on.
            const std::size_t keep = std::min(at_.offset, reader_->Bytes().size());
            Advance(keep);
            at_.offset -= keep;
        }
    }

    // The bytes from the next record on, as far as the buffer holds them.
    std::span<const std::uint8_t> Rest() const
    {
        if (reader_ == nullptr || stopped_ || at_.index >= RegionBlockCount)
            return {};
        const std::span<const std::uint8_t> bytes = reader_->Bytes();
        return at_.offset <= bytes.size() ? bytes.subspan(at_.offset) : std::span<const std::uint8_t>{};
    }

    // Skips the records that lie wholly within the next `size` bytes; returns how many records and
    // bytes that was, for the other side, which holds the same bytes there.
    std::pair<std::int64_t, std::size_t> Skip(std::size_t size)
    {
        const WalkPosition from = at_;
        at_ = WalkRecords(
            reader_->Bytes().first(at_.offset + size), reader_->Base(), at_, RegionBlockCount, [](const Record&) {});
        return {at_.index - from.index, at_.offset - from.offset};
    }
    // Goes on by what the other side skipped.
    void Follow(std::pair<std::int64_t, std::size_t> skipped)
    {
        at_.index += skipped.first;
        at_.offset += skipped.second;
    }

    std::int64_t Index() const { return at_.index; }

    // After block 65535: the next piece of the tail, empty at the file's end.
    std::span<const std::uint8_t> TailPiece()
    {
        if (reader_ == nullptr || at_.index < RegionBlockCount)
            return {};
        while (at_.offset >= reader_->Bytes().size() && !ended_) {
            const std::size_t size = reader_->Bytes().size();
            Advance(size);
            at_.offset -= std::min(at_.offset, size);
        }
        return Rest(at_.offset);
    }
    void TailUsed(std::size_t size)
    {
        at_.offset += size;
        tail_ += size;
    }

    // Once the comparison is done: what `world` says of this file; empty when it is whole.
    std::string Warning(const std::string& path)
    {
        if (reader_ == nullptr)
            return {};
        std::uint64_t left = tail_;
        if (at_.index < RegionBlockCount) {
            const std::size_t size = reader_->Bytes().size();
            left = at_.offset <= size ? size - at_.offset : 0;
        }
        const std::string message = WalkFileMessage(WalkOutcomeAt(at_, left), *reader_);
        return message.empty() ? message : path + ": " + message;
    }

private:
    std::span<const std::uint8_t> Rest(std::size_t offset) const
    {
        const std::span<const std::uint8_t> bytes = reader_->Bytes();
        return offset <= bytes.size() ? bytes.subspan(offset) : std::span<const std::uint8_t>{};
    }

    void Advance(std::size_t keep)
    {
        try {
            ended_ = !reader_->Advance(keep);
        } catch (const Failure& failure) {
            throw SideFailed{side_, failure.what()};
        }
    }

    PieceReader* reader_ = nullptr;
    int side_ = 0;
    WalkPosition at_;
    bool ended_ = false;   // the file gave no more bytes
    bool stopped_ = false; // the next record is not whole in the file
    Record record_;
    std::array<std::uint8_t, RegionHeaderSize> header_{};
    std::size_t headerSize_ = 0;
    std::uint64_t tail_ = 0;
};

class Comparison {
public:
    Comparison(Cursor& old, Cursor& now, const RegionCompareKeep& keep, RegionComparison& result)
        : old_(old), now_(now), keep_(keep), result_(result)
    {
    }

    void Run()
    {
        old_.Start();
        now_.Start();
        const std::span<const std::uint8_t> oldHeader = old_.Header();
        const std::span<const std::uint8_t> newHeader = now_.Header();
        result_.header = !std::ranges::equal(oldHeader, newHeader);
        for (;;) {
            // Where both sides go on with the same bytes, their records are the same: skip them.
            const std::span<const std::uint8_t> a = old_.Rest();
            const std::span<const std::uint8_t> b = now_.Rest();
            if (old_.Index() == now_.Index() && !a.empty() && !b.empty()) {
                const std::size_t same = CommonStart(a.data(), b.data(), std::min(a.size(), b.size()));
                if (same >= 2) {
                    const auto skipped = old_.Skip(same);
                    if (skipped.first != 0) {
                        now_.Follow(skipped);
                        continue;
                    }
                }
            }
            const Record* oldRecord = old_.Next();
            const Record* newRecord = now_.Next();
            if (oldRecord == nullptr && newRecord == nullptr)
                break;
            BlockDifference block = ClassifyBlock(oldRecord, newRecord);
            if (block.change == BlockChange::Same)
                continue;
            block.index = oldRecord != nullptr ? oldRecord->index : newRecord->index;
            Add(block);
        }
        CompareTails();
        if (keep_.piece && !pending_.empty())
            keep_.piece(pending_);
    }

private:
    void Add(const BlockDifference& block)
    {
        result_.counts.Add(block.change);
        if (!result_.classes.empty())
            result_.classes[static_cast<std::size_t>(block.index)] = block.change;
        if (keep_.piece) {
            pending_.push_back(block);
            if (pending_.size() == PieceBlocks) {
                keep_.piece(pending_);
                pending_.clear();
            }
        } else if (keep_.blocks) {
            result_.blocks.push_back(block);
        }
    }

    // Both tails read to their ends, compared as long as they agree.
    void CompareTails()
    {
        std::uint64_t oldSize = 0;
        std::uint64_t newSize = 0;
        bool differ = false;
        std::span<const std::uint8_t> a = old_.TailPiece();
        std::span<const std::uint8_t> b = now_.TailPiece();
        while (!a.empty() || !b.empty()) {
            if (a.empty() || b.empty()) {
                // One tail ended: the other's rest is only counted.
                Cursor& longer = a.empty() ? now_ : old_;
                std::span<const std::uint8_t>& rest = a.empty() ? b : a;
                (a.empty() ? newSize : oldSize) += rest.size();
                longer.TailUsed(rest.size());
                rest = longer.TailPiece();
                continue;
            }
            const std::size_t size = std::min(a.size(), b.size());
            if (!differ)
                differ = std::memcmp(a.data(), b.data(), size) != 0;
            oldSize += size;
            newSize += size;
            old_.TailUsed(size);
            now_.TailUsed(size);
            a = old_.TailPiece();
            b = now_.TailPiece();
        }
        result_.tail = differ || oldSize != newSize;
    }

    Cursor& old_;
    Cursor& now_;
    const RegionCompareKeep& keep_;
    RegionComparison& result_;
    std::vector<BlockDifference> pending_;
};

// Opens `path` with `reader`; the failure's message when it cannot be opened.
std::optional<std::string> OpenSide(PieceReader& reader, const std::string& path)
{
    try {
        reader.Open(path);
        return std::nullopt;
    } catch (const Failure& failure) {
        return std::string(failure.what());
    }
}

} // namespace

std::string_view BlockChangeName(BlockChange change)
{
    switch (change) {
    case BlockChange::Same: return "same";
    case BlockChange::Kind: return "kind";
    case BlockChange::Bytes: return "bytes";
    case BlockChange::Appeared: return "appeared";
    case BlockChange::Vanished: return "vanished";
    }
    return "same";
}

BlockDifference ClassifyBlock(const Record* old, const Record* now)
{
    BlockDifference block;
    block.old = SideOf(old);
    block.now = SideOf(now);
    if (old == nullptr) {
        block.change = now == nullptr ? BlockChange::Same : BlockChange::Appeared;
        return block;
    }
    if (now == nullptr) {
        block.change = BlockChange::Vanished;
        return block;
    }
    if (old->k0 != now->k0 || old->k1 != now->k1) {
        block.change = BlockChange::Kind;
        return block;
    }
    // The same kind bytes give the same length.
    const std::uint32_t length = std::min(old->length, now->length);
    if (std::memcmp(old->bytes, now->bytes, length) == 0)
        return block;
    block.change = BlockChange::Bytes;
    bool found = false;
    for (std::uint32_t i = 2; i < length; ++i) {
        if (old->bytes[i] == now->bytes[i])
            continue;
        if (!found) {
            block.first = i;
            found = true;
        }
        ++block.differing;
    }
    return block;
}

void ChangeCounts::Add(BlockChange change)
{
    switch (change) {
    case BlockChange::Same: break;
    case BlockChange::Kind: ++kind; break;
    case BlockChange::Bytes: ++bytes; break;
    case BlockChange::Appeared: ++appeared; break;
    case BlockChange::Vanished: ++vanished; break;
    }
}

ChangeCounts& ChangeCounts::operator+=(const ChangeCounts& other)
{
    kind += other.kind;
    bytes += other.bytes;
    appeared += other.appeared;
    vanished += other.vanished;
    return *this;
}

RegionComparison CompareRegionFiles(PieceReader& oldReader, const std::string& oldPath, PieceReader& newReader,
    const std::string& newPath, const RegionCompareKeep& keep)
{
    // Two names of one file: nothing to read. Looked at before either is opened, which costs more.
    const std::optional<FileStamp> oldStamp = StampOfPath(oldPath);
    const std::optional<FileStamp> newStamp = StampOfPath(newPath);
    if (oldStamp && newStamp && oldStamp->device == newStamp->device && oldStamp->inode == newStamp->inode) {
        RegionComparison result;
        result.sameFile = true;
        if (keep.classes)
            result.classes.assign(RegionBlockCount, BlockChange::Same);
        return result;
    }
    std::optional<std::string> broken[2];
    broken[0] = OpenSide(oldReader, oldPath);
    broken[1] = OpenSide(newReader, newPath);
    for (;;) {
        RegionComparison result;
        if (keep.classes)
            result.classes.assign(RegionBlockCount, BlockChange::Same);
        Cursor oldCursor = broken[0] ? Cursor() : Cursor(oldReader, 0);
        Cursor newCursor = broken[1] ? Cursor() : Cursor(newReader, 1);
        try {
            Comparison(oldCursor, newCursor, keep, result).Run();
        } catch (SideFailed& failed) {
            // As `world` draws it: a file that cannot be read holds no block whole. Start again
            // without it, the other file from its start.
            broken[failed.side] = std::move(failed.message);
            if (keep.restart)
                keep.restart();
            const int other = 1 - failed.side;
            if (!broken[other])
                broken[other] = OpenSide(other == 0 ? oldReader : newReader, other == 0 ? oldPath : newPath);
            continue;
        }
        if (broken[0])
            result.warnings.push_back(*broken[0]);
        else if (std::string warning = oldCursor.Warning(oldPath); !warning.empty())
            result.warnings.push_back(std::move(warning));
        if (broken[1])
            result.warnings.push_back(*broken[1]);
        else if (std::string warning = newCursor.Warning(newPath); !warning.empty())
            result.warnings.push_back(std::move(warning));
        return result;
    }
}

} // namespace zelm
