// SPDX-License-Identifier: MIT
// The recent pairs' list: newest first, no two equal, at most MAX_RECENT_PAIRS.
#include "view/settings/settings.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace view {

void add_recent_pair(std::vector<RecentPair>& recent, RecentPair pair)
{
    assert(!pair.left.empty() && !pair.right.empty() && "a recent pair names two paths");
    std::erase(recent, pair);
    recent.insert(recent.begin(), std::move(pair));
    if (recent.size() > MAX_RECENT_PAIRS)
        recent.resize(MAX_RECENT_PAIRS);
}

} // namespace view
