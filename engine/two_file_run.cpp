// SPDX-License-Identifier: MIT
// The two-file run: binary block comparison or text comparison of one pair, the
// output of its changes, its result, and the release of everything it allocated.
//
// Invariants:
// (1) Whatever path the run takes, the pair leaves it with no text, line table,
//     class table or change record (the identity fields and descriptors stay).
// (2) A pair whose read failed gives 2 and writes nothing of its own.
#include "engine/two_file_run.h"

#include "engine/differences.h"
#include "engine/line_reading.h"
#include "engine/line_reading_internal.h"
#include "engine/normal_output.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace engine {

// Whether the status size tells the file's size. Not for other inputs, nor for a
// regular file that reports 0 (files under /proc do, whatever they hold) or whose
// first block already held more than its size. Held bytes are the size they say.
static bool sized_by_status(const InputFile& file)
{
    if (file.held.bytes || file.descriptor < 0)
        return true;
    return is_regular(file) && file.status.st_size > 0 && file.text_size <= file.status.st_size;
}

// The next block of file at offset: up to block bytes, read into its buffer after
// the bytes it holds already, or the held bytes there. Returns false after a failed
// read (reported).
static bool next_block(InputFile& file, ByteCount offset, ByteCount block, const char*& data, ByteCount& size)
{
    if (file.held.bytes) {
        data = file.held.bytes + std::min(offset, file.held.size);
        size = std::clamp<ByteCount>(file.held.size - offset, 0, block);
        return true;
    }
    while (file.descriptor >= 0 && file.text_size != block) {
        int saved_errno = 0;
        ByteCount count
            = read_some(file.descriptor, file.owned_text.get() + file.text_size, block - file.text_size, saved_errno);
        if (count < 0) {
            report_read_failure(file, saved_errno);
            return false;
        }
        if (count == 0)
            break;
        file.text_size += count;
    }
    data = file.text;
    size = file.text_size;
    file.text_size = 0; // the next block starts afresh
    return true;
}

// Compares the two binary-looking files; returns RESULT_SAME, RESULT_DIFFERENT, or
// RESULT_TROUBLE after a failed read.
static int compare_binary(RunState& run, InputPair& pair)
{
    InputFile& f0 = pair.file[0];
    InputFile& f1 = pair.file[1];
    if (f0.status.st_size != f1.status.st_size && sized_by_status(f0) && sized_by_status(f1))
        return RESULT_DIFFERENT;
    if (reads_as_one(f0, f1))
        return RESULT_SAME;
    if (f0.held.bytes && f0.held.bytes == f1.held.bytes && f0.held.size == f1.held.size)
        return RESULT_SAME; // one buffer for both
    ByteCount block = std::max(block_size(f0), block_size(f1));
    for (InputFile* f : { &f0, &f1 }) {
        if (!f->held.bytes && f->text_capacity < block + 1 + TEXT_PADDING)
            resize_text(run, *f, block + 1 + TEXT_PADDING);
    }
    for (ByteCount offset = 0;; offset += block) {
        const char* data0;
        const char* data1;
        ByteCount size0, size1;
        if (!next_block(f0, offset, block, data0, size0) || !next_block(f1, offset, block, data1, size1))
            return RESULT_TROUBLE;
        if (size0 != size1 || std::memcmp(data0, data1, std::size_t(size0)) != 0)
            return RESULT_DIFFERENT;
        if (size0 < block)
            return RESULT_SAME;
    }
}

static int run_pair(RunState& run, InputPair& pair)
{
    switch (load_pair(run, pair)) {
    case PairLoad::ReadFailed: return RESULT_TROUBLE;
    case PairLoad::Binary: {
        run.compared_as_binary = true;
        int result = compare_binary(run, pair);
        if (result == RESULT_DIFFERENT) {
            if (open_output_file(run) == OutputOpen::Opened)
                write_verdict(run, "Binary files %s and %s differ\n", pair.file[0].name, pair.file[1].name);
            close_output_file(run);
        }
        return result;
    }
    case PairLoad::Text: break;
    }
    ChangeList list = compute_differences(run, pair);
    if (list.empty())
        return RESULT_SAME;
    // The hunk analysis that leaves ignorable changes unprinted under -B and -I also
    // decides the result, so that lines are matched against the patterns once.
    begin_pair_output(run);
    bool differs = print_normal_script(run, list.first);
    close_output_file(run);
    return differs ? RESULT_DIFFERENT : RESULT_SAME;
}

int compare_two_files(RunState& run, InputPair& pair)
{
    int result = run_guarded(run, [&] { return run_pair(run, pair); });
    run.current_pair = nullptr;
    pair.change_mark_block = {};
    pair.file[1].release_analysis();
    pair.file[0].release_analysis();
    // (1)
    assert(!pair.file[0].text && !pair.file[1].text && pair.file[0].line_starts.empty()
        && pair.file[1].line_starts.empty() && "pair left holding its tables");
    return result;
}

} // namespace engine
