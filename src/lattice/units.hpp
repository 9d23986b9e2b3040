// Angles: pi to double precision, and the one conversion between degrees and
// radians for all but the dialogue, which keeps constants of its own. gemmi
// and cctbx convert so.
#ifndef XTALCALC_LATTICE_UNITS_HPP_
#define XTALCALC_LATTICE_UNITS_HPP_

namespace xtalcalc::lattice {

constexpr double pi = 3.141592653589793;  // the double nearest pi
inline double radians(double deg) { return pi / 180 * deg; }
inline double degrees(double rad) { return 180 / pi * rad; }

// The angles that the systems imply: the doubles nearest pi/2 and 2pi/3.
constexpr double right_angle = pi / 2, hexagonal_gamma = 2 * pi / 3;

}  // namespace xtalcalc::lattice

#endif
