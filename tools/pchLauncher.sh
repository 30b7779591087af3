#!/usr/bin/env bash
# Runs a clang compilation of the tests given after the checkout's folder
# (tools/pchLauncher.sh ROOT COMMAND...), so that the compiler cache serves its result to every
# checkout, not only to the one that compiled it.
#
# A source that uses a precompiled header names the header's text by absolute name
# (-Xclang -include -Xclang NAME), which the cache hashes as it is written; this names it relative
# to the build folder instead (the compiler finds it there all the same, and writes the same object).
# And clang's precompiled header holds the absolute names of its headers, so its bytes differ from
# one checkout to another, and so would the key of every source that uses it, if the cache hashed
# the header itself. So when the compilation writes one (-o NAME.pch, with a dependency file),
# this then writes NAME.pch.sum beside it: a digest of the text of every header the dependency file
# lists and of the command, with the checkout's folder left out, which the cache hashes in place of
# the header (CCACHE_PCH_EXTSUM). A compilation that fails, or a dependency file this cannot read
# whole, leaves no digest, and the cache then hashes the header itself.
set -u
root=$1
shift

output=
depfile=
args=("$@")
for ((i = 1; i < ${#args[@]}; i++)); do
  case "${args[i - 1]}" in
    -o) output=${args[i]} ;;
    -MF) depfile=${args[i]} ;;
  esac
done
digest=
if [[ "$output" == *.pch ]]; then
  digest="$output.sum"
  # A digest left from an earlier header must never stand for this one.
  rm -f -- "$digest" "$digest.part"
else
  for ((i = 3; i < ${#args[@]}; i++)); do
    if [[ "${args[i - 3]}" == -Xclang && "${args[i - 2]}" == -include &&
          "${args[i - 1]}" == -Xclang && "${args[i]}" == "$root"/* ]]; then
      # Left as it is when it cannot be named from here: the cache then misses, nothing else.
      if relative=$(realpath -s --relative-to=. -- "${args[i]}"); then args[i]=$relative; fi
    fi
  done
  exec "${args[@]}"
fi

"$@" || exit $?
[[ -n "$digest" && -n "$depfile" && -f "$depfile" ]] || exit 0

# The names after the first ':' of the make rule, one per word; a name with a space in it is
# written with a '\' before the space, which this does not read: then no digest.
if grep -q '\\ ' -- "$depfile"; then exit 0; fi
mapfile -t headers < <(sed -e '1s/^[^:]*://' -e 's/\\$//' -- "$depfile" | tr -s ' \t' '\n\n' |
  sed -e '/^$/d')
((${#headers[@]} > 0)) || exit 0
# sha256sum names each file as it was given; the checkout's folder is then left out of every line.
if ! text=$(
  for arg in "$@"; do printf 'argument %s\n' "$arg"; done
  sha256sum -- "${headers[@]}" 2>/dev/null
); then
  exit 0
fi
text=${text//"$root"/}
if printf '%s\n' "$text" | sha256sum > "$digest.part"; then
  mv -f -- "$digest.part" "$digest" || rm -f -- "$digest.part"
else
  rm -f -- "$digest.part"
fi
exit 0
