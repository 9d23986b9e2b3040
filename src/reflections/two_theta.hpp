// Where a reflection falls in a diffraction pattern: 2θ for a wavelength, and
// the wavelengths of the X-ray lines in wide use, by name.
#ifndef XTALCALC_REFLECTIONS_TWO_THETA_HPP_
#define XTALCALC_REFLECTIONS_TWO_THETA_HPP_

#include <string>
#include <vector>

#include "reflections/reflections.hpp"

namespace xtalcalc::reflections {

// An X-ray line: its name, as CuKa1, and its wavelength in Angstrom.
struct Line {
  const char* name;
  double wavelength;
};

// The lines Ka1, Ka2, Ka (weighted) and Kb1 of Cu, Mo, Co, Fe, Cr and Ag.
const std::vector<Line>& lines();

// The wavelength of the line named (case aside), or NaN for no such line.
double line_wavelength(const std::string& name);

// 2θ = 2 asin(λ/2d) in degrees (pi to double precision), or in radians where
// `in_radians`, for the wavelength λ
// and a spacing d with a bound on its relative error, within 1e-8 of the 2θ
// of the exact d, or NaN where that does not hold: near 180 degrees, asin
// multiplies the error of d by x/(sqrt(1 - x²) asin x), x = λ/2d, and a d
// within some 1e-12 of λ/2 is too close for six digits. NaN for d < λ/2.
double two_theta(double lambda, double d, double d_error, bool in_radians = false);

// Drops the rows that λ cannot reach, d < λ/2, from the end of a list.
void drop_unreachable(List& list, double lambda);

}  // namespace xtalcalc::reflections

#endif
