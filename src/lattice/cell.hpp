// A unit cell: its crystal system and its six parameters, for the lattice,
// the list, the command line and the dialogue alike.
#ifndef XTALCALC_LATTICE_CELL_HPP_
#define XTALCALC_LATTICE_CELL_HPP_

namespace xtalcalc::lattice {

// The seven crystal systems, each valued as the character of the dialogue's
// menu that names it.
enum class System : char {
  cubic = '1',
  tetragonal = '2',
  orthorhombic = '3',
  hexagonal = '4',
  rhombohedral = '5',
  monoclinic = '6',
  triclinic = '7',
};

// Each system with its name and the parameters that it leaves free, in the
// dialogue's order: edges, then angles.
struct SystemName {
  System system;
  const char* name;
  const char* parameters[6];
  int count;
};
constexpr SystemName system_names[] = {
    {System::cubic, "cubic", {"a"}, 1},
    {System::tetragonal, "tetragonal", {"a", "c"}, 2},
    {System::orthorhombic, "orthorhombic", {"a", "b", "c"}, 3},
    {System::hexagonal, "hexagonal", {"a", "c"}, 2},
    {System::rhombohedral, "rhombohedral", {"a", "alpha"}, 2},
    {System::monoclinic, "monoclinic", {"a", "b", "c", "beta"}, 4},
    {System::triclinic, "triclinic", {"a", "b", "c", "alpha", "beta", "gamma"}, 6},
};

// The system's row of the table.
constexpr const SystemName& name_of(System s) { return system_names[static_cast<char>(s) - '1']; }

// Whether s is one of the seven: a System may hold any character.
constexpr bool known(System s) { return s >= System::cubic && s <= System::triclinic; }

// Edges in Angstrom and angles in radians, all six, the implied ones too
// (alpha between b and c, beta between a and c, gamma between a and b).
// Each calculation reads only the parameters that the system leaves free.
struct Cell {
  double a, b, c, alpha, beta, gamma;
  System system;
};

// The cell of a known system from the parameters that it leaves free, in the
// table's order (angles in radians), and the angles it implies: `right` for
// a right angle and `hexagonal_gamma` for the hexagonal 120 degrees.
inline Cell implied_cell(System s, const double* p, double right, double hexagonal_gamma) {
  switch (s) {
    case System::cubic: return {p[0], p[0], p[0], right, right, right, s};
    case System::tetragonal: return {p[0], p[0], p[1], right, right, right, s};
    case System::orthorhombic: return {p[0], p[1], p[2], right, right, right, s};
    case System::hexagonal: return {p[0], p[0], p[1], right, right, hexagonal_gamma, s};
    case System::rhombohedral: return {p[0], p[0], p[0], p[1], p[1], p[1], s};
    case System::monoclinic: return {p[0], p[1], p[2], right, p[3], right, s};
    case System::triclinic: break;
  }
  return {p[0], p[1], p[2], p[3], p[4], p[5], s};
}

// The parameters of the cell that its system leaves free, in the table's order.
inline void free_parameters(const Cell& g, double* p) {
  const SystemName& s = name_of(g.system);
  for (int i = 0; i < s.count; ++i) {
    const char* x = s.parameters[i];
    p[i] = x[1] == '\0' ? (x[0] == 'a' ? g.a : x[0] == 'b' ? g.b : g.c)
                        : (x[0] == 'a' ? g.alpha : x[0] == 'b' ? g.beta : g.gamma);
  }
}

}  // namespace xtalcalc::lattice

#endif
