// A crystal's atoms and what they diffract: the structure factor of each
// row of a list of reflections and its intensity in a powder pattern.
//
// F(h) = sum over the atoms of the cell of occ f0(s) T(h) exp(2 pi i h.x),
// s = 1/(2d); the sites are expanded by the space group's operations, and
// the copies of a site on a special position are one atom. f0 is the
// International Tables' four Gaussians and a constant (IT92, vol. C
// 6.1.1.4), of the neutral atom for an ion; T = exp(-B s^2), B = 8 pi^2 U,
// or exp(-2 pi^2 h^T U* h) for an anisotropic site.
//
// I = m LP |F|^2, LP = (1 + cos^2 2theta)/(sin^2 theta cos theta), scaled so
// that the strongest row is 100.
#ifndef XTALCALC_CRYSTAL_STRUCTURE_HPP_
#define XTALCALC_CRYSTAL_STRUCTURE_HPP_

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "lattice/cell.hpp"
#include "reflections/reflections.hpp"

namespace xtalcalc::crystal {

// An atom site: fractional coordinates, the occupancy (1 where not given),
// the isotropic U in square Angstrom (from B / (8 pi^2) where B is given;
// NaN where neither is, taken as 0) and, where `aniso`, the anisotropic U11
// U22 U33 U12 U13 U23 (NaN each that is not given).
struct Site {
  std::string label, type;
  double x = 0, y = 0, z = 0, occupancy = 1, u_iso = 0;
  bool aniso = false;
  double u[6] = {};
};

// The IT92 coefficients of an element: f0(s) = c + sum a_i exp(-b_i s^2).
struct Scattering {
  double a[4], b[4], c;
};

// The element that a type symbol names, its charge and anything after it
// left out (Si of Si4+, O of O2-, Cl of Cl1-), and its coefficients; false
// where it names no element of the table.
bool scattering_of(const std::string& type, Scattering& out);

// f0 of the coefficients at s^2 = (sin theta / lambda)^2.
inline double f0(const Scattering& k, double s2) {
  double f = k.c;
  for (int i = 0; i < 4; ++i) f += k.a[i] * std::exp(-k.b[i] * s2);
  return f;
}

// Copies of a site closer than this, in Angstrom, are one atom on a special
// position (cctbx's min_distance_sym_equiv): the operations that bring them
// so close generate the site's symmetry, and the mean of its copies under
// that group is its exact position.
constexpr double special_distance = 0.5;

// The atoms as the sum takes them: each site at its exact position with the
// weight occ / (the operations of its symmetry), summed over every operation
// of the group but the centering's, whose sum is their count for every
// reflection that the centering allows.
struct Atom {
  double x[3];
  double weight;
  int kind;         // its Scattering in Structure::kinds
  double b;         // 8 pi^2 U_iso; for an anisotropic atom, 0
  bool aniso;
  double beta[6];   // 2 pi^2 U*: h^T beta h = beta11 h^2 + ... + 2 beta12 h k + ...
};
struct Structure {
  std::vector<Scattering> kinds;
  std::vector<Atom> atoms;
  // The operations on (h k l) and their translations, the identity first.
  std::vector<reflections::Group::Operation> operations;
  int centering_count = 1;  // the centering's translations, 0 0 0 included
  std::string problem;      // why there is no structure: a site of no element of the table, an aniso U missing
};

// The structure of the sites in the group and cell.
Structure structure(const std::vector<Site>& sites, const reflections::Group& group, const lattice::Cell& cell);

// |F| and I of each row of the list, I for the wavelength `lambda` (none
// where it is NaN). An |F| within the bound of its own rounding error is 0;
// a value whose bound is more than 1e-8 of it has no six digits: NaN, and
// counted. `memory` bounds the tables of phases, in bytes (for tests).
struct Intensities {
  std::vector<double> f, i;
  std::size_t without_digits = 0;
};
constexpr double phase_memory = 64.0 * 1024 * 1024;
Intensities intensities(const Structure& s, const reflections::List& list, double lambda,
                        double memory = phase_memory);

}  // namespace xtalcalc::crystal

#endif
