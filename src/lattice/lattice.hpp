// Lattice geometry: the interplanar spacing and the angles between planes and
// between zone axes, for the seven crystal systems.
//
// The cell is passed as a, b, c (edges, Angstrom) and alpha, beta, gamma
// (radians; alpha between b and c, beta between a and c, gamma between a and b).
// The crystal system is its menu character: '1' cubic, '2' tetragonal,
// '3' orthorhombic, '4' hexagonal, '5' rhombohedral, '6' monoclinic,
// '7' triclinic. Each system's branch reads only the parameters it leaves free.
// Any other character gives NaN, and so do angles that admit no cell.
//
// A result is within 1e-8 of its exact value on the arguments as given, or it
// is NaN: so it is for edges that lie too far apart (edges_comparable) and for
// a cell too thin for the rounding of its formulas. That happens only for
// some planes or zone axes of a triclinic cell within a few thousandths of a
// degree of flat, or of a needle whose three angles are all below a degree or
// so, for a monoclinic beta within 6e-6 degrees of 0 or 180, and for a
// rhombohedral alpha within about 4e-5 degrees of 120. Edges of any size are
// taken, from the least double to the largest; a spacing below the normal
// doubles, about 2.2e-308, has lost digits.
#ifndef XTALCALC_LATTICE_HPP_
#define XTALCALC_LATTICE_HPP_

#include <cstdint>

namespace lattice {

// Whether the angles (radians) admit a cell of the system. Only two systems
// can fail: the triclinic when the angles are flat (one is the sum of the
// other two, or the three make 360 degrees) or beyond, up to a margin of
// 1e-12 radians, far above the rounding of angles typed flat and far below
// any real cell; and the rhombohedral when cos alpha <= -1/2.
bool cell_exists(double alpha, double beta, double gamma, char system);

// Whether the edges that the system reads lie within a factor of 1e50 of one
// another, as every calculation needs but the cubic angles, which read none.
bool edges_comparable(double a, double b, double c, char system);

// Spacing d of the planes (h k l), in Angstrom.
double spacing(double a, double b, double c, double alpha, double beta, double gamma,
               std::int16_t h, std::int16_t k, std::int16_t l, char system);

// The same with a bound on its relative error, for what is computed from d
// (2θ): at most 1e-8, and NaN where d is NaN.
struct Spacing {
  double d, error;
};
Spacing bounded_spacing(double a, double b, double c, double alpha, double beta, double gamma,
                        std::int16_t h, std::int16_t k, std::int16_t l, char system);

// Angle phi between the normals of the planes (h1 k1 l1) and (h2 k2 l2), in
// radians from 0 to pi; 999 for the rhombohedral system, which has no formula.
// Parallel triples give exactly 0, and opposite ones exactly pi.
double planar_angle(double a, double b, double c, double alpha, double beta, double gamma,
                    std::int16_t h1, std::int16_t k1, std::int16_t l1,
                    std::int16_t h2, std::int16_t k2, std::int16_t l2, char system);

// Angle rho between the zone axes [u1 v1 w1] and [u2 v2 w2], in radians from
// 0 to pi; 999 for the rhombohedral system. Parallel triples give exactly 0,
// and opposite ones exactly pi.
double zonal_angle(double a, double b, double c, double alpha, double beta, double gamma,
                   std::int16_t u1, std::int16_t v1, std::int16_t w1,
                   std::int16_t u2, std::int16_t v2, std::int16_t w2, char system);

// Volume of the cell, Angstrom³.
double volume(double a, double b, double c, double alpha, double beta, double gamma, char system);

// The reciprocal cell: ar, br, cr (a*, b*, c*) in 1/Angstrom, alphar, betar,
// gammar (alpha*, beta*, gamma*) in radians.
struct ReciprocalCell {
  double ar, br, cr, alphar, betar, gammar;
};
ReciprocalCell reciprocal_cell(double a, double b, double c, double alpha, double beta, double gamma, char system);

// Length of the lattice vector [u v w], Angstrom.
double length(double a, double b, double c, double alpha, double beta, double gamma,
              std::int16_t u, std::int16_t v, std::int16_t w, char system);

// Angle between the normal of the planes (h k l) and the direction [u v w],
// in radians from 0 to pi.
double normal_angle(double a, double b, double c, double alpha, double beta, double gamma,
                    std::int16_t h, std::int16_t k, std::int16_t l,
                    std::int16_t u, std::int16_t v, std::int16_t w, char system);

// The zone axis [u v w] of two planes, or equally the plane (h k l) of two
// zone axes: the integer cross product of the two triples in lowest terms;
// 0 0 0 for parallel triples.
struct Indices {
  std::int64_t i, j, k;
};
Indices common_axis(std::int16_t x1, std::int16_t y1, std::int16_t z1,
                    std::int16_t x2, std::int16_t y2, std::int16_t z2);

}  // namespace lattice

#endif
