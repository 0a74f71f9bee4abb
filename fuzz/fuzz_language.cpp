// The block query language on arbitrary text, and its queries on arbitrary records.
// The input is a query's text, then a zero byte, then the bytes of one record (its first two bytes
// its kind; fewer than two: the block is missing). Properties:
// - Query::Parse and BlockValue::Parse either succeed or throw QueryError whose column lies inside
//   the text or just after it, and whose message is "<what>: column <C>: <reason>";
// - a parsed query evaluates on the record and on a missing block without fault, gives the same
//   answer after a copy and from its own Text(), and "not (...)" of it gives the opposite answer;
// - a parsed value is absent for a missing block when it needs the record.

#include "fuzz_check.h"

#include "query/language.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

void CheckError(const zelm::QueryError& error, std::string_view what, std::string_view text)
{
    ZELM_FUZZ_CHECK(error.Column() >= 1 && error.Column() <= text.size() + 1);
    const std::string prefix = std::string(what) + ": column " + std::to_string(error.Column()) + ": ";
    ZELM_FUZZ_CHECK(std::string_view(error.what()) == prefix + error.Reason());
    ZELM_FUZZ_CHECK(!error.Reason().empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* end = std::find(data, data + size, std::uint8_t{0});
    const std::string_view text(reinterpret_cast<const char*>(data), static_cast<std::size_t>(end - data));
    std::vector<std::uint8_t> bytes(end == data + size ? end : end + 1, data + size);

    zelm::Record record;
    if (bytes.size() >= 2)
        record = zelm::Record{2046, 262278, static_cast<std::uint32_t>(bytes.size()), bytes[0], bytes[1], bytes.data()};
    const zelm::RegionCoords region{bytes.size() >= 3 ? -static_cast<std::int32_t>(bytes[2]) : 20, 17};
    const zelm::BlockSubject whole{region, 2046, bytes.size() >= 2 ? &record : nullptr};
    const zelm::BlockSubject missing{region, 65535, nullptr};

    try {
        const zelm::Query query = zelm::Query::Parse(text);
        const bool onWhole = query.Matches(whole);
        const bool onMissing = query.Matches(missing);
        const zelm::Query copy = query;
        ZELM_FUZZ_CHECK(copy.Matches(whole) == onWhole && copy.Matches(missing) == onMissing);
        const zelm::Query again = zelm::Query::Parse(query.Text());
        ZELM_FUZZ_CHECK(again.Matches(whole) == onWhole && again.Matches(missing) == onMissing);
        try {
            const zelm::Query negated = zelm::Query::Parse("not (" + query.Text() + ")");
            ZELM_FUZZ_CHECK(negated.Matches(whole) != onWhole && negated.Matches(missing) != onMissing);
        } catch (const zelm::QueryError& error) {
            // Only one level deeper than a query that parsed: nothing else may be wrong with it.
            ZELM_FUZZ_CHECK(error.Reason().starts_with("nested more than"));
        }
    } catch (const zelm::QueryError& error) {
        CheckError(error, "query", text);
    }

    try {
        const zelm::BlockValue value = zelm::BlockValue::Parse(text);
        (void)value.Of(whole);
        if (value.NeedsRecord())
            ZELM_FUZZ_CHECK(!value.Of(missing).has_value());
    } catch (const zelm::QueryError& error) {
        CheckError(error, "value", text);
    }
    return 0;
}
