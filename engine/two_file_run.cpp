// The two-file run.
#include "engine/two_file_run.h"

namespace engine {

int compare_two_files(InputPair&)
{
    return 2; // FIXME: not yet written.
}

} // namespace engine
