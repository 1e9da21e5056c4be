// The view's process-wide state shared with the shell.
#include "view/view_state.h"

namespace view {

std::int32_t shared_top_row = 0;
std::int32_t compress_spaces_on = 0;

} // namespace view
