// A cell's reflections to a resolution: every (h k l) with d >= D, one row
// for each set of reflections that the Laue class of the lattice makes
// equivalent, with the size of the set, sorted by d, largest first.
//
// The Laue class is by default the holohedry of the system: m-3m, 4/mmm,
// mmm, 6/mmm, -3m on rhombohedral axes, 2/m with b unique and -1; a hexagonal
// cell with R centering is a rhombohedral lattice on hexagonal axes, of class
// -3m there (as cctbx's R -3 m :H). A lower class of the same lattice may be asked
// for: m-3, 4/m, 6/m, -3m1, -31m, -3 (with R on hexagonal axes -3 only) and
// -3 on rhombohedral axes. Every class holds the inversion, so (h k l) and
// (-h -k -l) are one set. The centering leaves out the reflections it makes
// absent; what the lattice lists knows nothing of glides and screws (silicon's
// F lists 200 and 222).
//
// The representative of a set is the member with the fewest negative indices
// and, among those, the largest h, then k, then l: (1 1 0) of a hexagonal
// cell, not (2 -1 0); (1 0 -1), not (-1 0 1), of a monoclinic one. Rows of
// equal d (as computed, to the last bit) come in the order of their
// representatives, largest h first, then k, then l. A reflection is listed
// when its d is at least D, and also when its d as written, six digits, is:
// a d written in one list, given as D, lists its row again, and a d that
// falls short of D by less than its rounding is decided by what is written.
#ifndef XTALCALC_REFLECTIONS_REFLECTIONS_HPP_
#define XTALCALC_REFLECTIONS_REFLECTIONS_HPP_

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lattice/cell.hpp"

namespace xtalcalc::reflections {

// The cell as the lattice functions take it: edges in Angstrom, angles in
// radians. Each system reads only the parameters it leaves free.
using lattice::Cell;
using lattice::System;

// 16 bytes a row: the list of 350,000 reflections takes some 6 MB.
struct Reflection {
  std::int16_t h, k, l;
  std::uint8_t multiplicity;  // at most 48, in m-3m
  std::uint8_t error;         // a bound on the relative error of d: 2^-error, or exact_d
  double d;                   // Angstrom
};

// The error of a row whose d is exact.
constexpr std::uint8_t exact_d = 64;

// The bound on the relative error of d that a row holds.
inline double d_error(const Reflection& r) { return r.error >= exact_d ? 0 : 1.0 / double(1ull << r.error); }

// The rows, or an empty list and why there is none; `too_thin` where the
// cell is too thin for six digits of some d within D, the problem then of the
// cell rather than of what was asked. `memory` is what the rows were
// reserved, or would have been, in bytes: 0 where the list was refused
// before its estimate.
struct List {
  std::vector<Reflection> rows;
  std::string problem;
  bool too_thin = false;
  double memory = 0;
};

// Whether the centering ('P', 'A', 'B', 'C', 'I', 'F', 'R') fits the system:
// cubic P I F; tetragonal P I; orthorhombic P A B C I F; hexagonal P R;
// rhombohedral P; monoclinic (b unique) P A C I; triclinic P.
bool centering_fits(System system, char centering);

// The Laue classes that the lattice of the system and centering takes, its
// holohedry first: cubic m-3m m-3; tetragonal 4/mmm 4/m; orthorhombic mmm;
// hexagonal 6/mmm 6/m -3m1 -31m -3, and with R centering -3m (that is, -3m1)
// and -3; rhombohedral -3m -3; monoclinic 2/m; triclinic -1. None where the
// centering does not fit.
std::vector<std::string> laue_classes(System system, char centering);

// Whether the centering makes (h k l) absent: A k + l odd, B h + l odd,
// C h + k odd, I h + k + l odd, F mixed parity, R (obverse, hexagonal axes)
// -h + k + l not a multiple of 3.
bool absent(char centering, int h, int k, int l);

// The largest index that a list may hold: indices stay within 16 bits, and
// a D below max(a, b, c)/32767 is refused.
constexpr int max_index = 32767;

// The memory that the rows of a list may take, in bytes: 2 GiB, some 134
// million rows of sizeof(Reflection), 16 bytes. The rows are reserved before
// the list is built: the estimate, the reciprocal-lattice points in the
// sphere of radius 1/D over the size of a set, and 5% and 1000 rows more.
constexpr double list_memory = 2147483648.0;

// The reflections of the cell with d >= D (Angstrom). No rows, and a problem
// that says why, for a centering that does not fit the system, a D that is
// not a positive number or would need indices beyond 16 bits, a cell that
// does not exist, a list whose rows would take more than `memory` bytes (the
// problem then names the least D whose list fits), memory that cannot be
// had, and a cell too thin for six digits of d within D. `memory` is
// list_memory but for tests, which take a smaller one; more than the 1000
// rows of the margin.
//
// The Laue class is the holohedry where `laue` is null, else the class of
// that name, which the lattice must take (see laue_classes).
List list(const Cell& cell, char centering, double D, const char* laue = nullptr, double memory = list_memory);

// Takes the rows of a list as they are found, from `first` to `last`: a
// part of the list in its order, each part after the one before; returns
// false to end the list there. It may be called on a thread of the list's
// own, one call at a time, and list() returns only after its last call;
// what it throws, list() throws.
using Take = std::function<bool(const Reflection* first, const Reflection* last)>;

// The list as above, its rows handed to `take` rather than kept: `rows`
// stays empty, and the problem and the memory are the list's. Where every
// d of the cell has its digits (lattice::every_d_holds), the rows are
// handed on shell by shell of d as they are found, each shell while the
// next is found, and three shells' rows are held at a time at most
// (bench/run's list of 350,184 rows takes 16 shells);
// else only once the whole list is found, so that a list refused for its
// thin cell hands on none.
List list(const Cell& cell, char centering, double D, const char* laue, const Take& take,
          double memory = list_memory);

// Sorts rows as a list has them: by d, largest first, then by h, k and l,
// largest first. (The list's own sort, for the benchmarks.)
void sort(std::vector<Reflection>& rows);

// A space group as the list takes it: its operations, from gemmi's table
// (read_group in space_group.hpp). Translations are in 24ths of the edges.
struct Group {
  std::string name;    // the table's, as P 1 21/c 1 or F d -3 m:2; a Hall symbol not in it as typed
  int number = 0;      // 1 to 230; 0 for a Hall symbol not in the table
  std::string system;  // its crystal system, gemmi's name ("monoclinic"); empty for a Hall symbol not in the table
  std::string laue;    // its Laue class, gemmi's name ("2/m"); empty for a Hall symbol not in the table
  char centering = 'P';                         // P A B C I F R, or '?' for other lattice translations
  std::vector<std::array<int, 3>> translations;  // those of the centering, all but 0 0 0
  // An operation (R, t) but the identity, R as it acts on (h k l): m = R
  // transposed, so that m (h k l) is h R.
  struct Operation {
    int m[3][3];
    int t[3];
  };
  std::vector<Operation> operations;
};

// Whether the group makes (h k l) absent: its centering, by a translation c
// with h.c not an integer; its screws and glides, by an operation (R, t)
// with h R = h and h.t not an integer.
bool absent(const Group& group, int h, int k, int l);

// The Laue class of the group in its setting, as the lattices' classes name
// it: the system and the name of the first of the classes whose operations
// on (h k l) are the group's with the inversion, of a lattice with the
// group's centering where one is (R -3 c:H is -3m of a hexagonal cell with
// R, P -3 m 1 its -3m1), found = false where none is (P 1 1 2/m, c unique),
// and the name then the group's `laue`.
struct GroupClass {
  bool found = false;
  System system = System::triclinic;
  std::string name;
};
GroupClass group_class(const Group& group);

// Whether the cell's metric is the group's to within `precision`, the
// uncertainty of each of a, b, c (Angstrom), alpha, beta and gamma
// (radians): every rotation R of the group keeps the metric tensor G,
// R^T G R = G, each element to within the sum of its changes, to first
// order, under each parameter moved by its uncertainty, and 64 ulps of the
// largest element of G for rounding. For a tetragonal group in a triclinic
// cell with right angles that is |b - a| <= (the precision of a) + (that of b).
bool has_metric(const Group& group, const Cell& cell, const double* precision);

// The reflections of the group with d >= D, one row for each set that its
// Laue class makes equivalent, absences left out; no rows, and why, as for
// the lattice's list above. The group must fit the cell (group_class,
// has_metric): the list takes the cell's metric as it is.
List list(const Cell& cell, const Group& group, double D, double memory = list_memory);
List list(const Cell& cell, const Group& group, double D, const Take& take, double memory = list_memory);

}  // namespace xtalcalc::reflections

#endif
