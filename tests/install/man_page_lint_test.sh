#!/usr/bin/env bash
# The manual page formats without a single warning.
#   man_page_lint_test.sh MAN_PAGE
set -euo pipefail
if ! command -v groff >/dev/null 2>&1; then
  echo "groff is not installed (Debian package groff-base)" >&2
  exit 77
fi
warnings="$(groff -ww -z -man "$1" 2>&1)"
if [ -n "$warnings" ]; then
  printf 'groff -ww -z -man %s warns:\n%s\n' "$1" "$warnings" >&2
  exit 1
fi
