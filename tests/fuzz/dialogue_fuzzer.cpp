// Feeds arbitrary bytes as the answers to the dialogue that main runs, and
// checks that every run ends with the echo of the cell, with a status of 0, 1
// or 2, and with one line of diagnostic exactly when the status is not 0,
// when its result, if it has one, shows nan. The same answers one a line,
// every blank a line end, end the same, unless answers were left over on the
// line of the last one, which only the first can have.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "../transcript.hpp"
#include "dialogue/dialogue.hpp"

namespace {

xtalcalc::Outcome run(const std::string& answers, std::string& text) {
  std::istringstream in(answers);
  std::ostringstream out;
  const xtalcalc::Outcome outcome = xtalcalc::dialogue::run_dialogue(in, out);
  text = out.str();
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string answers(reinterpret_cast<const char*>(data), size);
  std::string text;
  const xtalcalc::Outcome outcome = run(answers, text);
  if (text.compare(0, test::head.size(), test::head) != 0 || !test::ends_with_echo(text)) std::abort();
  if (outcome.status < 0 || outcome.status > 2) std::abort();
  if (outcome.problem.empty() != (outcome.status == 0)) std::abort();
  if (outcome.problem.find_first_of("\r\n") != std::string::npos) std::abort();
  if (outcome.status != 0 && text != test::with_nan_result(text)) std::abort();

  std::string lines = answers, lines_text;
  for (char& c : lines)
    if (c == ' ' || (c >= '\t' && c <= '\r')) c = '\n';
  const xtalcalc::Outcome one_a_line = run(lines, lines_text);
  if (outcome.problem.rfind("answers left over", 0) != 0 &&
      (one_a_line.status != outcome.status || one_a_line.problem != outcome.problem || lines_text != text))
    std::abort();
  return 0;
}
