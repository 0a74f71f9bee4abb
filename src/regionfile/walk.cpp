/*
 * Turns the point where a walk stopped into an outcome, and an outcome into the sentence shown to
 * a user.
 */
#include "regionfile/walk.h"

#include "fieldtext/fieldtext.h"

namespace zelm {

WalkOutcome WalkOutcomeAt(WalkPosition stop, std::uint64_t left)
{
    WalkOutcome outcome;
    // Blocks count from 0, so the next index is also the number of whole records: stopping at 300
    // means blocks 0 to 299 were walked.
    outcome.records = static_cast<std::int32_t>(stop.index);
    if (stop.index >= RegionBlockCount) {
        outcome.end = left == 0 ? WalkEnd::Whole : WalkEnd::BytesAfter;
        outcome.bytesAfter = left;
    } else {
        outcome.end = left == 0 ? WalkEnd::EndsBefore : WalkEnd::EndsInside;
    }
    return outcome;
}

std::string WalkEndMessage(const WalkOutcome& outcome)
{
    switch (outcome.end) {
    case WalkEnd::Whole: return {};
    case WalkEnd::EndsBefore:
    case WalkEnd::EndsInside: return EndsBeforeMessage(outcome.records);
    case WalkEnd::BytesAfter:
        return "The region file has " + std::to_string(outcome.bytesAfter) +
            (outcome.bytesAfter == 1 ? " byte" : " bytes") + " after block " + IntToField(RegionBlockCount - 1);
    }
    return {};
}

} // namespace zelm
