// Input that could not be read: how a stream buffer tells a failed read of
// the system, and the words for it, the same for every reader of the input.
#ifndef XTALCALC_FORMAT_INPUT_HPP_
#define XTALCALC_FORMAT_INPUT_HPP_

#include <functional>
#include <ios>
#include <string>
#include <system_error>

namespace xtalcalc {

// A stream buffer tells a read that failed in one of two ways. libstdc++'s
// file buffers (and so mingw-w64's) throw std::ios_base::failure, its code
// the errno of the read. Those of libc++ and of MSVC, which read through the
// C library's FILE, return end-of-file and leave the error on the FILE: a
// ReadFailure, asked at each end of the input, then tells the errno of the
// read that failed, -1 for a failure without one, and 0 at the true end. Null
// where there is nothing to ask, as for a string stream.
using ReadFailure = std::function<int()>;

// The errno that a failed read threw, or -1 where its code is none.
inline int read_error(const std::ios_base::failure& failure) {
  const std::error_code& code = failure.code();
  return code.category() == std::generic_category() && code.value() != 0 ? code.value() : -1;
}

// "cannot read the input: " and the system's reason for errno `error`, or
// that the stream failed where the system gave none (-1).
inline std::string cannot_read(int error) {
  return "cannot read the input: " +
         (error > 0 ? std::generic_category().message(error) : std::string("the stream failed"));
}

}  // namespace xtalcalc

#endif
