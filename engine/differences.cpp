// SPDX-License-Identifier: MIT
// Difference computation: discard pass, midpoint search, recursion, sliding and
// the change list.
//
// Invariants:
// (1) change_marks[-1] and change_marks[hashed_lines] are 0 in both files.
// (2) Unchanged lines of the two files correspond one to one, in order: the k-th
//     unchanged line of file 0 equals the k-th unchanged line of file 1.
// (3) During the search X and Y are the kept class sequences; a range given to
//     find_midpoint is non-empty on both sides and differs at both ends, so the
//     split lies strictly between its corners. Its diagonals, with one guard on
//     each side, lie inside the reach arrays.
// (4) The change list runs in increasing line order in both files, and two
//     consecutive changes have at least one unchanged line between them.
// (5) A range's change list is any concatenation of correct change lists of the two
//     parts a split point inside it (off its corners) cuts it into: the unchanged
//     lines of both parts correspond in order, and the parts share no line.
// (6) Under a cost limit (--fast) a search that has not met when its cost reaches
//     the limit settles for a split of its own: a line unique in both ranges
//     (UniqueLineSplitter), else the point its furthest reach gives; by (5) the
//     result is still a correct change list, only not always a shortest one.
// (7) Between the discard pass and the end of the search, the kept lines of a file
//     are exactly its lines whose change mark is 0, in order: kept index k is the
//     k-th of them.
#include "engine/differences.h"

#include "engine/search_sweep.h"
#include "engine/unique_split.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <memory>

namespace engine {

/// The state of one search, made by compute_differences and passed to
/// compare_ranges and find_midpoint; it borrows the pair's kept arrays.
struct Search {
    const ClassNumber* x = nullptr; // file 0's kept classes
    const ClassNumber* y = nullptr; // file 1's kept classes
    char* x_marks = nullptr; // file 0's kept marks, by kept index
    char* y_marks = nullptr;
    LineIndex* forward_reach = nullptr; // indexed by diagonal x - y
    LineIndex* backward_reach = nullptr;
    LineIndex lowest_diagonal = 0; // the reach arrays hold diagonals lowest_diagonal..
    LineIndex highest_diagonal = 0; // ..highest_diagonal: -(kept_count(1) + 1)..kept_count(0) + 1
    bool heuristic = false; // -H
    std::int64_t cost_limit = 0; // --fast: cost at which a search settles; 0 none
    UniqueLineSplitter* splitter = nullptr; // --fast: the split a settling search takes
    const RunState* run = nullptr; // the run's cancel request is checked every cost step
    bool vector_sweeps = false; // the sweeps run: the processor has them and the run wants them
};

namespace {

// Reach guards: below every x, and above every x.
constexpr LineIndex FORWARD_GUARD = -1;
constexpr LineIndex BACKWARD_GUARD = INT32_MAX;

// A snake longer than this makes the -H heuristic worth trying.
constexpr LineIndex SNAKE_LIMIT = 20;

[[noreturn]] void internal_error()
{
    throw RunAbandoned { "internal error" };
}

struct FreeDeleter {
    void operator()(LineIndex* p) const { std::free(p); }
};
using ZeroedArray = std::unique_ptr<LineIndex[], FreeDeleter>;

// Entries in half a 4 KiB page.
constexpr std::size_t REACH_STAGGER = 2048 / sizeof(LineIndex);

// Zeros from calloc rather than a filled vector: a search touches only the
// diagonals its cost reaches, and the pages of the others are never made resident
// (a pair with few changes touches a sliver of its reach arrays).
ZeroedArray zeroed_array(std::size_t count)
{
    ZeroedArray array(static_cast<LineIndex*>(std::calloc(count, sizeof(LineIndex))));
    if (!array)
        memory_exhausted();
    return array;
}

template <typename T> void allocate(RunState& run, std::vector<T>& v, std::size_t count)
{
    charge_allocation(run, sizeof(T) * count);
    v.assign(count, T {});
}

// What the discard pass decides for a line, first from its class's count in the
// other file, then from the run of unmatched lines it lies in.
enum DiscardCode : unsigned char {
    KEEP = 0, // takes part in the search
    DISCARD = 1, // no line of the other file matches it: marked changed at once
    PROVISIONAL = 2, // matches too often to be trusted; kept or discarded with its run
};

// Walks the codes of a run from its end at from, in direction step (1 from the
// start, -1 from the end), and keeps provisional lines (PROVISIONAL becomes KEEP) until
// three discarded lines in a row, or a discarded line 8 or more lines in, stop it.
void keep_provisional_near_end(unsigned char* code, LineIndex from, LineIndex step, LineIndex length)
{
    LineIndex consecutive = 0;
    for (LineIndex k = 0; k < length; ++k) {
        unsigned char& c = code[from + step * k];
        if (k >= 8 && c == DISCARD)
            break;
        if (c == PROVISIONAL) {
            c = KEEP;
            consecutive = 0;
        } else if (c == KEEP) {
            consecutive = 0;
        } else if (++consecutive == 3) {
            break;
        }
    }
}

// The split of a search cut short at cost: of the points the forward search has
// reached on diagonals fmin, fmin + 2, .. fmax and those the backward search has
// reached on bmin .. bmax, the one inside the range, off its corners, that has come
// furthest from its own corner (the first such point on equal progress). Any such
// point splits the range into two smaller ranges whose change lists together are a
// correct one for the range (5). There always is one: the forward search's first
// step reaches (x_start + 1, y_start), which stands for itself when nothing is better.
Midpoint furthest_reach(const LineIndex* fd, const LineIndex* bd, LineIndex x_start, LineIndex x_limit,
    LineIndex y_start, LineIndex y_limit, LineIndex fmin, LineIndex fmax, LineIndex bmin, LineIndex bmax,
    std::int64_t cost)
{
    Midpoint best { x_start + 1, y_start, cost };
    std::int64_t best_progress = 1;
    auto consider = [&](LineIndex x, LineIndex y, std::int64_t progress) {
        bool inside = x >= x_start && x <= x_limit && y >= y_start && y <= y_limit;
        bool corner = (x == x_start && y == y_start) || (x == x_limit && y == y_limit);
        if (progress > best_progress && inside && !corner) {
            best = { x, y, cost };
            best_progress = progress;
        }
    };
    for (LineIndex d = fmax; d >= fmin; d -= 2)
        consider(fd[d], fd[d] - d, std::int64_t(fd[d] - x_start) + (fd[d] - d - y_start));
    for (LineIndex d = bmax; d >= bmin; d -= 2)
        consider(bd[d], bd[d] - d, std::int64_t(x_limit - bd[d]) + (y_limit - (bd[d] - d)));
    return best;
}

} // namespace

void discard_unmatchable(RunState& run, InputPair& pair)
{
    ClassNumber limit = pair.file[0].class_limit;
    std::vector<unsigned char> codes[2];
    // The counts end once the codes are known, before the kept arrays begin.
    std::vector<LineIndex> counts[2];
    for (int f = 0; f < 2; ++f) {
        allocate(run, counts[f], std::size_t(limit));
        for (ClassNumber c : pair.file[f].line_classes)
            ++counts[f][std::size_t(c)];
    }
    for (int f = 0; f < 2; ++f) {
        const InputFile& file = pair.file[f];
        const std::vector<LineIndex>& other_counts = counts[1 - f];
        LineIndex n = file.hashed_lines;
        // About 5 * sqrt(n / 64): a class this common in the other file matches too
        // easily to be trusted inside a run of unmatched lines.
        LineIndex many = 5;
        for (LineIndex t = n / 64; (t /= 4) != 0;)
            many *= 2;
        allocate(run, codes[f], std::size_t(n));
        for (LineIndex i = 0; i < n; ++i) {
            LineIndex m = other_counts[std::size_t(file.line_classes[std::size_t(i)])];
            codes[f][std::size_t(i)] = m == 0 ? DISCARD : m > many ? PROVISIONAL : KEEP;
        }
    }
    counts[0] = {};
    counts[1] = {};

    for (int f = 0; f < 2; ++f) {
        unsigned char* code = codes[f].data();
        LineIndex n = pair.file[f].hashed_lines;
        for (LineIndex i = 0; i < n; ++i) {
            if (code[i] == PROVISIONAL) {
                code[i] = KEEP;
                continue;
            }
            if (code[i] == KEEP)
                continue;
            LineIndex j = i;
            LineIndex provisional = 0;
            for (; j < n && code[j] != KEEP; ++j) {
                if (code[j] == PROVISIONAL)
                    ++provisional;
            }
            while (j > i && code[j - 1] == PROVISIONAL) {
                code[--j] = KEEP;
                --provisional;
            }
            LineIndex length = j - i;
            if (provisional * 4 > length) {
                for (LineIndex k = i; k < j; ++k) {
                    if (code[k] == PROVISIONAL)
                        code[k] = KEEP;
                }
                continue; // on with the line after i, inside the former run
            }
            LineIndex minimum = 1;
            for (LineIndex t = length / 4; (t /= 4) != 0;)
                minimum *= 2;
            ++minimum;
            // Long stretches of provisional lines stay in the comparison.
            LineIndex consecutive = 0;
            for (LineIndex k = i; k <= j; ++k) {
                if (k < j && code[k] == PROVISIONAL) {
                    ++consecutive;
                    continue;
                }
                if (consecutive >= minimum) {
                    for (LineIndex r = k - consecutive; r < k; ++r)
                        code[r] = KEEP;
                }
                consecutive = 0;
            }
            // Near each end of the run, provisional lines stay too; the start is
            // settled first, and the walk from the end sees its result.
            LineIndex last = i + length - 1;
            keep_provisional_near_end(code, i, 1, length);
            keep_provisional_near_end(code, last, -1, length);
            i = last; // on with the line after the run
        }
    }

    for (int f = 0; f < 2; ++f) {
        InputFile& file = pair.file[f];
        LineIndex n = file.hashed_lines;
        allocate(run, file.kept_classes, std::size_t(n));
        LineIndex k = 0;
        const unsigned char* code = codes[f].data();
        for (LineIndex i = 0; i < n; ++i) {
            if (code[i] == KEEP) {
                file.kept_classes[std::size_t(k)] = file.line_classes[std::size_t(i)];
                ++k;
            } else {
                file.change_marks[i] = 1;
            }
        }
        file.kept_count = k;
        // The kept lines are the unmarked ones, in order: the search marks them by
        // kept index, and spread_kept_marks carries the marks over (7).
        codes[f] = {};
        allocate(run, file.kept_marks, std::size_t(k));
    }
}

static Midpoint find_midpoint(
    const Search& s, LineIndex x_start, LineIndex x_limit, LineIndex y_start, LineIndex y_limit)
{
    const ClassNumber* xv = s.x;
    const ClassNumber* yv = s.y;
    LineIndex* fd = s.forward_reach;
    LineIndex* bd = s.backward_reach;
    const LineIndex dmin = x_start - y_limit;
    const LineIndex dmax = x_limit - y_start;
    const LineIndex fmid = x_start - y_start;
    const LineIndex bmid = x_limit - y_limit;
    LineIndex fmin = fmid, fmax = fmid;
    LineIndex bmin = bmid, bmax = bmid;
    const bool odd = ((fmid - bmid) & 1) != 0;
    // (3), and the guards written one past each end of the range's diagonals stay
    // inside the reach arrays.
    assert(x_start < x_limit && y_start < y_limit && "empty side given to the search");
    assert(xv[x_start] != yv[y_start] && xv[x_limit - 1] != yv[y_limit - 1] && "range with a common end");
    assert(dmin - 1 >= s.lowest_diagonal && dmax + 1 <= s.highest_diagonal && "diagonal past the reach arrays");
    fd[fmid] = x_start;
    bd[bmid] = x_limit;
    SweepContext sweep { xv, yv, fd, bd, x_start, x_limit, y_start, y_limit };
    const bool vectors = s.vector_sweeps;

    for (std::int64_t e = 1;; ++e) {
        bool big_snake = false;
        // One cost step touches at most every diagonal of the range once.
        if (s.run)
            checkpoint(*s.run);

        if (fmin > dmin)
            fd[--fmin - 1] = FORWARD_GUARD;
        else
            ++fmin;
        if (fmax < dmax)
            fd[++fmax + 1] = FORWARD_GUARD;
        else
            --fmax;
        assert(dmin <= fmin && fmax <= dmax && "forward search left the range's diagonals");
        LineIndex d = fmax;
        if (vectors) {
            SweepStop stop = sweep_forward(sweep, fmax, fmin, odd, bmin, bmax, SNAKE_LIMIT);
            if (stop.met)
                return { bd[stop.meet], bd[stop.meet] - stop.meet, 2 * e - 1 };
            big_snake = big_snake || stop.big_snake;
            d = stop.next_diagonal;
        }
        for (; d >= fmin; d -= 2) {
            LineIndex lo = fd[d - 1];
            LineIndex hi = fd[d + 1];
            LineIndex x = lo >= hi ? lo + 1 : hi;
            LineIndex old_x = x;
            LineIndex y = x - d;
            while (x < x_limit && y < y_limit && xv[x] == yv[y]) {
                ++x;
                ++y;
            }
            if (x - old_x > SNAKE_LIMIT)
                big_snake = true;
            fd[d] = x;
            if (odd && bmin <= d && d <= bmax && bd[d] <= fd[d])
                return { bd[d], bd[d] - d, 2 * e - 1 };
        }

        if (bmin > dmin)
            bd[--bmin - 1] = BACKWARD_GUARD;
        else
            ++bmin;
        if (bmax < dmax)
            bd[++bmax + 1] = BACKWARD_GUARD;
        else
            --bmax;
        assert(dmin <= bmin && bmax <= dmax && "backward search left the range's diagonals");
        d = bmax;
        if (vectors) {
            SweepStop stop = sweep_backward(sweep, bmax, bmin, !odd, fmin, fmax, SNAKE_LIMIT);
            if (stop.met)
                return { bd[stop.meet], bd[stop.meet] - stop.meet, 2 * e };
            big_snake = big_snake || stop.big_snake;
            d = stop.next_diagonal;
        }
        for (; d >= bmin; d -= 2) {
            LineIndex lo = bd[d - 1];
            LineIndex hi = bd[d + 1];
            LineIndex x = lo < hi ? lo : hi - 1;
            LineIndex old_x = x;
            LineIndex y = x - d;
            while (x > x_start && y > y_start && xv[x - 1] == yv[y - 1]) {
                --x;
                --y;
            }
            if (old_x - x > SNAKE_LIMIT)
                big_snake = true;
            bd[d] = x;
            if (!odd && fmin <= d && d <= fmax && bd[d] <= fd[d])
                return { bd[d], bd[d] - d, 2 * e };
        }

        if (s.cost_limit != 0 && 2 * e >= s.cost_limit) {
            Midpoint anchor { 0, 0, 2 * e };
            if (s.splitter->split(xv, x_start, x_limit, yv, y_start, y_limit, anchor.x, anchor.y))
                return anchor;
            return furthest_reach(fd, bd, x_start, x_limit, y_start, y_limit, fmin, fmax, bmin, bmax, 2 * e);
        }
        if (!s.heuristic || e <= 200 || !big_snake)
            continue;
        // -H: settle for a diagonal that has come far and ends in a long snake.
        std::int64_t best = 0;
        Midpoint found {};
        for (LineIndex d = fmax; d >= fmin; d -= 2) {
            std::int64_t dd = std::abs(std::int64_t(d) - fmid);
            LineIndex x = fd[d];
            LineIndex y = x - d;
            std::int64_t v = std::int64_t(x - x_start) + (y - y_start);
            if (v > 12 * (e + dd) && v > best && x - x_start > SNAKE_LIMIT && y - y_start > SNAKE_LIMIT) {
                bool snake = true;
                for (LineIndex k = 1; k <= SNAKE_LIMIT && snake; ++k)
                    snake = xv[x - k] == yv[y - k];
                if (snake) {
                    best = v;
                    found = { x, y, 2 * e - 1 };
                }
            }
        }
        if (best > 0)
            return found;
        for (LineIndex d = bmax; d >= bmin; d -= 2) {
            std::int64_t dd = std::abs(std::int64_t(d) - bmid);
            LineIndex x = bd[d];
            LineIndex y = x - d;
            std::int64_t v = std::int64_t(x_limit - x) + (y_limit - y);
            if (v > 12 * (e + dd) && v > best && x_limit - x > SNAKE_LIMIT && y_limit - y > SNAKE_LIMIT) {
                bool snake = true;
                for (LineIndex k = 0; k < SNAKE_LIMIT && snake; ++k)
                    snake = xv[x + k] == yv[y + k];
                if (snake) {
                    best = v;
                    found = { x, y, 2 * e - 1 };
                }
            }
        }
        if (best > 0)
            return found;
    }
}

void compare_ranges(const Search& s, LineIndex x_start, LineIndex x_limit, LineIndex y_start, LineIndex y_limit)
{
    // The larger part of every split is taken in this loop, the smaller by recursion,
    // so that the recursion stays shallow however unevenly the splits fall; the
    // parts mark disjoint lines, so their order does not matter.
    for (;;) {
        if (s.run)
            checkpoint(*s.run);
        while (x_start < x_limit && y_start < y_limit && s.x[x_start] == s.y[y_start]) {
            ++x_start;
            ++y_start;
        }
        while (x_limit > x_start && y_limit > y_start && s.x[x_limit - 1] == s.y[y_limit - 1]) {
            --x_limit;
            --y_limit;
        }
        if (x_start == x_limit) {
            for (LineIndex k = y_start; k < y_limit; ++k)
                s.y_marks[k] = 1;
            return;
        }
        if (y_start == y_limit) {
            for (LineIndex k = x_start; k < x_limit; ++k)
                s.x_marks[k] = 1;
            return;
        }
        Midpoint m = find_midpoint(s, x_start, x_limit, y_start, y_limit);
        // (3): a cost of 1, or a split at a corner, would mean the search is broken;
        // going on could recurse forever.
        if (m.cost == 1 || (m.x == x_start && m.y == y_start) || (m.x == x_limit && m.y == y_limit) || m.x < x_start
            || m.x > x_limit || m.y < y_start || m.y > y_limit)
            internal_error();
        std::int64_t first_size = std::int64_t(m.x - x_start) + (m.y - y_start);
        std::int64_t second_size = std::int64_t(x_limit - m.x) + (y_limit - m.y);
        if (first_size <= second_size) {
            compare_ranges(s, x_start, m.x, y_start, m.y);
            x_start = m.x;
            y_start = m.y;
        } else {
            compare_ranges(s, m.x, x_limit, m.y, y_limit);
            x_limit = m.x;
            y_limit = m.y;
        }
    }
}

// Carries the search's marks of the kept lines over to their change marks: the kept
// lines are the ones the discard pass left unmarked, in order (7).
static void spread_kept_marks(InputFile& file)
{
    const char* kept = file.kept_marks.data();
    LineIndex k = 0;
    for (LineIndex i = 0; i < file.hashed_lines; ++i) {
        if (file.change_marks[i] == 0)
            file.change_marks[i] = kept[k++];
    }
    assert(k == file.kept_count && "kept marks out of step with the kept lines");
}

void slide_changes(InputPair& pair)
{
    for (int f = 0; f < 2; ++f) {
        char* marks = pair.file[f].change_marks;
        const ClassNumber* classes = pair.file[f].line_classes.data();
        const char* other = pair.file[1 - f].change_marks;
        const LineIndex n = pair.file[f].hashed_lines;
        assert(marks[-1] == 0 && marks[n] == 0 && "change-mark guard set"); // (1)
        LineIndex i = 0, j = 0, preceding = -1, other_preceding = -1;
        for (;;) {
            while (i < n && marks[i] == 0) {
                // Step j just past the other file's line that matches line i.
                while (other[j++] != 0)
                    other_preceding = j;
                ++i;
            }
            if (i == n)
                break;
            LineIndex start = i;
            LineIndex other_start = j;
            for (;;) {
                while (marks[i] != 0)
                    ++i; // the guard mark at n stops this
                if (i < n && classes[start] == classes[i] && other[j] == 0 && start != preceding
                    && other_start != other_preceding) {
                    marks[start] = 0;
                    marks[i] = 1;
                    ++start;
                    ++j;
                    continue;
                }
                break;
            }
            preceding = i;
            other_preceding = j;
        }
    }
}

ChangeRecord* make_change_record(RunState& run, ChangeList& list, LineIndex file0_start, LineIndex file1_start,
    LineIndex file0_count, LineIndex file1_count, ChangeRecord* next)
{
    // (4): the list runs in increasing line order, with an unchanged line between
    // two changes in both files.
    assert(file0_start >= 0 && file1_start >= 0 && "change before the first line");
    assert((!next || (file0_start + file0_count < next->file0_start && file1_start + file1_count < next->file1_start))
        && "change list out of order");
    charge_allocation(run, sizeof(ChangeRecord));
    ChangeRecord& record = list.records.emplace_back();
    record.next_change = next;
    record.file0_start = file0_start;
    record.file1_start = file1_start;
    record.file0_count = file0_count;
    record.file1_count = file1_count;
    return &record;
}

ChangeList build_change_list(RunState& run, InputPair& pair)
{
    const char* m0 = pair.file[0].change_marks;
    const char* m1 = pair.file[1].change_marks;
    // Index -1 is the guard; below it nothing is marked.
    auto marked0 = [&](LineIndex i) { return i >= 0 && m0[i] != 0; };
    auto marked1 = [&](LineIndex i) { return i >= 0 && m1[i] != 0; };
    ChangeList list;
    LineIndex i0 = pair.file[0].hashed_lines;
    LineIndex i1 = pair.file[1].hashed_lines;
    while (i0 >= 0 || i1 >= 0) {
        if (marked0(i0 - 1) || marked1(i1 - 1)) {
            LineIndex e0 = i0, e1 = i1;
            while (marked0(i0 - 1))
                --i0;
            while (marked1(i1 - 1))
                --i1;
            list.first = make_change_record(run, list, i0, i1, e0 - i0, e1 - i1, list.first);
        }
        --i0;
        --i1;
    }
    return list;
}

ChangeList compute_differences(RunState& run, InputPair& pair)
{
    InputFile& f0 = pair.file[0];
    InputFile& f1 = pair.file[1];
    std::size_t n0 = std::size_t(f0.hashed_lines);
    std::size_t n1 = std::size_t(f1.hashed_lines);
    allocate(run, pair.change_mark_block, n0 + n1 + 4);
    f0.change_marks = pair.change_mark_block.data() + 1;
    f1.change_marks = pair.change_mark_block.data() + n0 + 3;

    discard_unmatchable(run, pair);

    // Diagonals run from -(kept_count(1) + 1) to kept_count(0) + 1, with room for the
    // vector sweeps beyond both ends.
    std::size_t diagonals = std::size_t(f0.kept_count) + std::size_t(f1.kept_count) + 3 + 2 * REACH_PADDING;
    // Both arrays in one block, the backward one half a 4 KiB page out of step with
    // the forward one: a store to one and a load from the other a whole number of
    // pages apart look alike to the processor's store forwarding, and the load
    // waits (the sweeps ran 5 to 9% slower so).
    std::size_t stagger = (REACH_STAGGER - diagonals % (2 * REACH_STAGGER) + 2 * REACH_STAGGER) % (2 * REACH_STAGGER);
    charge_allocation(run, sizeof(LineIndex) * (2 * diagonals + stagger));
    ZeroedArray reach = zeroed_array(2 * diagonals + stagger);
    LineIndex* forward = reach.get();
    LineIndex* backward = reach.get() + diagonals + stagger;
    Search search;
    search.x = f0.kept_classes.data();
    search.y = f1.kept_classes.data();
    search.x_marks = f0.kept_marks.data();
    search.y_marks = f1.kept_marks.data();
    search.forward_reach = forward + REACH_PADDING + f1.kept_count + 1;
    search.backward_reach = backward + REACH_PADDING + f1.kept_count + 1;
    search.lowest_diagonal = -(f1.kept_count + 1);
    search.highest_diagonal = f0.kept_count + 1;
    search.heuristic = run.speed_large_files;
    search.run = &run;
    search.vector_sweeps = run.vector_sweeps && vector_sweeps_available();
    search.cost_limit = run.search_cost_limit;
    UniqueLineSplitter splitter;
    if (search.cost_limit != 0) {
        LineIndex pairs = std::min(f0.kept_count, f1.kept_count);
        charge_allocation(run, UniqueLineSplitter::bytes_needed(f0.class_limit, pairs));
        splitter.prepare(f0.class_limit, pairs);
        search.splitter = &splitter;
    }
    run.current_pair = &pair;
    begin_stage(run, RunProgress::Searching, 0);

    compare_ranges(search, 0, f0.kept_count, 0, f1.kept_count);

    // The search's arrays end with it: the slide and the list need only the marks
    // and the line classes.
    reach.reset();
    splitter = {};
    for (InputFile* f : { &f0, &f1 }) {
        f->kept_classes = {};
        spread_kept_marks(*f);
        f->kept_marks = {};
    }
    slide_changes(pair);
    return build_change_list(run, pair);
}

} // namespace engine
