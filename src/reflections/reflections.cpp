#include "reflections/reflections.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

#include "format/number.hpp"
#include "lattice/lattice.hpp"
#include "lattice/precision.hpp"

namespace xtalcalc::reflections {

namespace {

constexpr double pi = 3.141592653589793;  // the double nearest pi

struct Index {
  int h, k, l;
};
inline bool operator==(Index x, Index y) { return x.h == y.h && x.k == y.k && x.l == y.l; }

// An operation of a Laue class on the indices: row i gives index i of the
// image from h, k and l.
struct Op {
  int m[3][3];
  Index of(Index x) const {
    return {m[0][0] * x.h + m[0][1] * x.k + m[0][2] * x.l, m[1][0] * x.h + m[1][1] * x.k + m[1][2] * x.l,
            m[2][0] * x.h + m[2][1] * x.k + m[2][2] * x.l};
  }
};
Op times(const Op& p, const Op& q) {  // p after q
  Op r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int n = 0; n < 3; ++n) r.m[i][j] += p.m[i][n] * q.m[n][j];
  return r;
}
bool same(const Op& p, const Op& q) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (p.m[i][j] != q.m[i][j]) return false;
  return true;
}

// A Laue class: its operations, and the signs and order that its
// representatives are known to have, which bound the loops. Where the bounds
// are those of an asymmetric unit, a reflection strictly within all of them
// is its set's representative, and no operation but the identity fixes it.
struct Laue {
  std::vector<Op> ops;
  bool h_nonneg, k_nonneg, l_nonneg;  // the index is >= 0
  bool k_le_h, l_le_k;                // k <= h, l <= k
  bool asymmetric_unit;
};

// The group that the generators make, by closure.
std::vector<Op> closure(std::initializer_list<Op> generators) {
  std::vector<Op> ops{Op{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}};
  for (std::size_t i = 0; i < ops.size(); ++i)
    for (const Op& g : generators) {
      const Op p = times(g, ops[i]);
      if (std::none_of(ops.begin(), ops.end(), [&](const Op& q) { return same(p, q); })) ops.push_back(p);
    }
  return ops;
}

// The generators as they act on (h k l), from the point groups' matrices on
// the reciprocal axes (International Tables A, table 10.1.2.2).
constexpr Op inversion{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
constexpr Op two_b{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};           // (-h k -l)
constexpr Op two_c{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};           // (-h -k l)
constexpr Op four_c{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};           // (-k h l)
constexpr Op three_111{{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}};         // (k l h)
constexpr Op swap_hk{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};           // (k h l)
constexpr Op six_c{{{1, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};            // (h+k -h l)
constexpr Op three_c{{{0, 1, 0}, {-1, -1, 0}, {0, 0, 1}}};         // (k -h-k l)
constexpr Op swap_hk_l{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}};        // (k h -l)
constexpr Op two_110_rh{{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}};     // (-k -h -l)

// The classes that each lattice takes, the holohedry first; the centerings
// that fit a system are those of its rows. The loop bounds of a lower class
// hold its representatives: m-3 takes every sign and cyclic order, and -3 on
// rhombohedral axes every cyclic order, so a representative's h is its
// largest index; 4/m and 6/m turn (h k) into the quadrant or sextant h > 0,
// k >= 0 and mirror l, and no operation but the identity fixes h, k, l > 0
// there. The trigonal classes on hexagonal axes test every candidate. The
// counting test fails where any of these bounds is made tighter.
struct Named {
  System system;
  const char* centerings;
  const char* name;
  const Laue& laue;
};

const std::array<Named, 16>& classes() {
  static const Laue m3m{closure({inversion, four_c, three_111, swap_hk}), true, true, true, true, true, true};
  static const Laue m3{closure({inversion, two_c, three_111}), true, true, true, true, false, false};
  static const Laue four_mmm{closure({inversion, four_c, swap_hk}), true, true, true, true, false, true};
  static const Laue four_m{closure({inversion, four_c}), true, true, true, false, false, true};
  static const Laue mmm{closure({inversion, two_b, two_c}), true, true, true, false, false, true};
  static const Laue six_mmm{closure({inversion, six_c, swap_hk}), true, true, true, true, false, true};
  static const Laue six_m{closure({inversion, six_c}), true, true, true, false, false, true};
  static const Laue three_m1{closure({inversion, three_c, swap_hk_l}), false, false, false, false, false, false};
  static const Laue three_1m{closure({inversion, three_c, swap_hk}), false, false, false, false, false, false};
  static const Laue three_hexagonal{closure({inversion, three_c}), false, false, false, false, false, false};
  static const Laue three_m_rhombohedral{closure({inversion, three_111, two_110_rh}), false, false, false, true, true,
                                         false};
  static const Laue three_rhombohedral{closure({inversion, three_111}), false, false, false, true, false, false};
  static const Laue two_m{closure({inversion, two_b}), true, true, false, false, false, true};
  static const Laue one_bar{closure({inversion}), false, false, false, false, false, false};
  static const std::array<Named, 16> named{{
      {System::cubic, "PIF",    "m-3m",  m3m},
      {System::cubic, "PIF",    "m-3",   m3},
      {System::tetragonal, "PI",     "4/mmm", four_mmm},
      {System::tetragonal, "PI",     "4/m",   four_m},
      {System::orthorhombic, "PABCIF", "mmm",   mmm},
      {System::hexagonal, "P",      "6/mmm", six_mmm},
      {System::hexagonal, "P",      "6/m",   six_m},
      {System::hexagonal, "P",      "-3m1",  three_m1},
      {System::hexagonal, "P",      "-31m",  three_1m},
      {System::hexagonal, "P",      "-3",    three_hexagonal},
      {System::hexagonal, "R",      "-3m",   three_m1},
      {System::hexagonal, "R",      "-3",    three_hexagonal},
      {System::rhombohedral, "P",      "-3m",   three_m_rhombohedral},
      {System::rhombohedral, "P",      "-3",    three_rhombohedral},
      {System::monoclinic, "PACI",   "2/m",   two_m},
      {System::triclinic, "P",      "-1",    one_bar},
  }};
  return named;
}

// The class of that name, or the holohedry where `name` is null, of the
// lattice; null where none fits.
const Named* find_class(System system, char centering, const char* name) {
  for (const Named& n : classes())
    if (n.system == system && std::strchr(n.centerings, centering) && (!name || std::strcmp(n.name, name) == 0))
      return &n;
  return nullptr;
}

// The order of the representatives: the fewest negative indices, then the
// largest h, k and l.
bool before(Index x, Index y) {
  const int nx = int(x.h < 0) + int(x.k < 0) + int(x.l < 0), ny = int(y.h < 0) + int(y.k < 0) + int(y.l < 0);
  if (nx != ny) return nx < ny;
  if (x.h != y.h) return x.h > y.h;
  if (x.k != y.k) return x.k > y.k;
  return x.l > y.l;
}

// Whether x lies strictly within the bounds of an asymmetric unit.
bool inside(const Laue& laue, Index x) {
  return laue.asymmetric_unit && (x.h > 0 || !laue.h_nonneg) && (x.k > 0 || !laue.k_nonneg) &&
         (x.l > 0 || !laue.l_nonneg) && (x.k < x.h || !laue.k_le_h) && (x.l < x.k || !laue.l_le_k);
}

// The size of the set of x when x is its representative, else 0. Inlined in
// each list's loops, the lattice's and the group's: called, it cost the
// lattice's list 2% more instructions (bench/run's, callgrind).
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline int multiplicity(const Laue& laue, Index x) {
  if (inside(laue, x)) return int(laue.ops.size());
  int fixed = 0;
  for (const Op& op : laue.ops) {
    const Index y = op.of(x);
    if (y == x)
      ++fixed;
    else if (before(y, x))
      return 0;
  }
  return int(laue.ops.size()) / fixed;
}

// The lattice points of the centering in a primitive cell's volume.
int centering_points(char centering) {
  switch (centering) {
    case 'P': return 1;
    case 'F': return 4;
    case 'R': return 3;
    default: return 2;
  }
}

// The cell with every parameter that its system implies.
Cell full(const Cell& c) {
  if (!lattice::known(c.system)) return c;
  double p[6];
  lattice::free_parameters(c, p);
  return lattice::implied_cell(c.system, p, lattice::right_angle, lattice::hexagonal_gamma);
}

// The reflections to D, 1/d² <= 1/D², as the squared length of the
// reciprocal-lattice vector g = h a* + k b* + l c* in the frame with a along
// x and b in the xy-plane, where a* has x = 1/a, b* has x = 0 and c* lies
// along z: |g|² = x² + y² + z², x = h F11, y = h F12 + k F22,
// z = h F13 + k F23 + l F33 (F the fractionalization matrix, edges in units
// of D). It bounds the loops only: each reflection found is decided by its d
// from the lattice library.
//
// Each coordinate is taken where its terms cancel no more than the cell
// makes them: F13 and F23 from the differences of cosines, and the volume
// from the half-margins of the angles, so that a coordinate within 1 is off
// by some ulps over sqrt(V²) at most, V² the squared volume of the cell with
// unit edges. A cell exists only with margins above 1e-12 radians, V² above
// some 1e-12: the error stays below 1e-9 of the reach, far within the 1e-5
// by which the loops reach beyond D (the counting test holds a monoclinic
// beta of 1e-4 degrees and a triclinic cell a thousandth of a degree from flat).
struct Frame {
  double F11, F12, F13, F22, F23, F33;
  double volume;  // of the cell, in units of D³
};

Frame frame(const Cell& c, double D) {
  using namespace lattice::detail;
  const double a = c.a / D, b = c.b / D, cc = c.c / D;
  const AngleTerms t = angle_terms(c.alpha, c.beta, c.gamma);
  const double sg = std::sin(c.gamma), v = std::sqrt(unit_volume2(c.alpha, c.beta, c.gamma, t.ca, t.cb, t.cg).value);
  return {1 / a, -t.cg / (a * sg), t.db / (a * sg * v), 1 / (b * sg), t.da / (b * sg * v), sg / (cc * v),
          a * b * cc * v};
}

// The integers x with |p x + q| <= r, within [lo, hi], p given as 1/p: a
// product costs less than a quotient, and moves the bounds by an ulp, far
// within the margins of the loops. A bound is converted to int only within
// [lo, hi]; where one is NaN, as it is for a cell that in units of D lies
// below the doubles (cubic a = 1e-300 with D = 1e30: 1/a is infinite, and 0
// times it NaN), there is none, as there is no reflection.
struct Range {
  int lo, hi;
};
Range within(double inverse_p, double q, double r, int lo, int hi) {
  const double from = std::ceil((-q - r) * inverse_p), to = std::floor((-q + r) * inverse_p);
  if (!(from <= to && from <= hi && to >= lo)) return {lo, lo - 1};
  return {from > lo ? int(from) : lo, to < hi ? int(to) : hi};
}

// The decimal that write_number gives for d, read back as a double: by a
// single rounded operation where that reads it (a power of ten within 10^22),
// and elsewhere by the C library, as D was read.
double as_written(double d) {
  char text[xtalcalc::number_room];
  const char* const end = xtalcalc::write_number(text, d);
  long long digits = 0;
  int exponent = 0, sign = 1;
  const char* p = text;
  bool point = false;
  for (; p != end && *p != 'e'; ++p) {
    if (*p == '.') {
      point = true;
    } else if (*p >= '0' && *p <= '9') {
      digits = 10 * digits + (*p - '0');
      if (point) --exponent;
    }
  }
  if (p != end) {  // e+NN or e-NN
    ++p;
    if (*p == '-') sign = -1;
    int e = 0;
    for (++p; p != end; ++p) e = 10 * e + (*p - '0');
    exponent += sign * e;
  }
  if (exponent < -22 || exponent > 22) return std::strtod(std::string(text, std::size_t(end - text)).c_str(), nullptr);
  double power = 1;
  for (int i = 0; i < std::abs(exponent); ++i) power *= 10;
  return exponent < 0 ? double(digits) / power : double(digits) * power;
}

// Whether d is at least D, or is written as a value that is: rounding to six
// digits moves d by at most 5e-6 of itself.
constexpr double written_reach = 1e-5;
bool reaches(double d, double D) {
  if (d >= D) return true;
  return d >= D * (1 - written_reach) && as_written(d) >= D;
}

// The bound e as 2^-n, n the largest for which 2^-n >= e: rounded up, to a
// factor of 2 at most.
std::uint8_t error_bits(double e) {
  if (e == 0) return exact_d;
  // e = f·2^n, 1/2 <= f < 1, so e < 2^n, as std::frexp gives n, from the
  // bits of e: a subnormal e lies below 2^-1022, as its n does.
  std::uint64_t bits;
  std::memcpy(&bits, &e, sizeof bits);
  const int n = int((bits >> 52) & 2047) - 1022;
  return std::uint8_t(std::min(63, std::max(0, -n)));
}

// The order of the list: by d, largest first, then by h, k and l, largest first.
bool precedes(const Reflection& x, const Reflection& y) {
  if (x.d != y.d) return x.d > y.d;
  if (x.h != y.h) return x.h > y.h;
  if (x.k != y.k) return x.k > y.k;
  return x.l > y.l;
}

// The bits of d, complemented: positive doubles order as their bits do, so
// the keys rise as d falls.
std::uint64_t key(const Reflection& r) {
  std::uint64_t bits;
  std::memcpy(&bits, &r.d, sizeof bits);
  return ~bits;
}

// Rows in order by comparisons: insertion for the few of a bucket.
void ordered(Reflection* first, Reflection* last) {
  if (last - first > 32) {
    std::sort(first, last, [](const Reflection& x, const Reflection& y) { return precedes(x, y); });
    return;
  }
  for (Reflection* r = first + 1; r < last; ++r)
    for (Reflection* p = r; p != first && precedes(*p, p[-1]); --p) std::swap(*p, p[-1]);
}

// Sorts the rows in that order, in place: a radix sort on the `top` low
// bits of the keys less `base`, the highest first (American flag sort), of
// a fraction of comparisons' mispredicted branches, and comparisons for the
// few rows of a bucket and for rows of equal d. Each pass takes as many bits
// as make some four rows a place, up to 2048 places, whose next rows stay in
// the cache: over the whole list, and then within each place.
constexpr int most_bits = 11;

// The passes below the first keep their places on the stack, 16 KiB a
// pass: past six, comparisons order what is left. A list of d between 1 and
// 100 (bench/run's) takes two or three.
constexpr int most_depth = 6;

// The row that a place will take two cache lines on, asked of memory ahead,
// so that the pass does not wait for it.
inline void ahead(const Reflection* r) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(r, 1);
#else
  (void)r;
#endif
}

// The room for the rows that sort_in_cache moves, up to 2^16 rows (1 MiB),
// and for two items of 8 bytes a row; only what the largest place or shell
// takes is touched. None where it cannot be had, and the passes then in
// place.
struct Spare {
  std::unique_ptr<Reflection[]> rows;
  std::unique_ptr<std::uint64_t[]> items;
  std::size_t room = 0;
  explicit Spare(std::size_t most) : room(std::min<std::size_t>(most, std::size_t(1) << 16)) {
    try {
      rows.reset(new Reflection[room]);
      items.reset(new std::uint64_t[2 * room]);
    } catch (const std::exception&) {
      room = 0;
    }
  }
};

// Many rows, at most the spare's room, their keys equal above the `top`
// low bits: sorted on the 22 bits below those through items of 8 bytes,
// each those bits and the row's place, which two passes of 11 bits move;
// the rows then gathered in their items' order and copied back, and each
// run of rows equal in the 22 bits put in order by comparisons. The rows
// are read twice and written twice, where two passes that move the rows
// themselves read them four times and write them twice: the shells of
// bench/run's list sort in some five sixths of the time.
void sort_by_items(Reflection* first, Reflection* last, std::uint64_t base, int top, const Spare& spare) {
  const std::size_t n = std::size_t(last - first);
  const int shift = top - 22;
  std::uint64_t* const a = spare.items.get();
  std::uint64_t* const b = a + n;
  std::uint32_t start[2][2049] = {};
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t x = ((key(first[i]) - base) >> shift) & 0x3FFFFF;
    a[i] = x << 16 | i;
    ++start[0][(x & 2047) + 1];
    ++start[1][(x >> 11) + 1];
  }
  for (int pass = 0; pass < 2; ++pass)
    for (int d = 0; d < 2048; ++d) start[pass][d + 1] += start[pass][d];
  for (std::size_t i = 0; i < n; ++i) b[start[0][(a[i] >> 16) & 2047]++] = a[i];
  for (std::size_t i = 0; i < n; ++i) a[start[1][b[i] >> 27]++] = b[i];
  Reflection* const sorted = spare.rows.get();
  for (std::size_t i = 0; i < n; ++i) sorted[i] = first[a[i] & 0xFFFF];
  for (std::size_t i = 0; i < n;) {
    std::size_t e = i + 1;
    while (e < n && (a[e] >> 16) == (a[i] >> 16)) ++e;
    if (e - i > 1) ordered(sorted + i, sorted + e);
    i = e;
  }
  std::copy(sorted, sorted + n, first);
}

// Rows of at most the spare's room, a place of the first pass or a shell
// of a list, their keys equal above the `top` low bits: sorted on the 16
// bits below those by two passes of 8 bits that move each row into the
// spare and back, which hold no chain of swaps, and then each run of rows
// equal in them by comparisons; by items where they are many (8192 on) and
// their keys differ in 22 bits.
void sort_in_cache(Reflection* first, Reflection* last, std::uint64_t base, int top, const Spare& spare) {
  const std::size_t n = std::size_t(last - first);
  if (n >= 8192 && top >= 22) return sort_by_items(first, last, base, top, spare);
  const int shift = top - 16;
  const auto digits = [base, shift](const Reflection& r) { return unsigned((key(r) - base) >> shift) & 0xFFFF; };
  Reflection* const other = spare.rows.get();
  for (int pass = 0; pass < 2; ++pass) {
    Reflection* const from = pass == 0 ? first : other;
    Reflection* const to = pass == 0 ? other : first;
    std::uint32_t start[257] = {};
    for (std::size_t i = 0; i < n; ++i) ++start[((digits(from[i]) >> (8 * pass)) & 255) + 1];
    for (int b = 0; b < 256; ++b) start[b + 1] += start[b];
    for (std::size_t i = 0; i < n; ++i) to[start[(digits(from[i]) >> (8 * pass)) & 255]++] = from[i];
  }
  for (Reflection* r = first; r != last;) {
    Reflection* e = r + 1;
    while (e != last && digits(*e) == digits(*r)) ++e;
    if (e - r > 1) ordered(r, e);
    r = e;
  }
}

void sort(Reflection* first, Reflection* last, std::uint64_t base, int top, int depth, const Spare& spare) {
  const std::size_t n = std::size_t(last - first);
  if (n <= 32 || top == 0 || depth == most_depth) {
    ordered(first, last);
    return;
  }
  if (n <= spare.room && top >= 16) {
    sort_in_cache(first, last, base, top, spare);
    return;
  }
  int bits = 1;
  while (bits < most_bits && bits < top && (std::size_t(4) << bits) <= n) ++bits;
  const int shift = top - bits;
  const std::size_t places = std::size_t(1) << bits;
  const auto place = [base, shift, places](const Reflection& r) {
    return std::size_t(((key(r) - base) >> shift) & (places - 1));
  };
  std::uint32_t start[(std::size_t(1) << most_bits) + 1], next[std::size_t(1) << most_bits];
  std::fill(start, start + places + 1, 0);
  for (const Reflection* r = first; r != last; ++r) ++start[place(*r) + 1];
  for (std::size_t b = 0; b < places; ++b) start[b + 1] += start[b], next[b] = start[b];
  for (std::size_t b = 0; b < places; ++b)
    while (next[b] < start[b + 1]) {
      Reflection& r = first[next[b]];
      const std::size_t to = place(r);
      if (to == b) {
        ++next[b];
      } else {
        std::swap(r, first[next[to]++]);
        if (next[to] + 8 < n) ahead(first + next[to] + 8);
      }
    }
  for (std::size_t b = 0; b < places; ++b)
    if (start[b + 1] - start[b] > 1)
      sort(first + start[b], first + start[b + 1], base, shift, depth + 1, spare);
}

// The rows from `first` to `last`: their keys less the least, from the
// highest bit in which any two differ.
void sort(Reflection* first, Reflection* last, const Spare& spare) {
  if (last - first < 2) return;
  std::uint64_t lo = ~std::uint64_t(0), hi = 0;
  for (const Reflection* r = first; r != last; ++r) lo = std::min(lo, key(*r)), hi = std::max(hi, key(*r));
  int top = 0;  // the bits of hi - lo
  while (top < 64 && ((hi - lo) >> top) != 0) ++top;
  sort(first, last, lo, top, 0, spare);
}

}  // namespace

void sort(std::vector<Reflection>& rows) {
  const Spare spare(rows.size());
  sort(rows.data(), rows.data() + rows.size(), spare);
}

std::vector<std::string> laue_classes(System system, char centering) {
  std::vector<std::string> names;
  if (!centering_fits(system, centering)) return names;
  for (const Named& n : classes())
    if (n.system == system && std::strchr(n.centerings, centering)) names.push_back(n.name);
  return names;
}

bool centering_fits(System system, char centering) {
  return centering != '\0' && find_class(system, centering, nullptr) != nullptr;
}

bool absent(char centering, int h, int k, int l) {
  switch (centering) {
    case 'A': return (k + l) % 2 != 0;
    case 'B': return (h + l) % 2 != 0;
    case 'C': return (h + k) % 2 != 0;
    case 'I': return (h + k + l) % 2 != 0;
    case 'F': return (h + k) % 2 != 0 || (k + l) % 2 != 0;
    case 'R': return (-h + k + l) % 3 != 0;
  }
  return false;
}

namespace {

// Why no list of the cell and D can be made, or nothing.
std::string refusal(const Cell& c, double D) {
  if (!(D > 0) || !std::isfinite(D)) return "the least d is not a positive number";
  // Below the normal doubles a d keeps fewer digits than six at the last.
  if (D * (1 - written_reach) < std::numeric_limits<double>::min())
    return "the least d is below the normal doubles, 2.22507e-308, where a d loses its digits";
  if (!(c.a > 0 && c.b > 0 && c.c > 0) || !std::isfinite(c.a + c.b + c.c) || !lattice::edges_comparable(c) ||
      !lattice::cell_exists(c))
    return "the cell does not exist";
  // The least d that may be listed, and the ellipsoid of the loops with it:
  // |h| <= a/D, |k| <= b/D and |l| <= c/D bound it.
  const double reach = D * (1 - written_reach), longest = std::max({c.a, c.b, c.c});
  if (longest / reach > max_index)
    return "the least d needs indices beyond 32767: take it at least " +
           xtalcalc::text(longest / max_index / (1 - written_reach) * (1 + written_reach));
  return "";
}

// Why no list of the cell, the centering, the Laue class and D can be made,
// or nothing.
std::string refusal(const Cell& c, char centering, const Named* named, double D) {
  if (!centering_fits(c.system, centering)) return "the centering does not fit the crystal system";
  if (!named) return "the Laue class does not fit the lattice";
  return refusal(c, D);
}

// Whether the rows of the reciprocal lattice points in the sphere, over
// those of one set, fit in `memory`, and the rows of `held` of them
// reserved in `rows`; the problem otherwise.
std::string reserve(std::vector<Reflection>& rows, List& out, double estimate, double held, double reach,
                    double memory) {
  constexpr double margin = 1.05, spare = 1000, row = sizeof(Reflection);
  out.memory = (std::floor(estimate * margin) + spare) * row;
  if (!(out.memory <= memory)) {
    // The estimate goes as 1/D³: the least D whose estimate fits, and a D
    // above it by more than its rounding to six digits.
    const double fits = (memory / row - spare) / margin, least = reach * std::cbrt(estimate / fits);
    constexpr double gib = 1024.0 * 1024 * 1024;
    return "the list would hold some " + xtalcalc::text(estimate) + " reflections, " +
           xtalcalc::text(out.memory / gib) + " GiB, more than the " + xtalcalc::text(memory / gib) +
           " GiB a list may take: take the least d at least " +
           xtalcalc::text(least / (1 - written_reach) * (1 + written_reach));
  }
  try {
    rows.reserve(std::size_t(std::floor(held * margin) + spare));
  } catch (const std::exception&) {  // bad_alloc, or length_error beyond what a vector holds (32 bits, at the limit)
    return "there is not the memory for some " + xtalcalc::text(estimate) + " reflections";
  }
  return "";
}

// The list is found shell by shell of |g| = 1/d, from the origin out, each
// of some shell_rows rows, which stay in the cache while they are sorted
// and, where the list is handed on as found, written (Beside below): the
// memory that a list touches is then a few shells' rows, their items and
// their sorted copy, and no pass over the whole list orders it. The shells
// hold equal volumes of the sphere, and number at most a fifth of the
// largest |l|, since each shell visits again the columns of (h k) that reach
// it: those visits stayed below a fifth of the rows found in cells of each
// system to 0.8 Angstrom, and a tenth in bench/run's list. A row is its
// shell's where its d as computed lies within the shell's bounds in d; the
// shell's loops reach beyond its radii by shell_margin of them, far more
// than the frame's error (below 1e-9) and that of a d with six digits (below
// 1e-8), so that each row of the list is found in exactly one shell.
constexpr double shell_rows = 16384, shell_margin = 1e-6;

struct Shells {
  int count;
  double estimate;  // the rows of each
};

// The shells of a list of `estimate` rows whose largest |l| is `l_most`.
Shells shells(double estimate, double l_most) {
  const double by_rows = std::ceil(estimate / shell_rows), by_columns = std::floor(l_most / 5);
  const int count = int(std::max(1.0, std::min(by_rows, by_columns)));
  return {count, estimate / count};
}

// The rows of one set of each class within the frame's ellipsoid that reach
// D, not absent, appended to `rows`, each shell sorted and then handed to
// `take(rows)`, which returns false to end the list there; false, and no
// more rows, where the cell is too thin for a d. The class is a copy: read
// through the table's reference, the loops held the flags in no register,
// and bench/run's list took 0.7% more instructions (callgrind).
//
// `absent_at` tells the reflections that the lattice makes absent, and
// `extinct` those that an operation fixing them makes absent (screws and
// glides): it is asked only of a reflection that some operation of the Laue
// class but the identity fixes, one whose multiplicity is below the class's
// order.
template <class Absent, class Extinct, class Hand>
bool collect(std::vector<Reflection>& rows, const Cell& c, const lattice::SpacingCell& sc, const Frame& f,
             const Laue laue, Absent absent_at, Extinct extinct, double D, double reach, const Shells& shells,
             Hand take) {
  // |l| <= c/D bounds the loops' l, but for their rounding.
  const int most_l = std::min(max_index, int(std::floor(c.c / reach)) + 1);
  lattice::Spacings spacings(sc, most_l);
  // The d of a column's l, found together.
  std::vector<double> ds(2 * std::size_t(most_l) + 1), errors(ds.size());
  const Spare spare(std::size_t(2 * shells.estimate));
  const int n = shells.count;
  const double inverse_F22 = 1 / f.F22, inverse_F33 = 1 / f.F33;
  // In 1024ths, so that a shell's bound in d is the reach over a number of
  // few bits, whatever the last bit of a cube root.
  const auto radius = [n](int i) { return std::round(std::cbrt(double(i) / n) * 1024) / 1024; };
  for (int i = 1; i <= n; ++i) {
    // The shell's rows have d below `above` and from `least` on, or in the
    // last from D on or reaching D as written.
    const double above = i == 1 ? std::numeric_limits<double>::infinity() : reach / radius(i - 1);
    const double least = i == n ? D : reach / radius(i);
    const double outer = i == n ? 1 : radius(i) * (1 + shell_margin), outer2 = outer * outer;
    const double inner = i == 1 ? 0 : radius(i - 1) * (1 - shell_margin), inner2 = inner * inner;
    const std::size_t first = rows.size();  // the shell's first row
    bool thin = false;
    // The row of (h k l) with its multiplicity m and spacing s, where it is the shell's.
    const auto keep = [&](int h, int k, int l, int m, const lattice::Spacing& s) {
      const double d = s.d;
      if (d < above && (d >= least || (i == n && reaches(d, D)))) {
        // Each field stored where the row lies: a row formed apart and
        // copied was read back whole from the fields just stored one by
        // one, which waits for them.
        Reflection& r = rows.emplace_back();
        r.h = std::int16_t(h), r.k = std::int16_t(k), r.l = std::int16_t(l);
        r.multiplicity = std::uint8_t(m), r.error = error_bits(s.error), r.d = d;
      } else if (std::isnan(d)) {
        thin = true;
      }
    };
    // The rows of (h k l) for l from lo to hi. Those strictly within the
    // bounds of an asymmetric unit, an l range of the column, have the
    // class's order for their multiplicity.
    const int order = int(laue.ops.size());
    const auto visit = [&](int h, int k, int lo, int hi) {
      int from = hi + 1, to = hi;  // the l within
      if (inside(laue, {h, k, laue.l_le_k ? k - 1 : 1}))
        from = std::max(lo, laue.l_nonneg ? 1 : lo), to = std::min(hi, laue.l_le_k ? k - 1 : hi);
      // The spacings of as many l at once as the room for them takes.
      for (int first = lo; first <= hi; first += int(ds.size())) {
        const int last = std::min(hi, first + int(ds.size()) - 1);
        spacings.column(first, last, ds.data(), errors.data());
        for (int l = first; l <= last; ++l) {
          const lattice::Spacing s{ds[std::size_t(l - first)], errors[std::size_t(l - first)]};
          if (l >= from && l <= to) {
            if (!absent_at(h, k, l)) keep(h, k, l, order, s);
            continue;
          }
          if ((h == 0 && k == 0 && l == 0) || absent_at(h, k, l)) continue;
          const int m = multiplicity(laue, {h, k, l});
          if (m == 0 || (m < order && extinct(h, k, l))) continue;
          keep(h, k, l, m, s);
        }
      }
    };
    const int h_max = std::min(max_index, int(std::floor(c.a / reach * outer)));
    for (int h = laue.h_nonneg ? 0 : -h_max; h <= h_max && !thin; ++h) {
      const double x = h * f.F11, ry = std::sqrt(std::fmax(0, outer2 - x * x));
      const Range ks = within(inverse_F22, h * f.F12, ry, laue.k_nonneg ? 0 : -max_index, laue.k_le_h ? h : max_index);
      for (int k = ks.lo; k <= ks.hi && !thin; ++k) {
        const double y = h * f.F12 + k * f.F22, q = h * f.F13 + k * f.F23;
        const double rz = std::sqrt(std::fmax(0, outer2 - x * x - y * y));
        const Range ls = within(inverse_F33, q, rz, laue.l_nonneg ? 0 : -max_index, laue.l_le_k ? k : max_index);
        if (ls.lo > ls.hi) continue;
        // The l within the inner radius are an earlier shell's.
        const double rz_inner2 = inner2 - x * x - y * y;
        const Range skip = rz_inner2 > 0 ? within(inverse_F33, q, std::sqrt(rz_inner2), ls.lo, ls.hi) : Range{ls.hi + 1, ls.hi};
        spacings.row(std::int16_t(h), std::int16_t(k));
        visit(h, k, ls.lo, skip.lo - 1);
        visit(h, k, std::max(ls.lo, skip.hi + 1), ls.hi);
      }
    }
    if (thin) {
      rows.clear();
      return false;
    }
    sort(rows.data() + first, rows.data() + rows.size(), spare);
    if (!take(rows)) break;
  }
  return true;
}

// The shells of a list handed to `take` on a thread of its own, in the
// order found, so that one is taken while the next is found: hand() waits
// only while a shell waits already, and hands on nothing once `take` has
// returned false or thrown. finish() waits for the last shell and throws
// what `take` threw. Three shells' rows are held, of `room` rows each: the
// one found, the one waiting and the one taken. Where no thread or no room
// for them can be had, hand() takes each shell itself, as it does in a list
// of one shell.
class Beside {
 public:
  Beside(const Take& take, std::size_t room, int shells) : take_(take) {
    if (shells < 2) return;
    try {
      waiting_.reserve(room);
      taken_.reserve(room);
      thread_ = std::thread([this] { run(); });
    } catch (const std::exception&) {  // bad_alloc, or system_error for the thread
    }
  }
  ~Beside() { stop(); }
  Beside(const Beside&) = delete;
  Beside& operator=(const Beside&) = delete;

  // Hands on the rows, and leaves `rows` empty: false once no more are taken.
  bool hand(std::vector<Reflection>& rows) {
    if (!thread_.joinable()) {
      const bool more = take_(rows.data(), rows.data() + rows.size());
      rows.clear();
      return more;
    }
    {
      std::unique_lock<std::mutex> lock(m_);
      changed_.wait(lock, [this] { return !full_ || !more_; });
      if (!more_) return false;
      waiting_.swap(rows);  // rows: the room of a shell taken, emptied
      full_ = true;
    }
    changed_.notify_all();
    return true;
  }

  void finish() {
    stop();
    if (failed_) std::rethrow_exception(failed_);
  }

 private:
  void stop() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(m_);
      done_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  void run() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      changed_.wait(lock, [this] { return full_ || done_; });
      if (!full_) return;
      taken_.swap(waiting_);
      full_ = false;
      const bool more = more_;
      lock.unlock();
      changed_.notify_all();
      bool taking = false;
      if (more) {
        try {
          taking = take_(taken_.data(), taken_.data() + taken_.size());
        } catch (...) {
          failed_ = std::current_exception();
        }
      }
      taken_.clear();
      lock.lock();
      more_ = more_ && taking;
    }
  }

  const Take& take_;
  std::vector<Reflection> waiting_, taken_;
  std::mutex m_;
  std::condition_variable changed_;
  bool full_ = false, done_ = false, more_ = true;
  std::exception_ptr failed_;
  std::thread thread_;
};

// The list of a class or a group: its rows in `out`, or handed to `take` as
// list() below says. `points` is the lattice points of a primitive cell's
// volume.
template <class Absent, class Extinct>
void find_list(List& out, const Cell& c, const Laue& laue, int points, Absent absent_at, Extinct extinct, double D,
               double memory, const Take* take) {
  const double reach = D * (1 - written_reach);
  const Frame f = frame(c, reach);
  const double estimate = 4 * pi / 3 * f.volume / double(laue.ops.size()) / points;
  const Shells s = shells(estimate, c.c / reach);
  // Handed on as found only where no d can end the list: otherwise whole first.
  const lattice::SpacingCell sc = lattice::spacing_cell(c);
  const bool as_found = take && lattice::every_d_holds(sc);
  std::vector<Reflection> found;
  std::vector<Reflection>& rows = as_found ? found : out.rows;
  out.problem = reserve(rows, out, estimate, as_found ? s.estimate : estimate, reach, memory);
  if (!out.problem.empty()) return;
  bool held;
  if (as_found) {
    Beside beside(*take, rows.capacity(), s.count);
    const auto hand_on = [&beside](std::vector<Reflection>& r) { return beside.hand(r); };
    held = collect(rows, c, sc, f, laue, absent_at, extinct, D, reach, s, hand_on);
    beside.finish();
  } else {
    const auto keep = [](std::vector<Reflection>&) { return true; };
    held = collect(rows, c, sc, f, laue, absent_at, extinct, D, reach, s, keep);
  }
  if (!held) {
    out.problem = "the cell is too thin for six digits of d";
    out.too_thin = true;
    return;
  }
  if (take && !as_found) {
    (*take)(out.rows.data(), out.rows.data() + out.rows.size());
    std::vector<Reflection>().swap(out.rows);
  }
}

}  // namespace

namespace {

List list(const Cell& given, char centering, double D, const char* laue_name, double memory, const Take* take) {
  List out;
  const Cell c = full(given);
  const Named* const named = find_class(c.system, centering, laue_name);
  out.problem = refusal(c, centering, named, D);
  if (!out.problem.empty()) return out;
  const auto lattice_absent = [centering](int h, int k, int l) { return absent(centering, h, k, l); };
  const auto none = [](int, int, int) { return false; };
  // A primitive lattice makes none absent: its loops ask nothing of the centering.
  if (centering == 'P')
    find_list(out, c, named->laue, centering_points(centering), none, none, D, memory, take);
  else
    find_list(out, c, named->laue, centering_points(centering), lattice_absent, none, D, memory, take);
  return out;
}

}  // namespace

List list(const Cell& cell, char centering, double D, const char* laue, double memory) {
  return list(cell, centering, D, laue, memory, nullptr);
}

List list(const Cell& cell, char centering, double D, const char* laue, const Take& take, double memory) {
  return list(cell, centering, D, laue, memory, &take);
}

bool absent(const Group& g, int h, int k, int l) {
  for (const std::array<int, 3>& t : g.translations)
    if ((h * t[0] + k * t[1] + l * t[2]) % 24 != 0) return true;
  for (const Group::Operation& o : g.operations)
    if (o.m[0][0] * h + o.m[0][1] * k + o.m[0][2] * l == h && o.m[1][0] * h + o.m[1][1] * k + o.m[1][2] * l == k &&
        o.m[2][0] * h + o.m[2][1] * k + o.m[2][2] * l == l && (h * o.t[0] + k * o.t[1] + l * o.t[2]) % 24 != 0)
      return true;
  return false;
}

namespace {

// The operations of the group's Laue class on (h k l): its rotations and
// their products with the inversion.
std::vector<Op> laue_operations(const Group& g) {
  std::vector<Op> ops{Op{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, inversion};
  for (const Group::Operation& o : g.operations)
    for (int sign : {1, -1}) {
      Op p{};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) p.m[i][j] = sign * o.m[i][j];
      if (std::none_of(ops.begin(), ops.end(), [&](const Op& q) { return same(p, q); })) ops.push_back(p);
    }
  return ops;
}

bool same_set(const std::vector<Op>& x, const std::vector<Op>& y) {
  if (x.size() != y.size()) return false;
  for (const Op& p : x)
    if (std::none_of(y.begin(), y.end(), [&](const Op& q) { return same(p, q); })) return false;
  return true;
}

// The row of the lattices' classes that is the group's Laue class: the
// first with its operations, of its centering where one is; null where none.
const Named* class_of(const Group& g) {
  const std::vector<Op> ops = laue_operations(g);
  const Named* first = nullptr;
  for (const Named& n : classes())
    if (same_set(ops, n.laue.ops)) {
      if (std::strchr(n.centerings, g.centering)) return &n;
      if (!first) first = &n;
    }
  return first;
}

}  // namespace

GroupClass group_class(const Group& g) {
  GroupClass c;
  const Named* const n = class_of(g);
  c.found = n != nullptr;
  if (n) c.system = n->system;
  c.name = n ? n->name : g.laue;
  return c;
}

bool has_metric(const Group& g, const Cell& given, const double* precision) {
  const Cell c = full(given);
  const double ca = std::cos(c.alpha), cb = std::cos(c.beta), cg = std::cos(c.gamma);
  const double G[3][3] = {{c.a * c.a, c.a * c.b * cg, c.a * c.c * cb},
                          {c.a * c.b * cg, c.b * c.b, c.b * c.c * ca},
                          {c.a * c.c * cb, c.b * c.c * ca, c.c * c.c}};
  // The derivatives of G by a, b, c, alpha, beta and gamma.
  const double sa = std::sin(c.alpha), sb = std::sin(c.beta), sg = std::sin(c.gamma);
  const double dG[6][3][3] = {
      {{2 * c.a, c.b * cg, c.c * cb}, {c.b * cg, 0, 0}, {c.c * cb, 0, 0}},
      {{0, c.a * cg, 0}, {c.a * cg, 2 * c.b, c.c * ca}, {0, c.c * ca, 0}},
      {{0, 0, c.a * cb}, {0, 0, c.b * ca}, {c.a * cb, c.b * ca, 2 * c.c}},
      {{0, 0, 0}, {0, 0, -c.b * c.c * sa}, {0, -c.b * c.c * sa, 0}},
      {{0, 0, -c.a * c.c * sb}, {0, 0, 0}, {-c.a * c.c * sb, 0, 0}},
      {{0, -c.a * c.b * sg, 0}, {-c.a * c.b * sg, 0, 0}, {0, 0, 0}},
  };
  // m T m^T - T, m the rotation on (h k l), R^T: zero for T = G where R keeps G.
  const auto defect = [](const Group::Operation& o, const double T[3][3], int i, int j) {
    double sum = 0;
    for (int x = 0; x < 3; ++x)
      for (int y = 0; y < 3; ++y) sum += o.m[i][x] * T[x][y] * o.m[j][y];
    return sum - T[i][j];
  };
  const double largest = std::max({G[0][0], G[1][1], G[2][2]});
  for (const Group::Operation& o : g.operations)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        // The rounding of the terms, some ulps of the largest element, and
        // the change under each parameter moved by its precision, to first order.
        double allowed = 64 * std::numeric_limits<double>::epsilon() * largest;
        for (int k = 0; k < 6; ++k) allowed += std::fabs(defect(o, dG[k], i, j)) * precision[k];
        if (!(std::fabs(defect(o, G, i, j)) <= allowed)) return false;
      }
  return true;
}

namespace {

List list(const Cell& given, const Group& g, double D, double memory, const Take* take) {
  List out;
  const Cell c = full(given);
  out.problem = refusal(c, D);
  if (!out.problem.empty()) return out;
  // The bounds of the lattice's class where the group's is one of them;
  // else every sign and order, as for -1.
  const Named* const named = class_of(g);
  const Laue laue = named ? named->laue : Laue{laue_operations(g), false, false, false, false, false, false};
  const std::vector<std::array<int, 3>> translations = g.translations;
  const auto lattice_absent = [&translations](int h, int k, int l) {
    for (const std::array<int, 3>& t : translations)
      if ((h * t[0] + k * t[1] + l * t[2]) % 24 != 0) return true;
    return false;
  };
  const auto extinct = [&g](int h, int k, int l) { return absent(g, h, k, l); };
  find_list(out, c, laue, int(1 + translations.size()), lattice_absent, extinct, D, memory, take);
  return out;
}

}  // namespace

List list(const Cell& cell, const Group& group, double D, double memory) {
  return list(cell, group, D, memory, nullptr);
}

List list(const Cell& cell, const Group& group, double D, const Take& take, double memory) {
  return list(cell, group, D, memory, &take);
}

}  // namespace xtalcalc::reflections
