#!/usr/bin/env bash
# The shell completions: bash offers the options, the values of --type and paths, as a user's
# Tab would get them; the zsh file parses.
#   check-completion.sh BASH_FILE ZSH_FILE
set -euo pipefail
bash_file=$(realpath "$1")
zsh_file=$(realpath "$2")
fail() { echo "FAIL: $*" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
touch -- alpha "al pine" -rfile
mkdir album

# A fresh shell without the user's start-up files, as after bash-completion loaded the file.
results=$(bash --norc --noprofile -c '
  source "$1" || exit 1
  complete -p torvane || exit 1
  offer() {
    COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMPREPLY=()
    _torvane
    printf "%s|" "${COMPREPLY[@]}"; printf "\n"
  }
  offer torvane --type ""
  offer torvane -pt ""
  offer torvane --type = ""
  offer torvane -ps --type d
  offer torvane --ty
  offer torvane -p --n
  offer torvane -p al
  offer torvane -p al --n
  offer torvane -p -- -
  offer torvane -n "*" ""
  offer torvane -pn ""
  offer torvane --screenshot al
  offer torvane -pj ""
  offer torvane --th
  offer torvane --threads 2 --n
  offer torvane -j 2 al
' completion "$bash_file")
expected='complete -F _torvane torvane
f|d|
f|d|
f|d|
d|
--type|
--null|--name|
al pine|album|alpha|
|
-rfile|
-rfile|al pine|album|alpha|
|
al pine|album|alpha|
|
--threads|
--null|--name|
al pine|album|alpha|'
# compgen lists files in the order of the folder; compare each answer's set.
normalize() { while IFS= read -r line; do tr '|' '\n' <<<"$line" | sort | tr '\n' '|'; echo; done; }
[ "$(normalize <<<"$results")" = "$(normalize <<<"$expected")" ] \
  || fail "bash completion offered:"$'\n'"$results"$'\n'"expected:"$'\n'"$expected"
zsh -n "$zsh_file" || fail "the zsh completion does not parse"
grep -q '^#compdef torvane$' "$zsh_file" || fail "the zsh completion lacks its #compdef line"
echo "completion: 1 passed, 0 failed"
