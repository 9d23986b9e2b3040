// Feeds arbitrary bytes as the answers to the dialogue that main runs, and
// checks that every run ends with the echo of the cell.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "../transcript.hpp"
#include "dialogue.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream out;
  xtalcalc::run_dialogue(in, out);
  const std::string text = out.str();
  if (text.compare(0, test::head.size(), test::head) != 0 || !test::ends_with_echo(text)) std::abort();
  return 0;
}
