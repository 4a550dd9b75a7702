#!/bin/bash
# The completion of wavspec-view, sourced into this shell and asked as bash asks it, in a folder
# of its own whose files it completes.
# Usage: completion_test.sh COMPLETION_FILE
set -u
. "$1"
. "$(dirname "$0")/../support/completion_ask.sh"
COMPLETE=_wavspec_view
files_here tone.wav report.txt
ask wavspec-view "" -- tone.wav report.txt
ask wavspec-view -W h -- hamming hanning
ask wavspec-view --window "" -- no hamming hanning triangular welch
ask wavspec-view -N 65 -- 65536
ask wavspec-view --start "" --
ask wavspec-view --f -- --fft-size
ask wavspec-view -W welch to -- tone.wav
ask wavspec-view --s -- --start
ask wavspec-view --mode s -- spectrum spectrogram
ask wavspec-view -m "" -- spectrum average response spectrogram bands
ask wavspec-view --m -- --mode
exit $failed
