// SPDX-License-Identifier: MIT
// Loaded files: reading one, and reporting a file that could not be loaded.
#include "view/comparison/file_record.h"

#include "engine/alert.h"
#include "engine/engine.h"
#include "view/text/memory_budget.h"

#include <cassert>
#include <cstring>

namespace view {

// "Error opening file", and on a second line the path and the system's reason.
static void report_open_failure(const std::string& path, int error)
{
    // The error number is passed in, not read from errno here, since calls made after the failed
    // read may have changed errno.
    show_alert("Error opening file\n" + path + ": " + std::strerror(error), ALERT_ERROR);
}

std::optional<LineStore> report_reading(const std::string& path, FileReading reading)
{
    // A line store settles the matter: refusal and error are looked at only when there is none.
    if (reading.lines)
        return std::move(reading.lines);
    switch (reading.refusal) {
    case ReadRefusal::None:
        // No refusal and error 0 still means no lines came back, so this case is reported as lack
        // of memory.
        if (reading.error == 0)
            show_alert("Not enough memory to load the file", ALERT_ERROR);
        else
            report_open_failure(path, reading.error);
        break;
    case ReadRefusal::TooLarge:
        // A needed of 0 means the size isn't known, so only the limit is named.
        if (reading.needed > 0)
            show_alert("Not enough memory to load the file\n" + path + ": needs at least "
                    + byte_size_text(reading.needed) + " of memory, and " + byte_size_text(reading.limit)
                    + " can be had",
                ALERT_ERROR);
        else
            show_alert("Not enough memory to load the file\n" + path + ": needs more than the "
                    + byte_size_text(reading.limit) + " of memory that can be had",
                ALERT_ERROR);
        break;
    case ReadRefusal::TooManyLines:
        // Here limit counts lines, while for TooLarge it is a number of bytes.
        show_alert(
            "File too long to load\n" + path + ": more than " + std::to_string(reading.limit) + " lines", ALERT_ERROR);
        break;
    case ReadRefusal::Cancelled: break; // asked for: nothing to say
    }
    // A cancelled reading also ends here, so the result alone doesn't tell it from a reported
    // failure.
    return std::nullopt;
}

std::optional<LineStore> load_text_file(const std::string& path)
{
    return report_reading(path, read_text_file(path));
}

bool looks_binary(const FileRecord& record)
{
    // Before a load there is no store to dereference.
    if (!record.lines)
        return false;
    auto bytes = record.lines->bytes();
    return engine::looks_binary(bytes->data(), bytes->size());
}

} // namespace view
