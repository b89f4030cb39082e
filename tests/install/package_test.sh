#!/usr/bin/env bash
# cpack -G DEB makes a package that holds the stripped program, its manual page gzipped, the
# copyright file and the changelog, with an extended description; lintian, where installed,
# reports no error on it. Exits 77 when cpack or dpkg-deb is missing.
#   package_test.sh CPACK BUILD_DIR
set -euo pipefail
cpack="$1"
build="$2"
command -v dpkg-deb >/dev/null 2>&1 || exit 77
[ -x "$cpack" ] || exit 77
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "$*" >&2
  exit 1
}

(cd "$build" && "$cpack" -G DEB -B "$scratch/out") >"$scratch/log" 2>&1 ||
  fail "cpack -G DEB failed: $(cat "$scratch/log")"
deb="$(ls "$scratch"/out/fbrowse_*.deb)"
contents="$(dpkg-deb -c "$deb" | awk '{print $NF}')"
for file in ./usr/bin/fbrowse ./usr/share/man/man1/fbrowse.1.gz \
  ./usr/share/doc/fbrowse/copyright ./usr/share/doc/fbrowse/changelog.gz; do
  grep -qx -- "$file" <<<"$contents" || fail "the package holds no $file: $contents"
done
if grep -q '^\./usr/share/man/man1/fbrowse\.1$' <<<"$contents"; then
  fail "the package holds the manual page uncompressed too"
fi
dpkg-deb -x "$deb" "$scratch/root"
if readelf -S "$scratch/root/usr/bin/fbrowse" | grep -q '\.symtab'; then
  fail "the packaged program is not stripped"
fi
zcat "$scratch/root/usr/share/man/man1/fbrowse.1.gz" | grep -q '^\.SH KEYS' ||
  fail "the packaged manual page is not the fbrowse page"
# Each shared library the program loads comes from a package its Depends names.
depends="$(dpkg-deb -f "$deb" Depends)"
depended="$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/[[:space:]]//g')"
if command -v ldd >/dev/null 2>&1 && command -v dpkg >/dev/null 2>&1; then
  while read -r library; do
    owner=""
    for path in "$library" "${library#/usr}" "/usr${library}"; do
      owner="$(dpkg -S "$path" 2>/dev/null | head -1 | cut -d: -f1)" && [ -n "$owner" ] && break
    done
    [ -n "$owner" ] || continue  # not from a package: nothing to name
    grep -qxF -- "$owner" <<<"$depended" ||
      fail "the program loads $library of $owner, which Depends does not name: $depends"
  done < <(ldd "$scratch/root/usr/bin/fbrowse" | awk '$2 == "=>" && $3 ~ /^\// {print $3} $1 ~ /^\// {print $1}')
fi
description="$(dpkg-deb -f "$deb" Description)"
[ "$(wc -l <<<"$description")" -ge 3 ] || fail "no extended description: $description"
if command -v lintian >/dev/null 2>&1; then
  lintian "$deb" >"$scratch/lintian" 2>&1 || true
  if grep -q '^E: ' "$scratch/lintian"; then
    fail "lintian reports errors: $(cat "$scratch/lintian")"
  fi
fi
echo "package holds: $(tr '\n' ' ' <<<"$contents")"
