#include "format/number.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace xtalcalc {

// std::to_chars gives the characters of the stream's default notation (the
// same for three million doubles of every magnitude, with libstdc++, libc++
// and mingw-w64), for a fraction of the stream's cost.
char* write_number(char* to, double x) {
  const char* special = std::isnan(x) ? "nan" : std::isinf(x) ? (x < 0 ? "-inf" : "inf") : nullptr;
  if (special) {
    const std::size_t n = std::strlen(special);
    std::memcpy(to, special, n);
    return to + n;
  }
  return std::to_chars(to, to + number_room, x, std::chars_format::general, 6).ptr;
}

std::ostream& operator<<(std::ostream& out, Value v) {
  char text[number_room];
  return out.write(text, write_number(text, v.x) - text);
}

std::string text(double x) {
  char text[number_room];
  return std::string(text, write_number(text, x));
}

}  // namespace xtalcalc
