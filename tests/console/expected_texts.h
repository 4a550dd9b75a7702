// The console program's fixed texts, as the tests expect them byte for byte.
#pragma once

#include <string>

namespace fixture {

/// The usage text, without a final line feed.
inline const std::string Usage =
    " Use:  WavFileName.ext   [options]\n\twhere options is:\n\t\t-N -FFT size (default=65536)\n"
    "\t\t-F|f -Print all data (F-on,f-off(default))\n"
    "\t\t-S|s -Print sum by ranges(S-on(default),s-off)\n\t\t-D -Number of ranges (default=8)\n"
    "\t\t-W -windows function, may be: hamming,hanning,triangular or welch\n"
    "\t\t    else - no windows function\n\t\t";

/// What follows the header description of a file that is not a plain WAV file.
inline const std::string NotPlainWarning =
    "\nWarning, not a plain WAV.\n Possible incorrect results\n";

}  // namespace fixture
