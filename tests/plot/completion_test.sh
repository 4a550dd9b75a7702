#!/bin/bash
# The completion of wavspec-plot, sourced into this shell and asked as bash asks it, in a folder
# of its own whose files it completes.
# Usage: completion_test.sh COMPLETION_FILE
set -u
. "$1"
. "$(dirname "$0")/../support/completion_ask.sh"
COMPLETE=_wavspec_plot
files_here tone.wav.txt other.txt picture.png
ask wavspec-plot --cr -- --crop
ask wavspec-plot --d -- --db-min --db-max
ask wavspec-plot --l -- --log-frequency --level
ask wavspec-plot --o -- --output
ask wavspec-plot -o pi -- picture.png
ask wavspec-plot --output "" -- tone.wav.txt other.txt picture.png
ask wavspec-plot --width "" --
ask wavspec-plot --crop to -- tone.wav.txt
ask wavspec-plot tone.wav.txt --h -- --height --help
exit $failed
