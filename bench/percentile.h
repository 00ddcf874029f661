#pragma once
// The value below which `share` of the measured values lie (0.5 the median, 1.0 the largest).

#include <algorithm>
#include <vector>

namespace bench {

inline double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

}  // namespace bench
