#!/usr/bin/env bash
# check_includes.sh MAP [ROOT]: fails when a file under ROOT/src includes a file of src/ that its
# CMake target may not reach, naming the file and the line. Every include form counts:
# "a/b.h", <a/b.h>, and paths relative to the including file ("../a/b.h", "b.h").
#
# MAP is the build's include_targets.txt (src/CMakeLists.txt writes it): each target's files,
# the headers it installs and the targets it links. A file belongs to the target that builds
# it; a header that no target names belongs to the target of the .cpp beside it of the same
# name, or else to the target that builds most of its folder. A target reaches its own files
# and those of the targets it links, directly or not; a target marked "installed" (the tour)
# reaches only the installed headers of what it links (and all of what it links that is marked
# so too). Inside one target the folders keep the
# order of ROOT/docs/design.md, with the upward includes listed there:
#   Folder order: `platform` <- `screen` <- ...        (one line; lowest first)
#   - Upward: `screen/show_screen.cpp` includes `input/run_fields.h` ...
# ROOT defaults to the checkout this script lives in.
set -euo pipefail
map="$1"
root="${2:-$(cd "$(dirname "$0")/.." && pwd)}"
design="$root/docs/design.md"
src="$root/src"

declare -A owner=() installed=() links=() reach_mode=() source_dir=() rank=() allowed=() alias_of=()
declare -a targets=()
map_root=""
target=""

# ROOT/src-relative form of a path the map gives (absolute, or relative to the target's folder).
relative() {
  local path="$1"
  [ "${path:0:1}" = / ] || path="${source_dir[$target]}/$path"
  normalise "${path#"$map_root"/}"
}

# A path with "." and ".." taken out; the result is in $REPLY and printed.
normalise() {
  local IFS=/ part
  local -a out=()
  for part in $1; do
    case "$part" in
      "" | .) ;;
      ..) [ "${#out[@]}" -gt 0 ] && unset 'out[${#out[@]}-1]' ;;
      *) out+=("$part") ;;
    esac
  done
  REPLY="${out[*]}"
}

while read -r kind a b c; do
  case "$kind" in
    root) map_root="$a" ;;
    target)
      target="$a"
      targets+=("$a")
      reach_mode[$a]="$b"
      source_dir[$a]="$c"
      ;;
    source | installs)
      relative "$a"
      owner[$REPLY]="$target"
      [ "$kind" = installs ] && installed[$REPLY]=1
      ;;
    links) links[$target]+=" $a" ;;
    alias) alias_of[$a]="$b" ;;
  esac
done <"$map"
if [ -z "$map_root" ] || [ "${#targets[@]}" -eq 0 ]; then
  echo "check_includes: $map names no targets" >&2
  exit 2
fi

# The targets each target links, directly or through others.
declare -A closure=()
for t in "${targets[@]}"; do
  declare -A seen=()
  todo="${links[$t]:-}"
  while [ -n "${todo// /}" ]; do
    read -r next todo <<<"$todo"
    next="${alias_of[$next]:-$next}"
    [ -n "${source_dir[$next]:-}" ] || continue  # a library outside the tree
    [ -n "${seen[$next]:-}" ] && continue
    seen[$next]=1
    todo+=" ${links[$next]:-}"
  done
  closure[$t]=" ${!seen[*]} "
  unset seen
done

# The folder order inside a target, from the design page.
order_line="$(grep -m1 '^Folder order:' "$design" || true)"
n=0
for folder in $(grep -o '`[a-z_]*`' <<<"$order_line" | tr -d '`'); do
  rank[$folder]=$n
  n=$((n + 1))
done
while read -r from to; do
  allowed["$from $to"]=1
done < <(sed -n 's/^- Upward: `\([^`]*\)` includes `\([^`]*\)`.*/\1 \2/p' "$design")

cd "$src"
mapfile -t files < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | LC_ALL=C sort)

# Headers no target names: the target of the .cpp of the same name, or of most of the folder.
for file in "${files[@]}"; do
  [ -n "${owner[$file]:-}" ] && continue
  [ "${file%.h}" = "$file" ] && continue
  if [ -n "${owner[${file%.h}.cpp]:-}" ]; then
    owner[$file]="${owner[${file%.h}.cpp]}"
    continue
  fi
  dir="${file%/*}"
  [ "$dir" = "$file" ] && dir=""
  declare -A count=()
  best=""
  for other in "${files[@]}"; do
    other_dir="${other%/*}"
    [ "$other_dir" = "$other" ] && other_dir=""
    [ "$other_dir" = "$dir" ] && [ "${other%.cpp}" != "$other" ] || continue
    t="${owner[$other]:-}"
    [ -n "$t" ] || continue
    count[$t]=$((${count[$t]:-0} + 1))
    if [ -z "$best" ] || [ "${count[$t]}" -gt "${count[$best]}" ]; then best="$t"; fi
  done
  unset count
  [ -n "$best" ] && owner[$file]="$best"
done

status=0
for file in "${files[@]}"; do
  own="${owner[$file]:-}"
  if [ -z "$own" ]; then
    echo "$file: belongs to no target of src/ (not built, not installed, no .cpp beside it)"
    status=1
    continue
  fi
  dir="${file%/*}"
  [ "$dir" = "$file" ] && dir=""
  while IFS=: read -r line text; do
    if [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<])([^\"\>]*)[\"\>] ]]; then
      form="${BASH_REMATCH[1]}"
      path="${BASH_REMATCH[2]}"
    else
      continue
    fi
    # Where the compiler would find it in src/: beside the file (quotes only), then under src/.
    header=""
    if [ "$form" = '"' ]; then
      normalise "$dir/$path"
      [ -f "$REPLY" ] && header="$REPLY"
    fi
    if [ -z "$header" ]; then
      normalise "$path"
      [ -f "$REPLY" ] && [ "${path:0:3}" != ../ ] && header="$REPLY"
    fi
    [ -n "$header" ] || continue  # a system or generated header
    written="$form$path$([ "$form" = '"' ] && echo '"' || echo '>')"
    theirs="${owner[$header]:-}"
    if [ -z "$theirs" ]; then
      echo "$file:$line: includes $written ($header), which belongs to no target"
      status=1
    elif [ "$theirs" = "$own" ]; then
      own_folder="${file%%/*}"
      folder="${header%%/*}"
      own_rank="${rank[$own_folder]:-}"
      header_rank="${rank[$folder]:-}"
      if [ -n "$own_rank" ] && [ -n "$header_rank" ] && [ "$header_rank" -gt "$own_rank" ] &&
        [ -z "${allowed["$file $header"]:-}" ]; then
        echo "$file:$line: includes $written ($header), which lies above '$own_folder' in the folder order of $own"
        status=1
      fi
    elif [[ "${closure[$own]}" != *" $theirs "* ]]; then
      echo "$file:$line: includes $written ($header, of $theirs), which $own does not link"
      status=1
    elif [ "${reach_mode[$own]}" = installed ] && [ "${reach_mode[$theirs]}" != installed ] &&
      [ -z "${installed[$header]:-}" ]; then
      echo "$file:$line: includes $written ($header), which $theirs does not install; $own may include installed headers only"
      status=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done

if [ "$status" -ne 0 ]; then
  echo "check_includes: includes that a target may not reach (docs/design.md, Layers)" >&2
fi
exit "$status"
