// Feeds arbitrary bytes as the questions on standard input of the command
// line, the first byte choosing the cell and the format, and checks that
// every question line gives one row, that a row shows nan exactly when one
// line of diagnostic names its line, and that the status is 0, 1 or 2.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.hpp"

namespace {

// Four cells, one of them thin enough that some rows have no answer.
const char* const cells[] = {"cubic 4", "hex 3 5", "rhomb 4 60", "mono 3 4 5 179.999999"};

bool blank(char c) { return c == ' ' || c == ',' || (c >= '\t' && c <= '\r'); }

// The lines of text that are questions: not blank, not comments, as the
// command line reads them (a line longer than it holds, its CR aside, is
// never blank).
std::size_t questions(const std::string& text) {
  std::size_t n = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::size_t first = start;
    while (first < end && blank(text[first])) ++first;
    const std::size_t size = end - start - (end > start && text[end - 1] == '\r');
    const bool held = first < end && first - start < 4096, too_long = size > 4096;
    if (held ? text[first] != '#' : too_long) ++n;
    start = end + 1;
  }
  return n;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) found.push_back(line);
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool tsv = data[0] & 4;
  const char* args[] = {"xtalcalc", "-c", cells[data[0] & 3], tsv ? "--tsv" : "--radians"};
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::istringstream in(text);
  std::ostringstream out, err;
  const int status = xtalcalc::cli::run(4, args, in, out, err);
  if (status < 0 || status > 2) std::abort();
  const std::vector<std::string> diagnostics = lines(err.str());
  if (diagnostics.empty() != (status == 0) || err.str().find('\r') != std::string::npos) std::abort();
  for (const std::string& d : diagnostics)
    if (d.compare(0, 15, "xtalcalc: line ") != 0) std::abort();
  if (!tsv) return 0;
  std::size_t without = 0;
  const std::vector<std::string> rows = lines(out.str());
  for (const std::string& row : rows)
    if (row.size() >= 4 && row.compare(row.size() - 4, 4, "\tnan") == 0) ++without;
  if (rows.size() != questions(text) || without != diagnostics.size()) std::abort();
  return 0;
}
