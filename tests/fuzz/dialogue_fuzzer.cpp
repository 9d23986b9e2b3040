// Feeds arbitrary bytes as the answers to the dialogue that main runs, and
// checks that every run ends with the echo of the cell, with a status of 0, 1
// or 2, and with one line of diagnostic exactly when the status is not 0,
// when its result, if it has one, shows nan.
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
  const xtalcalc::Outcome outcome = xtalcalc::run_dialogue(in, out);
  const std::string text = out.str();
  if (text.compare(0, test::head.size(), test::head) != 0 || !test::ends_with_echo(text)) std::abort();
  if (outcome.status < 0 || outcome.status > 2) std::abort();
  if (outcome.problem.empty() != (outcome.status == 0)) std::abort();
  if (outcome.problem.find_first_of("\r\n") != std::string::npos) std::abort();
  if (outcome.status != 0 && text != test::with_nan_result(text)) std::abort();
  return 0;
}
