# The asking of a bash completion as bash asks it, for the completion tests to source after the
# completion file: COMPLETE names the completion's function; each ask sets failed on a mismatch.
failed=0
# ask WORDS... -- EXPECTED: completes the last of WORDS and compares the sorted answer.
ask() {
    local words=()
    while [ "$1" != "--" ]; do words+=("$1"); shift; done
    shift
    COMP_WORDS=("${words[@]}")
    COMP_CWORD=$((${#words[@]} - 1))
    COMPREPLY=()
    "$COMPLETE"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
    local want
    want=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
    if [ "$got" != "$want" ]; then
        echo "FAIL ${words[*]}: got '$got', want '$want'"
        failed=1
    fi
}
# files_here NAME...: goes into a new folder, removed at the end, that holds empty files NAME...,
# for the completion of file names.
files_here() {
    folder=$(mktemp -d)
    trap 'rm -rf "$folder"' EXIT
    cd "$folder" && touch "$@"
}
