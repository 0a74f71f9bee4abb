#include "query/style.h"

namespace zelm {

void StyleLegend::Add(const StyleLegend& other)
{
    classes.Add(other.classes);
    for (std::size_t i = 0; i < steps.size(); ++i)
        steps[i] += other.steps[i];
    noValue += other.noValue;
    unmatched += other.unmatched;
}

} // namespace zelm
