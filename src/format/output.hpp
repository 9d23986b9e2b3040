// Output that could not be written: the one way every writer hands its text
// to a stream and learns that it was lost, and the words for it.
#ifndef XTALCALC_FORMAT_OUTPUT_HPP_
#define XTALCALC_FORMAT_OUTPUT_HPP_

#include <cstddef>
#include <ostream>
#include <string>
#include <system_error>

namespace xtalcalc {

// "cannot write the output: " and the system's reason for errno `error`, or
// that the stream failed where the system gave none.
inline std::string cannot_write(int error) {
  return "cannot write the output: " +
         (error != 0 ? std::generic_category().message(error) : std::string("the stream failed"));
}

// Hands `size` characters to `out` and, where `and_flush`, flushes it: ""
// where the stream took them, else cannot_write with the errno of the write
// or of the flush that failed.
std::string put_out(std::ostream& out, const char* text, std::size_t size, bool and_flush);

}  // namespace xtalcalc

#endif
