// What a user typed, shown in a diagnostic: quoted on one line, the
// look-alikes that pasted text brings for '-' and for a blank, and a decimal
// comma, for the dialogue and the command line alike.
#ifndef XTALCALC_FORMAT_TYPED_HPP_
#define XTALCALC_FORMAT_TYPED_HPP_

#include <cstddef>
#include <string>
#include <string_view>

namespace xtalcalc {

// The likely cause of text that cannot be read, for the first look-alike of
// '-' or of a blank in it: " (a Unicode minus sign? type -)" or " (a
// non-breaking space? type a plain space)"; empty if it holds none.
std::string pasted(const std::string& text);

// The size in bytes of the look-alike of '-' (U+2212, the dashes), or of a
// blank (the non-breaking spaces), at `at` of `text`; 0 where there is none.
std::size_t pasted_minus(std::string_view text, std::size_t at);
std::size_t pasted_space(std::string_view text, std::size_t at);

// Where `whole`, an optional sign and digits, and `fraction`, a comma and
// digits, are one real typed with a decimal comma, as 4 and ,5 of 4,5: the
// end of the diagnostic that says so, " (a decimal comma? type 4.5)"; empty
// otherwise.
std::string decimal_comma_note(const std::string& whole, const std::string& fraction);

// Whether the user's locale, as the C library takes it from the environment
// (LC_ALL, LC_CTYPE or LANG on POSIX systems), is UTF-8, so that a terminal
// shows UTF-8 characters as typed. The program's own C locale is left as it
// is: "C", which reads and writes numbers with a decimal point.
bool utf8_locale();

// Something typed, quoted for a diagnostic: one line, printable characters
// only, and no more than 40 of them. Other bytes are shown as \xNN, but for
// the look-alikes of '-' and of a blank that pasted text brings (U+2212, the
// dashes, the non-breaking spaces), shown as typed where `utf8` says that
// the terminal shows them.
std::string quoted(const std::string& typed, bool utf8 = utf8_locale());

// A diagnostic kept on one line, whatever a file's name in it holds: each
// line end (CR, LF) a blank.
void one_line(std::string& problem);

}  // namespace xtalcalc

#endif
