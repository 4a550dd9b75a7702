#!/bin/bash
# The completion of wavspec-measure, sourced into this shell and asked as bash asks it.
# Usage: completion_test.sh COMPLETION_FILE
set -u
. "$1"
failed=0
# ask WORDS... -- EXPECTED: completes the last of WORDS and compares the sorted answer.
ask() {
    local words=()
    while [ "$1" != "--" ]; do words+=("$1"); shift; done
    shift
    COMP_WORDS=("${words[@]}")
    COMP_CWORD=$((${#words[@]} - 1))
    COMPREPLY=()
    _wavspec_measure
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
    local want
    want=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
    if [ "$got" != "$want" ]; then
        echo "FAIL ${words[*]}: got '$got', want '$want'"
        failed=1
    fi
}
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
