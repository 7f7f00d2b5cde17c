#!/usr/bin/env bash
# The shell completions: bash and zsh offer the options, the values of --type and paths, as a
# user's Tab would get them.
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
  offer torvane --fol
  offer torvane -xLt ""
  offer torvane --sort = ""
  offer torvane --sort = na al
  offer torvane -S ""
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
al pine|album|alpha|
--follow|
f|d|
name|natural|size|time|
al pine|album|alpha|
|'
# compgen lists files in the order of the folder; compare each answer's set.
normalize() { while IFS= read -r line; do tr '|' '\n' <<<"$line" | sort | tr '\n' '|'; echo; done; }
[ "$(normalize <<<"$results")" = "$(normalize <<<"$expected")" ] \
  || fail "bash completion offered:"$'\n'"$results"$'\n'"expected:"$'\n'"$expected"

# zsh: a real interactive zsh on a pseudo-terminal, started without the user's files, loads
# the function through compinit from a folder on its fpath, and each line gets a Tab. A
# compadd of our own records the words that the completion system offers.
driver=$(cat <<'EOF'
zmodload zsh/zpty || exit 1
fpath_dir=$1; shift
# The prompt as printed differs from the line that sets it, so it marks a finished command.
prompt='%(?.ok.no)> '
zpty -b shell "env TERM=xterm PS1=${(q)prompt} zsh -f -i"
# Keys sent before the line editor waits for them are lost, so each line waits for a prompt.
ready() { zpty -r shell out '*ok> ' || { print -u2 "no prompt after: $out"; exit 1 } }
keys() { ready; zpty -n -w shell "$1" }
run() { keys "$1"$'\n' }
run "fpath=(${(q)fpath_dir} \$fpath); autoload -Uz compinit; compinit -u -D; unsetopt autolist automenu beep"
# With -O, -A or -D a caller only filters words; it offers them with a later call.
run 'compadd() {
  (( $@[(I)-[OAD]*] )) && { builtin compadd "$@"; return }
  local -a words; builtin compadd -O words "$@"
  (( $#words )) && print -rl -- $words >> $offers
  builtin compadd "$@"
}'
n=0
for line; do
  run "offers=${(q)fpath_dir}/offers.$((++n))"
  keys "$line"$'\t\C-u\n'
done
ready
zpty -d shell
for i in {1..$n}; do
  if [[ -f $fpath_dir/offers.$i ]]; then print -r -- ${(j:|:)${(f)"$(<$fpath_dir/offers.$i)"}}; else print; fi
done
EOF
)
zsh_dir="$dir/.zsh" # hidden, so that no Tab offers it
mkdir "$zsh_dir"
cp -- "$zsh_file" "$zsh_dir/_torvane"
results=$(timeout 60 zsh -f -c "$driver" offer "$zsh_dir" \
  'torvane --ty' 'torvane --type ' 'torvane --type=' 'torvane -pt ' 'torvane -ps --type d' \
  'torvane --' 'torvane -ps --' 'torvane -p --n' 'torvane -p al' 'torvane -p al --n' \
  'torvane -p -- -' 'torvane -n "*" ' 'torvane --screenshot al') \
  || fail "zsh could not be driven:"$'\n'"$results"
# zsh offers a name as it would insert it, quoted.
expected='--type
f|d
f|d
f|d
d
--print|--relative|--sort|--reverse|--null|--type|--name|--exclude|--max-depth|--long|--one-file-system|--follow|--size|--changed-within|--changed-before|--format|--json|--threads|--screenshot|--help|--version
--relative|--reverse|--null|--type|--name|--exclude|--max-depth|--long|--one-file-system|--follow|--size|--changed-within|--changed-before|--format|--json|--threads|--screenshot|--help|--version
--null|--name
al\ pine|album|alpha

-rfile
-rfile|al\ pine|album|alpha
al\ pine|album|alpha'
[ "$(normalize <<<"$results")" = "$(normalize <<<"$expected")" ] \
  || fail "zsh completion offered:"$'\n'"$results"$'\n'"expected:"$'\n'"$expected"
echo "completion: 1 passed, 0 failed"
