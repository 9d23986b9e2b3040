// The least a whole run can cost: start-up, one character through std::cout,
// and exit. bench/run measures xtalcalc against it.
#include <iostream>

int main() { std::cout << 'x'; }
