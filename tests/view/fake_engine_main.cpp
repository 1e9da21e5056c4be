// Stand-in for the engine entry until the engine's own lands: writes nothing and
// reports trouble. Tests that need output install their own entry.
#include "engine/engine.h"

namespace engine {

int engine_main(int, char**)
{
    return RESULT_TROUBLE;
}

} // namespace engine
