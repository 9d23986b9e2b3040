// The scattering factors: the IT92 coefficients of gemmi's table
// (gemmi/it92.hpp, Debian gemmi-dev), the one place that includes it.
#include "crystal/structure.hpp"

#include <gemmi/elem.hpp>
#include <gemmi/it92.hpp>

namespace xtalcalc::crystal {

bool scattering_of(const std::string& type, Scattering& out) {
  // The letters that begin the symbol: one, or two where those name an
  // element (Cl of Cl1-, but O of Oh).
  std::size_t letters = 0;
  while (letters < 2 && letters < type.size() &&
         ((type[letters] >= 'A' && type[letters] <= 'Z') || (type[letters] >= 'a' && type[letters] <= 'z')))
    ++letters;
  gemmi::El el = gemmi::El::X;
  for (std::size_t n = letters; n > 0 && el == gemmi::El::X; --n) el = gemmi::find_element(type.substr(0, n).c_str());
  if (el == gemmi::El::X || !gemmi::IT92<double>::has(el)) return false;
  const auto& k = gemmi::IT92<double>::get(el);
  for (int i = 0; i < 4; ++i) out.a[i] = k.a(i), out.b[i] = k.b(i);
  out.c = k.c();
  return true;
}

}  // namespace xtalcalc::crystal
