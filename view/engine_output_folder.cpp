// The engine's private output folder.
#include "view/engine_output_folder.h"

#include <cstdlib>
#include <stdlib.h>
#include <unistd.h>

namespace view {

EngineOutputFolder::~EngineOutputFolder()
{
    if (m_folder.empty())
        return;
    remove_file();
    ::rmdir(m_folder.c_str());
}

bool EngineOutputFolder::make()
{
    std::string base = "/tmp";
    for (const char* name : { "TMP", "TMPDIR" }) {
        const char* value = std::getenv(name);
        if (value && *value) {
            base = value;
            break;
        }
    }
    if (!base.ends_with('/'))
        base += '/';
    std::string pattern = base + "diffXXXXXX";
    if (!::mkdtemp(pattern.data()))
        return false;
    m_folder = pattern;
    // The folder is new and private, so this name cannot exist yet.
    m_file = m_folder + "/diff.out";
    return true;
}

void EngineOutputFolder::remove_file() const
{
    if (!m_file.empty())
        ::unlink(m_file.c_str());
}

} // namespace view
