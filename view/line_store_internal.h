// The line store's splitting with its index width chosen by the caller: lets the
// tests reach the 64-bit index, which otherwise only a file over 4 GiB needs.
#pragma once

#include "view/line_store.h"

namespace view {

/// LineStore::from_file_bytes with 64-bit line offsets from the first offset above
/// narrow_limit on (from_file_bytes: the largest 32-bit number).
LineStore split_file_bytes(std::string_view bytes, ByteCount narrow_limit);

} // namespace view
