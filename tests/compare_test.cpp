// The comparison of two versions of a region file: each block's change from its two records, and
// whole files compared in one pass: header, tail, files that end early, equal files, one file under
// two names, a file that cannot be read.

#include "compare/changecolour.h"
#include "compare/compare.h"
#include "support/region_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zelm {
namespace {

using fixtures::RegionFileBuilder;
using fixtures::TempDir;
using Bytes = std::vector<std::uint8_t>;

// A record of the bytes given, as a walk reports it.
Record RecordOf(const Bytes& bytes)
{
    // The record points into `bytes` and copies none of it, so the vector has to outlive the
    // record. At least two bytes are needed, since the kind is read from the first two. The offset
    // 18 is that of the first record after the header.
    return {0, 18, static_cast<std::uint32_t>(bytes.size()), bytes[0], bytes[1], bytes.data()};
}

TEST(ClassifyBlock, EachChangeFromTwoRecords)
{
    const Bytes empty = {0x00, 0x00, 1, 2, 3, 4};
    Bytes full(130, 7);
    full[0] = 0x40;
    full[1] = 0x00;
    Bytes fullTwoBytes = full; // positions 9 and 100 differ
    fullTwoBytes[9] = 8;
    fullTwoBytes[100] = 0;
    // As long as `full` and with the same filler, so a change of kind between this and `kind0002`
    // can't be told from the length, only from the second byte.
    const Bytes kind0001 = [] {
        Bytes bytes(130, 7);
        bytes[0] = 0x00;
        bytes[1] = 0x01;
        return bytes;
    }();
    Bytes kind0002 = kind0001; // the same length, another kind
    kind0002[1] = 0x02;
    Bytes emptyLastByte = empty;
    emptyLastByte[5] = 9;

    const struct {
        const char* name;
        const Bytes* old; // null: missing
        const Bytes* now;
        BlockChange change;
        // Both numbers stay 0 unless the change is `Bytes`. Records of different kinds aren't
        // compared byte by byte, even where their lengths agree.
        std::uint32_t differing;
        std::uint32_t first;
    } rows[] = {
        {"both whole and equal", &full, &full, BlockChange::Same, 0, 0},
        {"both missing", nullptr, nullptr, BlockChange::Same, 0, 0},
        {"kinds of other lengths", &empty, &full, BlockChange::Kind, 0, 0},
        {"kinds of the same length", &kind0001, &kind0002, BlockChange::Kind, 0, 0},
        {"two bytes differ", &full, &fullTwoBytes, BlockChange::Bytes, 2, 9},
        {"the last byte differs", &empty, &emptyLastByte, BlockChange::Bytes, 1, 5},
        {"missing in OLD", nullptr, &empty, BlockChange::Appeared, 0, 0},
        {"missing in NEW", &full, nullptr, BlockChange::Vanished, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A missing side still gets an empty `Record`, but `ClassifyBlock` is handed a null
        // pointer for it. Null is what says missing, not an empty record.
        const Record old = row.old != nullptr ? RecordOf(*row.old) : Record{};
        const Record now = row.now != nullptr ? RecordOf(*row.now) : Record{};
        const BlockDifference block =
            ClassifyBlock(row.old != nullptr ? &old : nullptr, row.now != nullptr ? &now : nullptr);
        EXPECT_EQ(block.change, row.change);
        EXPECT_EQ(block.differing, row.differing);
        EXPECT_EQ(block.first, row.first);
        // `whole` has to tell on which side the record was there, whatever the change. The row
        // "both missing" is `Same` with neither side whole.
        EXPECT_EQ(block.old.whole, row.old != nullptr);
        EXPECT_EQ(block.now.whole, row.now != nullptr);
        if (row.now != nullptr) {
            EXPECT_EQ(block.now.length, row.now->size());
        }
    }
}

// 65,536 "4000" records of 130 bytes: 8.5 MB, many pieces of a reader.
const Bytes& Whole()
{
    // Built on the first call and shared from then on, because the rows below ask for it many
    // times. The helpers that alter it work on their own copy.
    static const Bytes bytes = RegionFileBuilder().Records(65536, 0x40, 0x00).Bytes();
    return bytes;
}

constexpr std::size_t FullOffset(std::size_t index)
{
    // Holds only while all records ahead of `index` are 130 bytes long. Record 0 starts at 18,
    // record 3 at 408 and record 65535 at 8,519,568.
    return 18 + 130 * index;
}

// `bytes` with record `index` of the whole file replaced by `record`.
Bytes WithRecord(std::size_t index, const Bytes& record)
{
    Bytes bytes = Whole();
    const auto at = bytes.begin() + static_cast<std::ptrdiff_t>(FullOffset(index));
    bytes.erase(at, at + 130);
    // The place is worked out again because the erase made `at` invalid. With a record of 6 bytes
    // the file gets 124 bytes shorter, and every later record starts that much earlier.
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(FullOffset(index)), record.begin(), record.end());
    return bytes;
}

// The whole file with the kind bytes of record `index` set, its length kept.
Bytes WithKind(std::size_t index, std::uint8_t k0, std::uint8_t k1)
{
    Bytes bytes = Whole();
    bytes[FullOffset(index)] = k0;
    bytes[FullOffset(index) + 1] = k1;
    return bytes;
}

Bytes WithByte(Bytes bytes, std::size_t offset)
{
    // XOR with a value that isn't zero changes the byte whatever it was. Nested calls must name
    // different offsets, as a second XOR at the same one would restore it.
    bytes[offset] ^= 0x5A;
    return bytes;
}

Bytes Plus(Bytes bytes, const Bytes& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
    return bytes;
}

Bytes Cut(Bytes bytes, std::size_t size)
{
    // Meant for sizes below the present one; a larger size would fill up with zero bytes.
    bytes.resize(size);
    return bytes;
}

// Each differing block kept, and each block's class.
RegionCompareKeep Classes()
{
    RegionCompareKeep keep;
    keep.classes = true;
    return keep;
}

// Gives each test its own directory and a pair of readers. The rows of one test share both readers
// and both paths, so a comparison must leave nothing behind in a reader that alters the next one.
class CompareFiles : public ::testing::Test {
protected:
    RegionComparison Compare(const Bytes& old, const Bytes& now, RegionCompareKeep keep = {})
    {
        Write(oldPath, old);
        Write(newPath, now);
        return CompareRegionFiles(oldReader, oldPath, newReader, newPath, keep);
    }
    static void Write(const std::string& path, const Bytes& bytes)
    {
        RegionFileBuilder builder;
        // `bytes` is a whole file with its own header, or what is left of one, so the header the
        // builder starts with must be gone before they are appended.
        builder.Cut(RegionHeaderSize).Raw(bytes).WriteTo(path);
    }

    // Declared first, because the two paths below are made from it. It is also destroyed last,
    // after the readers.
    TempDir dir;
    const std::string oldPath = (dir.Path() / "old_conv.dat").string();
    const std::string newPath = (dir.Path() / "new_conv.dat").string();
    // Small pieces: records and tails cross piece boundaries.
    PieceReader oldReader{PieceReader::MinimumCapacity};
    PieceReader newReader{PieceReader::MinimumCapacity};
};

// Every class of a difference picture: its name, its colour, each one of its own.
TEST(ChangeColours, EachClassItsNameAndColour)
{
    const struct {
        ChangeClass changeClass;
        std::string_view name;
        std::string_view colour;
    } cases[] = {
        {ChangeClass::Same, "same", "#8A8A8A"},
        {ChangeClass::Kind, "kind", "#E69F00"},
        {ChangeClass::Bytes, "bytes", "#0072B2"},
        {ChangeClass::Appeared, "appeared", "#009E73"},
        {ChangeClass::Vanished, "vanished", "#D55E00"},
        {ChangeClass::Added, "added", "#F0E442"},
        {ChangeClass::Removed, "removed", "#CC79A7"},
    };
    std::vector<std::uint8_t> colours;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChangeClassName(c.changeClass), c.name);
        EXPECT_EQ(ColourText(ColourOfChangeClass(c.changeClass)), c.colour);
        colours.push_back(ColourOfChangeClass(c.changeClass));
    }
    // Sorting brings equal colours side by side, so `adjacent_find` reaches the end only when no
    // two classes share a colour.
    std::sort(colours.begin(), colours.end());
    EXPECT_EQ(std::adjacent_find(colours.begin(), colours.end()), colours.end());
    // A block's change and the class it maps to must agree in name and colour, so that a listed
    // line and the picture tell the same story.
    for (const BlockChange change :
        {BlockChange::Same, BlockChange::Kind, BlockChange::Bytes, BlockChange::Appeared, BlockChange::Vanished}) {
        EXPECT_EQ(ChangeClassName(ClassOfChange(change)), BlockChangeName(change));
        EXPECT_EQ(ColourOfChange(change), ColourOfChangeClass(ClassOfChange(change)));
    }
}

TEST(ChangeColours, LegendTellsTheClassesPresentInOrder)
{
    // Added out of order on purpose: the text follows the order of the classes, not that of the
    // calls. `Add` without a number counts one block, and a class that was never added gets no
    // line.
    ChangeLegend legend;
    legend.Add(ChangeClass::Removed, 65536);
    legend.Add(ChangeClass::Same, 3);
    legend.Add(ChangeClass::Bytes);
    EXPECT_EQ(ChangeLegendText(legend), "same #8A8A8A 3\nbytes #0072B2 1\nremoved #CC79A7 65536\n");
    EXPECT_EQ(ChangeLegendText({}), "");
}

TEST_F(CompareFiles, HeaderBlocksAndTailInOnePass)
{
    using Listed = std::vector<std::pair<std::int32_t, BlockChange>>;
    const Bytes headerOnly = RegionFileBuilder().Bytes();
    // Blocks missing on both sides count as the same. In "both end early" OLD has blocks 0 to 99
    // and NEW has 0 to 199, so the 100 blocks from 100 to 199 appeared and the rest are equal. In
    // "NEW ends inside a record" the cut block 65000 counts as missing too: 65536 - 65000 = 536
    // vanished.
    const struct {
        const char* name;
        Bytes old;
        Bytes now;
        bool header;
        bool tail;
        // In the order kind, bytes, appeared, vanished. Header and tail have flags of their own
        // and don't enter these counts.
        ChangeCounts counts;
        Listed first; // the first differing blocks
        // One for each file that ends early and one for each file with a tail. Equal tails still
        // warn twice, though they are no difference.
        std::size_t warnings;
    } rows[] = {
        {"equal files", Whole(), Whole(), false, false, {}, {}, 0},
        {"a header byte", Whole(), WithByte(Whole(), 17), true, false, {}, {}, 0},
        {"a header in one file only", Cut(headerOnly, 10), headerOnly, true, false, {}, {}, 2},
        {"both only a header", headerOnly, headerOnly, false, false, {}, {}, 2},
        {"a tail in one file only", Whole(), Plus(Whole(), {1, 2}), false, true, {}, {}, 1},
        {"tails of other content", Plus(Whole(), {1, 2}), Plus(Whole(), {1, 3}), false, true, {}, {}, 2},
        {"equal tails", Plus(Whole(), {7}), Plus(Whole(), {7}), false, false, {}, {}, 2},
        {"a shorter kind moves the rest", Whole(), WithRecord(3, {0, 0, 1, 2, 3, 4}), false, false, {1, 0, 0, 0},
            {{3, BlockChange::Kind}}, 0},
        {"a kind of the same length", Whole(), WithKind(7, 0x00, 0x01), false, false, {1, 0, 0, 0},
            {{7, BlockChange::Kind}}, 0},
        {"bytes of the first and the last block", Whole(),
            WithByte(WithByte(Whole(), FullOffset(0) + 2), FullOffset(65535) + 129), false, false, {0, 2, 0, 0},
            {{0, BlockChange::Bytes}, {65535, BlockChange::Bytes}}, 0},
        {"NEW ends inside a record", Whole(), Cut(Whole(), FullOffset(65000) + 5), false, false, {0, 0, 0, 536},
            {{65000, BlockChange::Vanished}, {65001, BlockChange::Vanished}}, 1},
        {"OLD ends before a record", Cut(Whole(), FullOffset(65534)), Whole(), false, false, {0, 0, 2, 0},
            {{65534, BlockChange::Appeared}, {65535, BlockChange::Appeared}}, 1},
        {"both end early", Cut(Whole(), FullOffset(100)), Cut(Whole(), FullOffset(200) + 1), false, false,
            {0, 0, 100, 0}, {{100, BlockChange::Appeared}}, 2},
        {"a tail beside a file that ends early", Cut(Whole(), FullOffset(1)), Plus(Whole(), {1}), false, true,
            {0, 0, 65535, 0}, {{1, BlockChange::Appeared}}, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const RegionComparison result = Compare(row.old, row.now, Classes());
        // The two paths name separate files here, so this stays false even for equal contents.
        EXPECT_FALSE(result.sameFile);
        EXPECT_EQ(result.header, row.header);
        EXPECT_EQ(result.tail, row.tail);
        EXPECT_EQ(result.counts, row.counts);
        // Stops the row on a mismatch, since the loop below indexes `blocks` by the expected list.
        ASSERT_EQ(result.blocks.size(), row.counts.Blocks());
        for (std::size_t i = 0; i < row.first.size(); ++i) {
            EXPECT_EQ(result.blocks[i].index, row.first[i].first);
            EXPECT_EQ(result.blocks[i].change, row.first[i].second);
        }
        // The classes a picture colours say the same.
        ASSERT_EQ(result.classes.size(), 65536u);
        // Counts the changes a second time from the class of each block, so the list of differing
        // blocks and the classes are held against each other.
        std::size_t changed = 0;
        for (const BlockChange change : result.classes)
            changed += change != BlockChange::Same ? 1 : 0;
        EXPECT_EQ(changed, row.counts.Blocks());
        for (const auto& [index, change] : row.first)
            EXPECT_EQ(result.classes[static_cast<std::size_t>(index)], change);
        EXPECT_EQ(result.warnings.size(), row.warnings);
    }
}

TEST_F(CompareFiles, BytesChangeTellsHowManyAndTheFirst)
{
    // Uses the default `keep`, which still lists the differing blocks. Two bytes of one record
    // change, at 20 and 90.
    const RegionComparison result =
        Compare(Whole(), WithByte(WithByte(Whole(), FullOffset(40000) + 20), FullOffset(40000) + 90));
    ASSERT_EQ(result.blocks.size(), 1u);
    const BlockDifference& block = result.blocks[0];
    EXPECT_EQ(block.index, 40000);
    EXPECT_EQ(block.change, BlockChange::Bytes);
    EXPECT_EQ(block.differing, 2u);
    // Counted from the start of the record, while `offset` below is counted from the start of the
    // file.
    EXPECT_EQ(block.first, 20u);
    EXPECT_EQ(block.old.offset, FullOffset(40000));
    EXPECT_EQ(block.now.length, 130u);
}

TEST_F(CompareFiles, OneFileUnderTwoNamesIsNotRead)
{
    // A file that ends early would warn if it were read.
    Write(oldPath, Cut(Whole(), 1000));
    // A hard link gives the one file a second name, so the paths differ as text and only the file
    // system can tell that they are the same.
    std::filesystem::create_hard_link(oldPath, newPath);
    const RegionComparison result = CompareRegionFiles(oldReader, oldPath, newReader, newPath, Classes());
    EXPECT_TRUE(result.sameFile);
    EXPECT_EQ(result.Differences(), 0u);
    EXPECT_TRUE(result.warnings.empty());
    // The classes are filled in even without reading, so a picture can still colour the region.
    EXPECT_EQ(result.classes.size(), 65536u);
}

TEST_F(CompareFiles, AFileThatCannotBeReadHoldsNoBlock)
{
    Write(newPath, Whole());
    // A directory under the file's name makes the opening fail without any change of permissions.
    std::filesystem::create_directory(oldPath);
    const RegionComparison result = CompareRegionFiles(oldReader, oldPath, newReader, newPath);
    // The unreadable side counts as having no header and no blocks, so the header differs and all
    // 65536 blocks appeared. The failure gives one warning, with none added for ending early.
    EXPECT_TRUE(result.header);
    EXPECT_FALSE(result.tail);
    EXPECT_EQ(result.counts, (ChangeCounts{0, 0, 65536, 0}));
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_NE(result.warnings[0].find("Cannot open file"), std::string::npos) << result.warnings[0];
}

TEST_F(CompareFiles, PiecesHandedOnInsteadOfKept)
{
    std::vector<std::int32_t> handed;
    RegionCompareKeep keep;
    // The blocks may arrive in several pieces, so the indices are strung together in the order
    // they come. Only the index is copied out of the span.
    keep.piece = [&](std::span<const BlockDifference> blocks) {
        for (const BlockDifference& block : blocks)
            handed.push_back(block.index);
    };
    const RegionComparison result = Compare(Whole(), Cut(Whole(), FullOffset(60000)), keep);
    // With a `piece` function nothing is gathered in the result. NEW lacks blocks 60000 to 65535,
    // which makes 65536 - 60000 = 5536 handed on.
    EXPECT_TRUE(result.blocks.empty());
    ASSERT_EQ(handed.size(), 5536u);
    EXPECT_EQ(handed.front(), 60000);
    EXPECT_EQ(handed.back(), 65535);
}

} // namespace
} // namespace zelm
