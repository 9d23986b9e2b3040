/*
 * Checks test::planar_angle, the angle in radians between the normals of two planes, against
 * angles known in closed form. A row of the table known holds a system, a cell, two index triples
 * and the expected angle. KnownValues walks the rows and hands them to phi, which unpacks the cell
 * and moves the system to the last place. Parallel planes get a test of their own, because there
 * the result must be exactly 0.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "lattice/lattice.hpp"
#include "support.hpp"

namespace {

using namespace test;

double phi(char system, const Cell& g, i16 h1, i16 k1, i16 l1, i16 h2, i16 k2, i16 l2) {
  return test::planar_angle(g.a, g.b, g.c, g.alpha, g.beta, g.gamma, h1, k1, l1, h2, k2, l2, system);
}

// Rows fill this by position, so the order of the fields is part of the table. The system is a
// character, '1' and not 1.
struct Known {
  const char* why;
  char system;
  Cell cell;
  i16 h1, k1, l1, h2, k2, l2;
  double phi;
};

// In a cubic cell the edge cancels out of the cosine, so even a = 0 must do. A branch that divided
// by it would reach 0/0, and NaN fails the comparison.
const Cell zero = {0, 0, 0, 0, 0, 0};
const double beta = 1.9;   // an obtuse monoclinic or triclinic angle
const double alpha = 1.2;  // an acute triclinic angle

// Textbook angles of each system's formula. The parameters that a system does
// not read are set to nonsense, so that a branch reading one shows.
const Known known[] = {
    {"cubic axes", '1', zero, 1, 0, 0, 0, 1, 0, pi / 2},
    {"cubic (111)/(100)", '1', zero, 1, 1, 1, 1, 0, 0, std::acos(1 / std::sqrt(3.0))},
    {"cubic (110)/(111)", '1', zero, 1, 1, 0, 1, 1, 1, std::acos(2 / std::sqrt(6.0))},
    {"cubic (100)/(110)", '1', zero, 1, 0, 0, 1, 1, 0, pi / 4},
    {"cubic (111)/(11-1), obtuse not folded", '1', zero, 1, 1, 1, -1, -1, 1, std::acos(-1.0 / 3)},
    {"tetragonal (101)/(001)", '2', {2, 99, 4, 0, 0, 0}, 1, 0, 1, 0, 0, 1, std::acos(1 / std::sqrt(5.0))},
    {"tetragonal (110)/(100)", '2', {2, 99, 4, 0, 0, 0}, 1, 1, 0, 1, 0, 0, pi / 4},
    {"tetragonal with a = c is cubic", '2', {3, 99, 3, 0, 0, 0}, 1, 1, 0, 1, 1, 1, std::acos(2 / std::sqrt(6.0))},
    {"orthorhombic (110)/(100)", '3', {1, 2, 3, 0, 0, 0}, 1, 1, 0, 1, 0, 0, std::acos(2 / std::sqrt(5.0))},
    {"orthorhombic a*/b*", '3', {1, 2, 3, 0, 0, 0}, 1, 0, 0, 0, 1, 0, pi / 2},
    {"orthorhombic b*/c*", '3', {1, 2, 3, 0, 0, 0}, 0, 1, 0, 0, 0, 1, pi / 2},
    {"orthorhombic (011)/(001)", '3', {1, 2, 3, 0, 0, 0}, 0, 1, 1, 0, 0, 1, std::acos(2 / std::sqrt(13.0))},
    {"hexagonal (100)/(010)", '4', {2, 99, 3, 0, 0, 0}, 1, 0, 0, 0, 1, 0, pi / 3},
    {"hexagonal (100)/(1-10)", '4', {2, 99, 3, 0, 0, 0}, 1, 0, 0, 1, -1, 0, pi / 3},
    {"hexagonal (110)/(100)", '4', {2, 99, 3, 0, 0, 0}, 1, 1, 0, 1, 0, 0, pi / 6},
    {"hexagonal (001)/(hk0)", '4', {2, 99, 3, 0, 0, 0}, 0, 0, 1, 2, -3, 0, pi / 2},
    {"hexagonal (101)/(001)", '4', {2, 99, 3, 0, 0, 0}, 1, 0, 1, 0, 0, 1, pi / 3},
    {"monoclinic a*/c*", '6', {3, 5, 7, 99, beta, 99}, 1, 0, 0, 0, 0, 1, pi - beta},
    {"monoclinic b*/(h0l)", '6', {3, 5, 7, 99, beta, 99}, 0, 1, 0, 2, 0, -3, pi / 2},
    {"monoclinic at right angle is orthorhombic", '6', {1, 2, 3, 99, pi / 2, 99}, 1, 1, 0, 1, 0, 0,
     std::acos(2 / std::sqrt(5.0))},
    {"triclinic b*/c*", '7', {3, 5, 7, alpha, pi / 2, pi / 2}, 0, 1, 0, 0, 0, 1, pi - alpha},
    {"triclinic a*/c*", '7', {3, 5, 7, pi / 2, beta, pi / 2}, 1, 0, 0, 0, 0, 1, pi - beta},
    {"triclinic a*/b*", '7', {3, 5, 7, pi / 2, pi / 2, alpha}, 1, 0, 0, 0, 1, 0, pi - alpha},
    {"triclinic edges of 1e40: Q1·Q2 would be beyond a double", '7', {1e40, 2e40, 3e40, pi / 2, pi / 2, pi / 2},
     1, 1, 0, 1, 0, 0, std::acos(2 / std::sqrt(5.0))},
    // Far beyond the 16-bit sums, exact in 64-bit integers.
    {"cubic (30000 1 1) with itself", '1', zero, 30000, 1, 1, 30000, 1, 1, 0},
    {"cubic product of sums beyond 2^63, not parallel", '1', zero, -32768, -32768, -32768, 32767, 32767, -32768,
     std::acos(-32766 / std::sqrt(3 * (2.0 * 32767 * 32767 + 32768.0 * 32768)))},
    {"cubic (32767 -32768 0)/(1 0 0)", '1', zero, 32767, -32768, 0, 1, 0, 0,
     std::acos(32767 / std::sqrt(32767.0 * 32767 + 32768.0 * 32768))},
};

TEST(PlanarAngle, KnownValues) {
  // The tolerance acts here as a plain difference in radians. Example: (110) and (111) have scalar
  // product 2 and squared lengths 2 and 3, so the angle is acos(2/√6) = 0.6155.
  for (const Known& t : known)
    EXPECT_NEAR(phi(t.system, t.cell, t.h1, t.k1, t.l1, t.h2, t.k2, t.l2), t.phi, rel_tol) << t.why;
}

// Rounds to a cosine just past 1: parallel planes, not NaN.
TEST(PlanarAngle, ParallelTetragonalPlanes) {
  // The second triple is three times the first. The comparison is exact: a cosine one step below 1
  // would already give about 1.5e-8.
  EXPECT_EQ(phi('2', {4, 4, 7, 0, 0, 0}, 1, 0, 1, 3, 0, 3), 0);
}

}  // namespace
