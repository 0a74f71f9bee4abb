/*
 * Turns a legend's counts into text, walking them in enum order because the array index is the
 * class's value, and leaves out classes that count no block.
 */
#include "compare/changecolour.h"

namespace zelm {

std::string ChangeLegendText(const ChangeLegend& legend)
{
    std::string text;
    for (std::size_t c = 0; c < legend.counts.size(); ++c) {
        if (legend.counts[c] == 0)
            continue;
        const auto changeClass = static_cast<ChangeClass>(c);
        text += ChangeClassName(changeClass);
        text += ' ';
        text += ColourText(ColourOfChangeClass(changeClass));
        text += ' ';
        text += std::to_string(legend.counts[c]);
        text += '\n';
    }
    return text;
}

} // namespace zelm
