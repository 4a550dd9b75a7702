#!/bin/bash
# The completion of wavspec-measure, sourced into this shell and asked as bash asks it.
# Usage: completion_test.sh COMPLETION_FILE
set -u
. "$1"
. "$(dirname "$0")/../support/completion_ask.sh"
COMPLETE=_wavspec_measure
ask wavspec-measure "" -- average response distortion bands spectrogram --help --version
ask wavspec-measure sp -- spectrogram
ask wavspec-measure average -W bl -- blackman-harris
ask wavspec-measure bands --weighting "" -- A C Z
ask wavspec-measure response --del -- --delay
ask wavspec-measure spectrogram --log -- --log-frequency
ask wavspec-measure average --sc -- --scale
ask wavspec-measure response --log -- --log-frequency
ask wavspec-measure bands --hei -- --height
exit $failed
