// The structure factors and intensities on their own: the expansion of the
// sites by the group, the copies on a special position, the displacements,
// the bound below which |F| is 0 and above which it has no six digits. The
// expectations are closed forms in f0 (as the product's own table gives it:
// the table itself is checked against cctbx's by tests/intensity_oracle.py),
// so each case shows the fault of the sum, not of the table.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "crystal/structure.hpp"
#include "lattice/lattice.hpp"
#include "reflections/space_group.hpp"

namespace {

namespace crystal = xtalcalc::crystal;
namespace lattice = xtalcalc::lattice;
namespace reflections = xtalcalc::reflections;
using lattice::pi;

constexpr double right = pi / 2;

reflections::Group group(const char* symbol) {
  reflections::Group g;
  EXPECT_TRUE(reflections::read_group(symbol, 90, 90, g)) << symbol;
  return g;
}

crystal::Site site(const char* type, double x, double y, double z, double u_iso = 0, double occupancy = 1) {
  crystal::Site s;
  s.label = s.type = type;
  s.x = x, s.y = y, s.z = z, s.u_iso = u_iso, s.occupancy = occupancy;
  return s;
}

// The rows (h k l) of the cell, multiplicity 1, d exact to the bound 2^-50.
reflections::List rows(const lattice::Cell& cell, std::vector<std::array<int, 3>> hkl) {
  reflections::List list;
  for (const auto& h : hkl)
    list.rows.push_back({std::int16_t(h[0]), std::int16_t(h[1]), std::int16_t(h[2]), 1, 50,
                         lattice::spacing(cell, std::int16_t(h[0]), std::int16_t(h[1]), std::int16_t(h[2]))});
  return list;
}

double f0(const char* type, double d) {
  crystal::Scattering k;
  EXPECT_TRUE(crystal::scattering_of(type, k)) << type;
  return crystal::f0(k, 1 / (4 * d * d));
}

// |F| of the rows, without a wavelength.
std::vector<double> magnitudes(const std::vector<crystal::Site>& sites, const char* symbol, const lattice::Cell& cell,
                               const reflections::List& list, double memory = crystal::phase_memory) {
  const crystal::Structure s = crystal::structure(sites, group(symbol), cell);
  EXPECT_EQ(s.problem, "");
  return crystal::intensities(s, list, std::nan(""), memory).f;
}

// A type symbol names its element by its first letters; the table's f0 at
// s = 0 is about Z (IT92's fit: within 0.2 electrons, by the table's own sum).
TEST(Structure, TypeSymbols) {
  const struct {
    const char* type;
    double z;  // 0: no element
    const char* why;
  } cases[] = {
      {"O", 8, "an element"},
      {"O2-", 8, "an ion takes its neutral atom's factor"},
      {"Ti4+", 22, "two letters and a charge"},
      {"Cl1-", 17, "two letters whose second is small"},
      {"CL", 17, "in capitals"},
      {"Oh", 8, "two letters that name no element: the first alone"},
      {"D", 1, "deuterium, as hydrogen"},
      {"Cf", 98, "the table's last element"},
      {"Es", 0, "beyond the table"},
      {"Xx", 0, "no element"},
      {"2O", 0, "no letter first"},
      {"", 0, "empty"},
  };
  for (const auto& t : cases) {
    crystal::Scattering k;
    const bool found = crystal::scattering_of(t.type, k);
    EXPECT_EQ(found, t.z > 0) << t.why;
    if (found) {
      EXPECT_NEAR(crystal::f0(k, 0), t.z, 0.2) << t.why;
    }
  }
}

// NaCl, F m -3 m: the site on 4a, whose 48 copies in the primitive
// operations are one atom, and the face centering's count of 4. F(1 1 1) =
// 4 |f(Cl) - f(Na)|, F(2 0 0) = 4 (f(Na) + f(Cl)); a site moved 0.0005
// Angstrom off 4a is on it.
TEST(Structure, SpecialPositionsMerged) {
  const lattice::Cell cell{5.6402, 5.6402, 5.6402, right, right, right, lattice::System::cubic};
  const reflections::List list = rows(cell, {{1, 1, 1}, {2, 0, 0}, {2, 2, 0}});
  for (const double off : {0.0, 0.0001}) {
    const std::vector<double> f =
        magnitudes({site("Na", off, 0, 0), site("Cl", 0.5, 0.5, 0.5 - off)}, "F m -3 m", cell, list);
    const double d111 = list.rows[0].d, d200 = list.rows[1].d, d220 = list.rows[2].d;
    EXPECT_NEAR(f[0], 4 * (f0("Cl", d111) - f0("Na", d111)), 1e-12) << off;
    EXPECT_NEAR(f[1], 4 * (f0("Cl", d200) + f0("Na", d200)), 1e-12) << off;
    EXPECT_NEAR(f[2], 4 * (f0("Cl", d220) + f0("Na", d220)), 1e-12) << off;
  }
}

// The threshold of special_distance, in P -1 with a = 10: a site at x has its
// copy at -x, 20 x Angstrom away. Below 0.5 Angstrom the two are one atom at
// the origin, F(1 0 0) = f; at and above, two, F = 2 f cos(2 pi x).
TEST(Structure, SpecialDistance) {
  const lattice::Cell cell{10, 10, 10, right, right, right, lattice::System::cubic};
  const reflections::List list = rows(cell, {{1, 0, 0}});
  const double f = f0("C", 10);
  const struct {
    double x;
    double F;
    const char* why;
  } cases[] = {
      {0.0249, f, "0.498 Angstrom: one atom"},
      {0.025, 2 * f * std::cos(2 * pi * 0.025), "0.5 Angstrom: two"},
      {0.0251, 2 * f * std::cos(2 * pi * 0.0251), "0.502 Angstrom: two"},
      {0.00249, f, "0.0498 Angstrom, the threshold over 10"},
  };
  for (const auto& t : cases) EXPECT_NEAR(magnitudes({site("C", t.x, 0, 0)}, "P -1", cell, list)[0], t.F, 1e-12) << t.why;
}

// The group that the near copies generate: in P 4 with a = 10, a site 0.3
// Angstrom off the fourfold axis has the copies of 4 and 4^3 within 0.42
// Angstrom, and that of 2 at 0.6; the group they generate, all four, puts
// it on the axis, one atom: F(1 0 0) = f. The three alone would put it off.
TEST(Structure, SiteSymmetryIsAGroup) {
  const lattice::Cell cell{10, 10, 5, right, right, right, lattice::System::tetragonal};
  const reflections::List list = rows(cell, {{1, 0, 0}, {1, 1, 1}});
  const std::vector<double> f = magnitudes({site("C", 0.03, 0, 0.2)}, "P 4", cell, list);
  EXPECT_NEAR(f[0], f0("C", 10), 1e-12);
  EXPECT_NEAR(f[1], f0("C", list.rows[1].d), 1e-12);
  // Again from where it lands: in P 4 3 2 with a = 5, a site near the
  // fourfold axis at z = 0.4516 lands on it, 0.24 Angstrom from 0 0 1/2,
  // whose 422 then comes within the distance; there, weight 1/8 and copies at
  // 0 0 1/2, 1/2 0 0 and 0 1/2 0: F(1 0 0) = f. On the axis at 0.4516 it
  // would be 2.09 f.
  const lattice::Cell cube{5, 5, 5, right, right, right, lattice::System::cubic};
  const reflections::List one = rows(cube, {{1, 0, 0}});
  EXPECT_NEAR(magnitudes({site("C", 0.021112, -0.049156, 0.451561)}, "P 4 3 2", cube, one)[0], f0("C", 5), 1e-12);
  // Where the rounds alone stop short of a group: in P 6/m m m (a = 5, c =
  // 4), a site 0.46 Angstrom from 0 0 1/2 whose near copies' group is the
  // whole 6/mmm of that point, one atom there, F(1 0 0) = f, as cctbx has it;
  // the near copies alone would leave it two, 0.2 Angstrom off.
  const lattice::Cell hexagonal{5, 5, 4, right, right, 2 * pi / 3, lattice::System::hexagonal};
  const reflections::List hex_rows = rows(hexagonal, {{1, 0, 0}});
  EXPECT_NEAR(magnitudes({site("C", 0.054170, -0.052223, 0.508164)}, "P 6/m m m", hexagonal, hex_rows)[0], f0("C", 5 * std::sqrt(3.0) / 2),
              1e-12);
}

// Silicon, F d -3 m (origin choice 2, Si on 8a at 1/8 1/8 1/8): F(2 2 2) is
// cancelled by the positions and is 0, not 1e-15; F(1 1 1) = 4 sqrt(2) f and
// F(2 2 0) = 8 f. A general position's copies and the screws and glides
// sum as the origin's phases do.
TEST(Structure, CancelledByThePositions) {
  const lattice::Cell cell{5.43102, 5.43102, 5.43102, right, right, right, lattice::System::cubic};
  const reflections::List list = rows(cell, {{1, 1, 1}, {2, 2, 0}, {2, 2, 2}, {4, 4, 2}});
  const std::vector<double> f = magnitudes({site("Si", 0.125, 0.125, 0.125)}, "Fd-3m", cell, list);
  EXPECT_NEAR(f[0], 4 * std::sqrt(2.0) * f0("Si", list.rows[0].d), 1e-12);
  EXPECT_NEAR(f[1], 8 * f0("Si", list.rows[1].d), 1e-12);
  EXPECT_EQ(f[2], 0);
  EXPECT_EQ(f[3], 0);  // h + k + l = 4n + 2, too
}

// Two atoms at 0 and 1/2 + e: F(1 0 0) in P 1 = f |1 - exp(2 pi i e)|, some
// 2 pi e f, against the bound on the rounding of the compensated sum: 26 eps
// of each |term| and the error of its f0 and T, here some 7 eps: 1.5e-14 f
// for the two. Below it |F| is 0 (e below 2.4e-15); above it, its six digits
// need the bound within 1e-8 of F: e above 2.4e-7. With F centering (Hall: F
// 1) and the second atom at 1/4 + e, F(2 0 0) = 4 f |1 - exp(4 pi i e)| and a
// bound 4 times as large: e above 1.2e-7.
TEST(Structure, NearlyCancelled) {
  const lattice::Cell cell{4, 4, 4, right, right, right, lattice::System::cubic};
  const double f = f0("C", 4);
  const struct {
    const char* group;
    double e;
    const char* printed;  // "0", "nan" or "F"
    const char* why;
  } cases[] = {
      {"P 1", 0, "0", "cancelled exactly"},
      {"P 1", 1e-15, "0", "F 6e-15 f, within the bound"},
      {"P 1", 5e-14, "nan", "F 3e-13 f, some 20 times the bound"},
      {"P 1", 1.5e-7, "nan", "the bound 1.6e-8 of F"},
      {"P 1", 4e-7, "F", "the bound 0.6e-8 of F"},
      {"P 1", 1e-3, "F", "far from cancelled"},
      {"Hall: F 1", 8e-8, "nan", "centred: the bound 1.5e-8 of F"},
      {"Hall: F 1", 2e-7, "F", "centred: the bound 0.6e-8 of F"},
  };
  for (const auto& t : cases) {
    const bool centred = t.group[0] == 'H';
    const reflections::List list = rows(cell, {{centred ? 2 : 1, 0, 0}});
    const double half = centred ? 0.25 : 0.5, x = half + t.e, e = x - half;  // exact
    const crystal::Structure s = crystal::structure({site("C", 0, 0, 0), site("C", x, 0, 0)}, group(t.group), cell);
    const crystal::Intensities in = crystal::intensities(s, list, std::nan(""));
    const std::string printed = std::isnan(in.f[0]) ? "nan" : in.f[0] == 0 ? "0" : "F";
    EXPECT_EQ(printed, t.printed) << t.why;
    EXPECT_EQ(in.without_digits, printed == "nan" ? 1u : 0u) << t.why;
    const double F = centred ? 4 * f0("C", 2) * 2 * std::sin(2 * pi * e) : f * 2 * std::sin(pi * e);
    if (printed == "F") {
      EXPECT_NEAR(in.f[0], F, 1e-9 * in.f[0]) << t.why;
    }
  }
}

// f0 and T at the s of a d known only to its bound: where d is known to
// 2^-24 (6e-8), f0 of carbon at d = 20 moves by 1.3e-9 of itself and its |F|
// has six digits; to 2^-16, by 3.3e-7, and it has none. T of B = 400 moves
// by 3e-8 at 2^-24: none either.
TEST(Structure, FactorsMoveWithD) {
  const lattice::Cell cell{20, 20, 20, right, right, right, lattice::System::cubic};
  const struct {
    int error;
    double b;
    bool digits;
    const char* why;
  } cases[] = {
      {24, 0, true, "f0 within 1e-8"},
      {16, 0, false, "f0 beyond 1e-8"},
      {24, 400, false, "T beyond 1e-8"},
      {50, 400, true, "T within, d to 2^-50"},
  };
  for (const auto& t : cases) {
    reflections::List list = rows(cell, {{1, 0, 0}});
    list.rows[0].error = std::uint8_t(t.error);
    const crystal::Structure s =
        crystal::structure({site("C", 0, 0, 0, t.b / (8 * pi * pi))}, group("P 1"), cell);
    EXPECT_EQ(std::isnan(crystal::intensities(s, list, std::nan("")).f[0]), !t.digits) << t.why;
  }
}

// The range of the doubles: a crystal of one atom whose occupancy carries
// |F| beyond it has no |F| or I; one of 1e-300 has its |F| and I 100 (I of
// |F| over the largest, not of |F|^2, 1e-600); one of 1e-320, subnormal,
// has too few digits for either.
TEST(Structure, RangeOfNumbers) {
  const lattice::Cell cell{4, 4, 4, right, right, right, lattice::System::cubic};
  const reflections::List list = rows(cell, {{1, 0, 0}});
  const double f = f0("C", 4);
  const struct {
    double occupancy;
    bool digits;
    const char* why;
  } cases[] = {
      {1e308, false, "|F| beyond the doubles"},
      {1e300, true, "|F| within them"},
      {1e-300, true, "|F|^2 below them"},
      {1e-320, false, "|F| subnormal"},
  };
  for (const auto& t : cases) {
    const crystal::Structure s = crystal::structure({site("C", 0.1, 0, 0, 0, t.occupancy)}, group("P 1"), cell);
    const crystal::Intensities in = crystal::intensities(s, list, 1.5);
    EXPECT_EQ(std::isnan(in.f[0]), !t.digits) << t.why;
    EXPECT_EQ(std::isnan(in.i[0]), !t.digits) << t.why;
    if (t.digits) {
      EXPECT_NEAR(in.f[0], t.occupancy * f, 1e-12 * t.occupancy * f) << t.why;
      EXPECT_EQ(in.i[0], 100) << t.why;
    }
  }
  // Two atoms at the origin of 3e307 each: each term within the doubles,
  // their sum beyond.
  const crystal::Structure two =
      crystal::structure({site("C", 0, 0, 0, 0, 3e307), site("C", 0, 0, 0, 0, 3e307)}, group("P 1"), cell);
  EXPECT_TRUE(std::isnan(crystal::intensities(two, list, 1.5).f[0]));
  // B = 1574: (4 0 0) is exp(-1574 (1/4 - 1/64)) = 1e-160 of (1 0 0), and
  // its I some 1e-320 of the strongest: subnormal, no digits; its |F| has.
  const crystal::Structure damped = crystal::structure({site("C", 0, 0, 0, 1574 / (8 * pi * pi))}, group("P 1"), cell);
  const crystal::Intensities in = crystal::intensities(damped, rows(cell, {{1, 0, 0}, {4, 0, 0}}), 1.5);
  EXPECT_EQ(in.i[0], 100);
  EXPECT_FALSE(std::isnan(in.f[1]));
  EXPECT_TRUE(std::isnan(in.i[1]));
  EXPECT_EQ(in.without_digits, 1u);
}

// The phases of large indices: n x is taken exactly before its sine and
// cosine (its rounding would move the phase of (32767 0 0) at x = 0.3 by some
// 1e-12 turns), and a coordinate of any size modulo 1 (1e300 is a whole
// number: the origin).
TEST(Structure, PhasesOfLargeIndices) {
  const lattice::Cell cell{2000, 2000, 2000, right, right, right, lattice::System::cubic};
  const struct {
    double x;
    int h;
    const char* why;
  } cases[] = {
      {0.3, 32767, "the largest index"},
      {0.123456789, 30011, "a prime index, more digits"},
      {1e300, 32767, "a coordinate of 1e300"},
  };
  for (const auto& t : cases) {
    const reflections::List list = rows(cell, {{t.h, 0, 0}});
    const std::vector<double> f = magnitudes({site("C", 0, 0, 0), site("C", t.x, 0, 0)}, "P 1", cell, list);
    const long double turn = static_cast<long double>(t.h) * (t.x - std::floor(t.x));
    const long double phase = 2 * static_cast<long double>(pi) * (turn - std::floor(turn));
    const double F = double(std::sqrt(2 + 2 * std::cos(phase))) * f0("C", list.rows[0].d);
    EXPECT_NEAR(f[0], F, 1e-13 * F) << t.why;
  }
}

// The tables of phases in blocks of atoms, as a small `memory` makes them:
// the same |F| to the last bits of rounding, whatever the block. An atom's
// tables take 16 (2 (7 + 4 + 12) + 3) = 784 bytes here: 1 byte is blocks of
// one, 2000 of two, 5000 of six, 5487 of six and one, and 5488 all seven in
// one block, at the size.
TEST(Structure, BlocksOfAtoms) {
  const lattice::Cell cell{7.1, 8.3, 9.2, 1.5, 1.7, 1.9, lattice::System::triclinic};
  const reflections::List list = rows(cell, {{1, 0, 0}, {3, -2, 5}, {-7, 4, 1}, {0, 0, 12}});
  std::vector<crystal::Site> sites;
  for (int i = 0; i < 7; ++i) sites.push_back(site(i % 2 ? "O" : "Fe", 0.11 * i, 0.37 * i - 0.2, 0.05 + 0.13 * i, 0.01 * i));
  const std::vector<double> whole = magnitudes(sites, "P -1", cell, list);
  for (double memory : {1.0, 2000.0, 5000.0, 5487.0, 5488.0})
    for (std::size_t i = 0; i < whole.size(); ++i)
      EXPECT_NEAR(magnitudes(sites, "P -1", cell, list, memory)[i], whole[i], 1e-12 * whole[i]) << memory;
}

// Displacements. An isotropic U multiplies F by exp(-8 pi^2 U s^2); the same
// U as the aniso loop's U11 = U22 = U33 (right angles) multiplies it alike,
// in every operation of the group. An anisotropic U along a only damps the
// rows with h.
TEST(Structure, Displacements) {
  const lattice::Cell cell{5, 6, 7, right, right, right, lattice::System::orthorhombic};
  const reflections::List list = rows(cell, {{2, 0, 0}, {0, 2, 0}, {1, 2, 3}});
  const std::vector<crystal::Site> still = {site("Ca", 0.1, 0.2, 0.3)};
  const std::vector<double> f = magnitudes(still, "P n m a", cell, list);
  crystal::Site iso = site("Ca", 0.1, 0.2, 0.3, 0.02), aniso = site("Ca", 0.1, 0.2, 0.3), along_a = aniso;
  aniso.aniso = along_a.aniso = true;
  const double u[6] = {0.02, 0.02, 0.02, 0, 0, 0}, ua[6] = {0.02, 0, 0, 0, 0, 0};
  std::copy(u, u + 6, aniso.u), std::copy(ua, ua + 6, along_a.u);
  const std::vector<double> fi = magnitudes({iso}, "P n m a", cell, list), fa = magnitudes({aniso}, "P n m a", cell, list),
                            fx = magnitudes({along_a}, "P n m a", cell, list);
  for (std::size_t i = 0; i < list.rows.size(); ++i) {
    const double d = list.rows[i].d, damp = std::exp(-8 * pi * pi * 0.02 / (4 * d * d));
    EXPECT_NEAR(fi[i], f[i] * damp, 1e-12 * f[i]) << i;
    EXPECT_NEAR(fa[i], f[i] * damp, 1e-12 * f[i]) << i;
  }
  EXPECT_NEAR(fx[0], f[0] * std::exp(-2 * pi * pi * 0.02 * 4 / 25), 1e-12 * f[0]);
  EXPECT_NEAR(fx[1], f[1], 1e-12 * f[1]);
  crystal::Site partial = aniso;
  partial.u[5] = std::nan("");
  partial.label = "Ca1";
  EXPECT_EQ(crystal::structure({partial}, group("P n m a"), cell).problem,
            "the anisotropic U of the site 'Ca1' lacks some of U11 U22 U33 U12 U13 U23");
  crystal::Site unknown = site("Qq", 0, 0, 0);
  unknown.label = "Q1";
  EXPECT_EQ(crystal::structure({unknown}, group("P n m a"), cell).problem,
            "the site 'Q1' is of the type 'Qq', which names no element of the table of scattering factors");
}

// A general position summed as written: the copies R x + t of the group's
// operations, typed here, each with U* of R U* R^T, in long double, against
// the product's sum over the operations on (h k l). P 1 21/c 1 turns the
// signs of U12 and U23; the threefold axis of P 3 has an R that is not its
// transpose, and mixes h and k.
TEST(Structure, GeneralPositionsAsWritten) {
  struct Op {
    int R[3][3];
    double t[3];
  };
  const struct {
    const char* group;
    lattice::Cell cell;
    std::vector<Op> ops;
  } cases[] = {
      {"P 1 21/c 1", {6.1, 7.3, 8.2, right, 1.8, right, lattice::System::monoclinic},
       {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}},
        {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {0, 0.5, 0.5}},
        {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {0, 0, 0}},
        {{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, {0, 0.5, 0.5}}}},
      {"P 3", {5.2, 5.2, 6.4, right, right, 2 * pi / 3, lattice::System::hexagonal},
       {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}},
        {{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}, {0, 0, 0}},
        {{{-1, 1, 0}, {-1, 0, 0}, {0, 0, 1}}, {0, 0, 0}}}},
  };
  const double x[3] = {0.1234, 0.3456, 0.2109}, u[6] = {0.011, 0.017, 0.023, 0.004, -0.003, 0.006};
  for (const auto& t : cases) {
    crystal::Site a = site("S", x[0], x[1], x[2]);
    a.aniso = true;
    std::copy(u, u + 6, a.u);
    const reflections::List list = rows(t.cell, {{1, 2, 3}, {-3, 1, 2}, {4, -1, -5}, {2, 0, 2}});
    const std::vector<double> f = magnitudes({a}, t.group, t.cell, list);
    const lattice::ReciprocalCell r = lattice::reciprocal_cell(t.cell);
    const long double N[3] = {r.ar, r.br, r.cr};
    const long double U[3][3] = {{u[0] * N[0] * N[0], u[3] * N[0] * N[1], u[4] * N[0] * N[2]},
                                 {u[3] * N[0] * N[1], u[1] * N[1] * N[1], u[5] * N[1] * N[2]},
                                 {u[4] * N[0] * N[2], u[5] * N[1] * N[2], u[2] * N[2] * N[2]}};
    for (std::size_t n = 0; n < list.rows.size(); ++n) {
      const reflections::Reflection& row = list.rows[n];
      const long double h[3] = {static_cast<long double>(row.h), static_cast<long double>(row.k),
                                static_cast<long double>(row.l)};
      long double re = 0, im = 0;
      for (const Op& o : t.ops) {
        long double phase = 0, q = 0;
        for (int i = 0; i < 3; ++i) {
          long double y = o.t[i];
          for (int j = 0; j < 3; ++j) y += o.R[i][j] * x[j];
          phase += h[i] * y;
        }
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j)
            for (int p = 0; p < 3; ++p)
              for (int k = 0; k < 3; ++k) q += h[i] * o.R[i][p] * U[p][k] * o.R[j][k] * h[j];
        const long double w = std::exp(-2 * static_cast<long double>(pi) * pi * q);
        re += w * std::cos(2 * static_cast<long double>(pi) * phase);
        im += w * std::sin(2 * static_cast<long double>(pi) * phase);
      }
      const double F = double(std::sqrt(re * re + im * im)) * f0("S", row.d);
      EXPECT_NEAR(f[n], F, 1e-11 * F) << t.group << " " << row.h << " " << row.k << " " << row.l;
    }
  }
}

// I = m LP |F|^2 scaled so that the strongest row is 100; LP of the
// closed form; a row of |F| 0 is 0.
TEST(Structure, Intensities) {
  const lattice::Cell cell{5.43102, 5.43102, 5.43102, right, right, right, lattice::System::cubic};
  reflections::List list = rows(cell, {{1, 1, 1}, {2, 2, 0}, {2, 2, 2}});
  list.rows[0].multiplicity = 8, list.rows[1].multiplicity = 12, list.rows[2].multiplicity = 8;
  const double lambda = 1.54056;
  const crystal::Structure s = crystal::structure({site("Si", 0.125, 0.125, 0.125)}, group("Fd-3m"), cell);
  const crystal::Intensities in = crystal::intensities(s, list, lambda);
  const auto raw = [&](std::size_t i) {
    const double x = lambda / (2 * list.rows[i].d), c2 = 1 - 2 * x * x;
    return list.rows[i].multiplicity * (1 + c2 * c2) / (x * x * std::sqrt(1 - x * x)) * in.f[i] * in.f[i];
  };
  EXPECT_EQ(in.i[0], 100);
  EXPECT_NEAR(in.i[1], 100 * raw(1) / raw(0), 1e-10);
  EXPECT_EQ(in.i[2], 0);
  EXPECT_EQ(in.without_digits, 0u);
}

// I near 2theta = 180: LP's cos theta = sqrt((1 - x)(1 + x)), x = sin theta,
// carries x's error times x^2/(1 - x^2), some 1/(2 (1 - x)). One atom, one
// row of exact d = 4, lambda = 8 (1 - e): its I, the strongest, is 100 where
// twice that bound (its own and the strongest's) is within 1e-8, e = 1e-7
// (2.2e-9), and nan where it is not, e = 5e-9 (4.4e-8).
TEST(Structure, IntensityNear180) {
  const lattice::Cell cell{4, 4, 4, right, right, right, lattice::System::cubic};
  reflections::List list = rows(cell, {{1, 0, 0}});
  list.rows[0].error = reflections::exact_d;
  const crystal::Structure s = crystal::structure({site("C", 0, 0, 0)}, group("P 1"), cell);
  const struct {
    double e;
    bool digits;
  } cases[] = {{1e-7, true}, {5e-9, false}};
  for (const auto& t : cases) {
    const crystal::Intensities in = crystal::intensities(s, list, 8 * (1 - t.e));
    EXPECT_EQ(in.i[0] == 100, t.digits) << t.e;
    EXPECT_EQ(std::isnan(in.i[0]), !t.digits) << t.e;
  }
  // The strongest row's bound is in every other row's I: with b = 8.1, (0 1
  // 0) at x = 0.49 has its own I to some 1e-15, but over (1 0 0)'s, the
  // strongest by its LP near 180.
  const lattice::Cell longer{4, 8.1, 4, right, right, right, lattice::System::orthorhombic};
  reflections::List two = rows(longer, {{1, 0, 0}, {0, 1, 0}});
  two.rows[0].error = two.rows[1].error = reflections::exact_d;
  const crystal::Structure c = crystal::structure({site("C", 0, 0, 0)}, group("P 1"), longer);
  for (const auto& t : cases) {
    const crystal::Intensities in = crystal::intensities(c, two, 8 * (1 - t.e));
    EXPECT_EQ(in.i[0] == 100, t.digits) << t.e;
    EXPECT_EQ(std::isnan(in.i[1]), !t.digits) << t.e;
  }
}

}  // namespace
