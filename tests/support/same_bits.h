// Exact comparison of doubles, for results that must agree to the last bit (a NaN equals
// a NaN with the same bits; 0.0 and -0.0 differ).
#pragma once

bool same_bits(double a, double b);
