// The private temporary folder that receives the engine's output file: made safely
// with mkdtemp as "diff" + a unique suffix in TMP (else TMPDIR, else /tmp), and
// removed with its file when the owner goes.
#pragma once

#include <string>
#include <sys/types.h>

namespace view {

class EngineOutputFolder {
public:
    EngineOutputFolder() = default;
    EngineOutputFolder(const EngineOutputFolder&) = delete;
    EngineOutputFolder& operator=(const EngineOutputFolder&) = delete;
    /// Removes the output file (if the engine made it) and the folder.
    ~EngineOutputFolder();

    /// Makes the folder; false with errno set when it cannot be made. The output
    /// file is named but not created: only the engine creates it.
    bool make();

    /// The output file's path inside the folder (empty before make()).
    const std::string& file() const { return m_file; }
    /// The folder's path (empty before make()).
    const std::string& folder() const { return m_folder; }
    /// Removes the output file, so the next run starts without one.
    void remove_file() const;

private:
    std::string m_folder; // made by make(), removed by the destructor
    std::string m_file;   // m_folder + "/diff.out"
};

} // namespace view
