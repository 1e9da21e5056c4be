// SPDX-License-Identifier: MIT
// Vector sweeps of the midpoint search.
//
// A step of the search visits every second diagonal, d = high, high - 2, ...; each
// diagonal reads its two neighbours (the other parity) and writes itself. Eight
// diagonals go in one 256-bit vector: their lower neighbours are the even entries of
// the 16 entries from the lowest diagonal's lower neighbour, their upper neighbours
// the odd entries of the 16 from the lowest diagonal, each taken with two loads and a
// shuffle; the classes at the eight points are gathered from X and Y. The results go
// back into the even entries of those 16, the odd ones untouched. No load of a group
// overlaps the store of the group before it, which would stall the load until the
// store had left.
//
// Invariants:
// (1) A sweep writes only diagonals of its own parity within [low, high]; it reads
//     the other parity and, for the meeting test, the other search's reach of its
//     own parity. Diagonals of one step never depend on each other, so visiting
//     eight at once computes exactly the scalar loop's values.
// (2) The scalar loop stops at the first meeting in the order high, high - 2, ...;
//     a sweep reports the highest meeting diagonal of the first group that has one.
//     The entries it wrote below that diagonal are never read again: the search
//     ends there, and the next search writes every entry before it reads it.
// (3) Snakes are rare in the sweeps that cost the most (long searches over
//     unrelated text); a group with a snake extends it lane by lane, as the scalar
//     loop does.
#include "engine/search_sweep.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define DUOSCAN_VECTOR_SWEEPS 1
#endif

namespace engine {

#ifdef DUOSCAN_VECTOR_SWEEPS

bool vector_sweeps_available()
{
    // Asked afresh each time: the answer is the C runtime's, read once at start
    // (cpu_init does nothing after the first call), so nothing here keeps a copy.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

#define SWEEP_TARGET __attribute__((target("avx2")))

namespace {

// The eight entries p[0], p[2], ..., p[14].
SWEEP_TARGET inline __m256i even_entries(const LineIndex* p)
{
    __m256 a = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    __m256 b = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 8)));
    // [a0 a2 b0 b2 | a4 a6 b4 b6], then the 64-bit quarters in the order 0 2 1 3.
    __m256 s = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    return _mm256_castpd_si256(_mm256_permute4x64_pd(_mm256_castps_pd(s), _MM_SHUFFLE(3, 1, 2, 0)));
}

// The eight entries p[1], p[3], ..., p[15].
SWEEP_TARGET inline __m256i odd_entries(const LineIndex* p)
{
    __m256 a = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    __m256 b = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 8)));
    __m256 s = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    return _mm256_castpd_si256(_mm256_permute4x64_pd(_mm256_castps_pd(s), _MM_SHUFFLE(3, 1, 2, 0)));
}

// Stores the eight lanes of v into p[0], p[2], ..., p[14], keeping the odd entries.
SWEEP_TARGET inline void store_even_entries(LineIndex* p, __m256i v)
{
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 8));
    __m256i low = _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3));
    __m256i high = _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_blend_epi32(a, low, 0x55));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 8), _mm256_blend_epi32(b, high, 0x55));
}

SWEEP_TARGET inline __m256i lanes_between(__m256i v, LineIndex low, LineIndex high)
{
    __m256i below = _mm256_cmpgt_epi32(_mm256_set1_epi32(low), v);
    __m256i above = _mm256_cmpgt_epi32(v, _mm256_set1_epi32(high));
    return _mm256_andnot_si256(_mm256_or_si256(below, above), _mm256_set1_epi32(-1));
}

// The lanes of a and b equal at the positions where class arrays xs and ys are
// indexed by xi and yi, among the lanes of mask (the others are not loaded).
SWEEP_TARGET inline int equal_classes(
    const ClassNumber* xs, const ClassNumber* ys, __m256i xi, __m256i yi, __m256i mask)
{
    __m256i zero = _mm256_setzero_si256();
    __m256i gx = _mm256_mask_i32gather_epi32(zero, xs, xi, mask, 4);
    __m256i gy = _mm256_mask_i32gather_epi32(zero, ys, yi, mask, 4);
    __m256i equal = _mm256_and_si256(mask, _mm256_cmpeq_epi32(gx, gy));
    return _mm256_movemask_ps(_mm256_castsi256_ps(equal));
}

inline int highest_lane(int mask)
{
    return 31 - __builtin_clz(unsigned(mask));
}

} // namespace

// One sweep in either direction. Forward, a diagonal starts one past its lower
// neighbour or at its upper one, whichever lies further, and its snake runs up
// while X[x] = Y[y]; backward, it starts at its lower neighbour or one before its
// upper one, whichever lies nearer the start, and its snake runs down while
// X[x - 1] = Y[y - 1].
template <bool Forward>
SWEEP_TARGET SweepStop sweep(const SweepContext& c, LineIndex high, LineIndex low, bool check_meet, LineIndex meet_low,
    LineIndex meet_high, LineIndex snake_limit)
{
    SweepStop stop;
    LineIndex* own = Forward ? c.forward_reach : c.backward_reach;
    const LineIndex* other_reach = Forward ? c.backward_reach : c.forward_reach;
    const __m256i steps = _mm256_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14);
    const __m256i one = _mm256_set1_epi32(1);
    LineIndex top = high;
    for (; top - 14 >= low; top -= 16) {
        const LineIndex base = top - 14; // lane i holds diagonal base + 2i
        __m256i diagonal = _mm256_add_epi32(_mm256_set1_epi32(base), steps);
        __m256i lo = even_entries(own + base - 1);
        __m256i hi = odd_entries(own + base);
        __m256i x, inside, x_compared, y_compared;
        if constexpr (Forward) {
            x = _mm256_max_epi32(_mm256_add_epi32(lo, one), hi);
            x_compared = x;
            y_compared = _mm256_sub_epi32(x, diagonal);
            // The lanes whose next step compares X[x] with Y[y], both inside.
            const __m256i minus_one = _mm256_set1_epi32(-1);
            inside = _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(c.x_limit), x_compared),
                                          _mm256_cmpgt_epi32(_mm256_set1_epi32(c.y_limit), y_compared)),
                _mm256_and_si256(_mm256_cmpgt_epi32(x_compared, minus_one), _mm256_cmpgt_epi32(y_compared, minus_one)));
        } else {
            x = _mm256_min_epi32(lo, _mm256_sub_epi32(hi, one));
            __m256i y = _mm256_sub_epi32(x, diagonal);
            x_compared = _mm256_sub_epi32(x, one);
            y_compared = _mm256_sub_epi32(y, one);
            // The lanes whose next step back compares X[x - 1] with Y[y - 1].
            inside = _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(x, _mm256_set1_epi32(c.x_start)),
                                          _mm256_cmpgt_epi32(y, _mm256_set1_epi32(c.y_start))),
                _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(c.x_limit + 1), x),
                    _mm256_cmpgt_epi32(_mm256_set1_epi32(c.y_limit + 1), y)));
        }
        if (int snakes = equal_classes(c.x, c.y, x_compared, y_compared, inside)) {
            alignas(32) LineIndex lanes[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), x);
            for (; snakes; snakes &= snakes - 1) {
                int lane = __builtin_ctz(unsigned(snakes));
                LineIndex d = base + 2 * lane;
                LineIndex old_x = lanes[lane];
                LineIndex xx = old_x;
                if constexpr (Forward) {
                    for (++xx; xx < c.x_limit && xx - d < c.y_limit && c.x[xx] == c.y[xx - d]; ++xx) { }
                } else {
                    for (--xx; xx > c.x_start && xx - d > c.y_start && c.x[xx - 1] == c.y[xx - d - 1]; --xx) { }
                }
                if ((Forward ? xx - old_x : old_x - xx) > snake_limit)
                    stop.big_snake = true;
                lanes[lane] = xx;
            }
            x = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
        }
        store_even_entries(own + base, x);
        if (!check_meet)
            continue;
        // The searches meet where the backward reach is not beyond the forward one.
        __m256i other = even_entries(other_reach + base);
        __m256i apart = Forward ? _mm256_cmpgt_epi32(other, x) : _mm256_cmpgt_epi32(x, other);
        __m256i meets = _mm256_andnot_si256(apart, lanes_between(diagonal, meet_low, meet_high));
        if (int mask = _mm256_movemask_ps(_mm256_castsi256_ps(meets))) {
            stop.met = true;
            stop.meet = base + 2 * highest_lane(mask);
            return stop;
        }
    }
    stop.next_diagonal = top;
    return stop;
}

SweepStop sweep_forward(const SweepContext& c, LineIndex high, LineIndex low, bool check_meet, LineIndex meet_low,
    LineIndex meet_high, LineIndex snake_limit)
{
    return sweep<true>(c, high, low, check_meet, meet_low, meet_high, snake_limit);
}

SweepStop sweep_backward(const SweepContext& c, LineIndex high, LineIndex low, bool check_meet, LineIndex meet_low,
    LineIndex meet_high, LineIndex snake_limit)
{
    return sweep<false>(c, high, low, check_meet, meet_low, meet_high, snake_limit);
}

#else

bool vector_sweeps_available()
{
    return false;
}

SweepStop sweep_forward(const SweepContext&, LineIndex high, LineIndex, bool, LineIndex, LineIndex, LineIndex)
{
    SweepStop stop;
    stop.next_diagonal = high;
    return stop;
}

SweepStop sweep_backward(const SweepContext&, LineIndex high, LineIndex, bool, LineIndex, LineIndex, LineIndex)
{
    SweepStop stop;
    stop.next_diagonal = high;
    return stop;
}

#endif

} // namespace engine
