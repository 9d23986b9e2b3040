// Lattice geometry: the interplanar spacing and the angles between planes and
// between zone axes, for the seven crystal systems.
//
// The cell is passed as a, b, c (edges, Angstrom) and alpha, beta, gamma
// (radians; alpha between b and c, beta between a and c, gamma between a and b).
// The crystal system is its menu character: '1' cubic, '2' tetragonal,
// '3' orthorhombic, '4' hexagonal, '5' rhombohedral, '6' monoclinic,
// '7' triclinic. Each system's branch reads only the parameters it leaves free.
// Any other character gives NaN, and so do angles that admit no cell.
#ifndef XTALCALC_LATTICE_HPP_
#define XTALCALC_LATTICE_HPP_

#include <cstdint>

namespace lattice {

// Whether the angles (radians) admit a cell of the system. Only two systems
// can fail: the triclinic when the angles are flat (one is the sum of the
// other two, or the three make 360 degrees) or beyond, up to a margin far
// above rounding and far below any real cell; and the rhombohedral when
// cos alpha <= -1/2.
bool cell_exists(double alpha, double beta, double gamma, char system);

// Spacing d of the planes (h k l), in Angstrom.
double spacing(double a, double b, double c, double alpha, double beta, double gamma,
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

}  // namespace lattice

#endif
