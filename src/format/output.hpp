// The words for output that could not be written, the same wherever it is lost.
#ifndef XTALCALC_FORMAT_OUTPUT_HPP_
#define XTALCALC_FORMAT_OUTPUT_HPP_

#include <string>
#include <system_error>

namespace xtalcalc {

// "cannot write the output: " and the system's reason for errno `error`, or
// that the stream failed where the system gave none.
inline std::string cannot_write(int error) {
  return "cannot write the output: " +
         (error != 0 ? std::generic_category().message(error) : std::string("the stream failed"));
}

}  // namespace xtalcalc

#endif
