// Lattice geometry: the interplanar spacing and the angles between planes and
// between zone axes, for the seven crystal systems.
//
// The cell is a Cell (cell.hpp): a, b, c (edges, Angstrom) and alpha, beta,
// gamma (radians; alpha between b and c, beta between a and c, gamma between
// a and b), and its System. Each system's branch reads only the parameters it
// leaves free. A System that is none of the seven gives NaN, and so do angles
// that admit no cell.
//
// A result is within 1e-8 of its exact value on the arguments as given, or it
// is NaN: so it is for edges that lie too far apart (edges_comparable) and for
// a cell too thin for the rounding of its formulas. That happens only for
// some planes or zone axes of a triclinic cell within a few thousandths of a
// degree of flat, or of a needle whose three angles are all below a degree or
// so. A monoclinic cell with beta so near 0 or pi that the frame of its half
// angle cannot hold is taken in its form as written, its right angles exact,
// and refused only for results whose terms cancel there. A rhombohedral cell
// that its own form cannot hold is taken as the triclinic cell of the same
// angle, and refused only as it is: some planes of an alpha near 120; and an
// alpha below about 1e-150 degrees, where tan²(alpha/2) and the triclinic
// volume underflow, for all planes but h = k = l. Edges of any size are
// taken, from the least double to the largest; a spacing below the normal
// doubles, about 2.2e-308, has lost digits.
//
// The volume, the reciprocal cell, the length of [u v w] and the angle between
// a plane normal and a direction keep the same promise, and compute for the
// rhombohedral cell too, at any alpha below 120 degrees down to 2.1e-154
// radians, where 1 - cos alpha leaves the normal doubles. A volume, reciprocal
// edge or length beyond the normal doubles, overflowing or underflowing, is
// NaN. So is a length in a monoclinic cell with beta within 6e-6 degrees of
// 0 or 180, a lattice vector of a nearly flat triclinic cell more than about
// 2400 times shorter than a|u| + b|v| + c|w| (in a needle the half angles
// keep its digits), and a normal angle near 0 (within some 1e-7 radians, more
// in a thin cell) whose cross product the rounding may have made, unless the
// normal and the direction are parallel in a way that no rounding touches,
// as (1 1 0) and [1 1 0] of a hexagonal cell, or (1 0 1) and [4 0 1] of a
// tetragonal one with a = 2 and c = 4: that gives exactly 0 or pi. Near pi
// and pi/2 the normal angle errs ever less than its cross product does.
#ifndef XTALCALC_LATTICE_LATTICE_HPP_
#define XTALCALC_LATTICE_LATTICE_HPP_

#include <cmath>
#include <cstdint>
#include <vector>

#include "lattice/precision.hpp"

namespace xtalcalc::lattice {

// Whether the angles admit a cell of the system (detail::cell_exists).
bool cell_exists(const Cell& cell);

// Whether the edges that the system reads lie within a factor of 1e50 of one
// another, as every calculation needs but the cubic angles, which read none.
bool edges_comparable(const Cell& cell);

// Spacing d of the planes (h k l), in Angstrom.
double spacing(const Cell& cell, std::int16_t h, std::int16_t k, std::int16_t l);

// The same with a bound on its relative error, for what is computed from d
// (2θ): at most 1e-8, and NaN where d is NaN.
struct Spacing {
  double d, error;
};
Spacing bounded_spacing(const Cell& cell, std::int16_t h, std::int16_t k, std::int16_t l);

// A cell prepared once for the spacings of many planes: its edges scaled and
// what its system's formula takes from the angles, each computed as a single
// call computes it, so that every d and its bound are the same to the bit.
struct SpacingCell {
  double a, b, c;              // divided by 2^e (detail::scale_edges)
  double alpha, beta, gamma;   // as given
  System system;
  int e;
  bool exists;                 // the edges comparable, the angles a cell of the system
  double ca, t2;               // rhombohedral: cos alpha, tan²(alpha/2)
  double s, cb;                // monoclinic: sin²beta and cos beta
  detail::HalfAngle f;         // monoclinic, where s < monoclinic_oblique
  detail::AngleTerms t;        // triclinic
  detail::Bounded V2;          // triclinic: the squared volume of the cell with unit edges
};
SpacingCell spacing_cell(const Cell& cell);
Spacing bounded_spacing(const SpacingCell& cell, std::int16_t h, std::int16_t k, std::int16_t l);

// Whether every d of the cell, which exists, has its six digits whatever
// (h k l): where 1/d² is a sum of positive terms (cubic, tetragonal,
// orthorhombic, hexagonal), and in a monoclinic cell with |cos beta| at most
// every_d_cos, whose cross term 2hl cos(beta)/(s a c) is then at most that
// of its squares (2|hl|/(ac) <= h²/a² + l²/c²): their sum's rounding is then
// within 16 ulps of (1 + 0.99)/(1 - 0.99), some 200 times 1/d², far within
// held_error. Cells of other systems may have such d and may not.
constexpr double every_d_cos = 0.99;
bool every_d_holds(const SpacingCell& cell);

// The spacings of many planes of one cell, as a list's loops take them: h
// and k fixed by row(), then l by at(). What depends on h and k alone is
// computed once a row, and the terms of l once for the cell (and, for the
// monoclinic cross term, once for each h), by the same operations in the
// same order as bounded_spacing, so that every d and its bound are the same
// to the bit. So for the tetragonal, orthorhombic, hexagonal and monoclinic
// cells (but a beta so oblique that its half angles take it); the others,
// an |l| beyond `most_l`, and a row whose sum would not hold, go to
// bounded_spacing.
class Spacings {
 public:
  Spacings(const SpacingCell& cell, int most_l);
  void row(std::int16_t h, std::int16_t k);  // before the first at()
  Spacing at(std::int16_t l) const {
    if (kind_ == Kind::each || l < -most_l_ || l > most_l_) return bounded_spacing(cell_, h_, k_, l);
    const std::size_t at = std::size_t(l + most_l_);
    double q = hk_ + l_terms_[at], error = 8 * detail::eps;
    if (kind_ == Kind::monoclinic) {
      const double squares = q, cross = cross_[at];
      error = detail::rounding(squares - cross, squares + std::fabs(cross));
      if (!detail::holds(error)) return bounded_spacing(cell_, h_, k_, l);
      q = squares - cross;
    }
    // The terms are positive, or their sum holds: d is no NaN.
    Spacing d{std::sqrt(1 / q), 0.5 * error + 2 * detail::eps};
    if (cell_.e != 0) d.d = std::ldexp(d.d, cell_.e);
    return d;
  }

  // at(l) for each l from `lo` to `hi`, into d[l - lo] and error[l - lo]:
  // the same operations, in loops over l that the compiler may vectorize.
  void column(int lo, int hi, double* d, double* error) const;
 private:
  enum class Kind { each, sum, monoclinic };
  SpacingCell cell_;
  Kind kind_ = Kind::each;
  int most_l_ = 0;
  std::int16_t h_ = 0, k_ = 0;
  int cross_h_ = 0;              // the h of cross_
  double hk_ = 0;                // the terms of h and k
  std::vector<double> l_terms_;  // the term of l, by l + most_l
  std::vector<double> cross_;    // monoclinic: the cross term of h and l, by l + most_l
};

// Angle phi between the normals of the planes (h1 k1 l1) and (h2 k2 l2), in
// radians from 0 to pi; 999 for the rhombohedral system, which has no formula.
// Parallel triples give exactly 0, and opposite ones exactly pi.
double planar_angle(const Cell& cell, std::int16_t h1, std::int16_t k1, std::int16_t l1,
                    std::int16_t h2, std::int16_t k2, std::int16_t l2);

// Angle rho between the zone axes [u1 v1 w1] and [u2 v2 w2], in radians from
// 0 to pi; 999 for the rhombohedral system. Parallel triples give exactly 0,
// and opposite ones exactly pi.
double zonal_angle(const Cell& cell, std::int16_t u1, std::int16_t v1, std::int16_t w1,
                   std::int16_t u2, std::int16_t v2, std::int16_t w2);

// 0 for two parallel triples and pi for opposite ones, in every cell that
// exists, from the integers alone; NaN for other pairs and for 0 0 0.
double parallel_angle(std::int16_t x1, std::int16_t y1, std::int16_t z1,
                      std::int16_t x2, std::int16_t y2, std::int16_t z2);

// Every calculation below is NaN where the edges are not comparable or the
// angles admit no cell, as the spacing is.

// Volume of the cell, Angstrom³.
double volume(const Cell& cell);

// The reciprocal cell: ar, br, cr (a*, b*, c*) in 1/Angstrom, alphar, betar,
// gammar (alpha*, beta*, gamma*) in radians.
struct ReciprocalCell {
  double ar, br, cr, alphar, betar, gammar;
};
ReciprocalCell reciprocal_cell(const Cell& cell);

// Length of the lattice vector [u v w], Angstrom; exactly 0 for [0 0 0].
double length(const Cell& cell, std::int16_t u, std::int16_t v, std::int16_t w);

// Angle between the normal of the planes (h k l) and the direction [u v w],
// in radians from 0 to pi; NaN for a zero triple.
double normal_angle(const Cell& cell, std::int16_t h, std::int16_t k, std::int16_t l,
                    std::int16_t u, std::int16_t v, std::int16_t w);

// The zone axis [u v w] of two planes, or equally the plane (h k l) of two
// zone axes: the integer cross product of the two triples in lowest terms;
// 0 0 0 for parallel triples.
struct Indices {
  std::int64_t i, j, k;
};
Indices common_axis(std::int16_t x1, std::int16_t y1, std::int16_t z1,
                    std::int16_t x2, std::int16_t y2, std::int16_t z2);

}  // namespace xtalcalc::lattice

#endif
