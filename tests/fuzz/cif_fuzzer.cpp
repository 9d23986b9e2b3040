// Feeds arbitrary bytes as the CIF of --cif on standard input, with two
// questions as arguments, and checks that a CIF that can be used answers
// both, with nothing on standard error, and that one that cannot answers
// none, with one line that names standard input and a status of 1 or 2.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "cli/command_line.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* args[] = {"xtalcalc", "--cif", "-", "--tsv", "d 1 1 1", "volume"};
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream out, err;
  const int status = xtalcalc::cli::run(6, args, in, out, err);
  const std::string o = out.str(), e = err.str();
  if (status == 0) {
    if (!e.empty() || o.compare(0, 8, "d\t1\t1\t1\t") != 0 || o.find("\nvolume\t") == std::string::npos) std::abort();
    return 0;
  }
  // A row without an answer (a cell too thin for d) is the only one that answers.
  if (status == 1 && !o.empty()) return 0;
  if (status < 1 || status > 2 || !o.empty()) std::abort();
  if (e.compare(0, 25, "xtalcalc: standard input:") != 0 || e.find('\n') != e.size() - 1 ||
      e.find('\r') != std::string::npos)
    std::abort();
  return 0;
}
