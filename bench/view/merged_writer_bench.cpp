// SPDX-License-Identifier: MIT
// Writing the merge of a 200,000-line pair with every difference picked on the right.
#include "bench_timer.h"
#include "tables.h"
#include "view/comparison/navigation.h"
#include "view/merge/merged_writer.h"

#include <filesystem>

int main()
{
    view::Comparison comparison;
    make_tables(comparison, 66667); // 200,000 lines in File 1 with 66,667 differences
    view::pick_all(comparison, view::Pane::Right);
    auto target = (std::filesystem::temp_directory_path() / "view_bench_merged").string();
    std::printf("lines: %d\n", comparison.file1.line_count);
    time_step("write a 200,000-line merge", 10, 100, [&] {
        std::filesystem::remove(target);
        view::write_merged_file(comparison, target);
    });
    std::filesystem::remove(target);
}
