#!/usr/bin/env bash
# Runs nalvi-convert on small inputs and compares its output bytes, reports and exit status.
# Usage: check-nalvi-convert.sh NALVI-CONVERT [EMULATOR ARGS...]
set -uo pipefail
exe=$1
shift
emulator=("$@")
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

hex() { od -An -v -tx1 | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }

# check NAME INPUT-PRINTF EXPECTED-HEX EXPECTED-STATUS ARGS...
check() {
  local name=$1 input=$2 want=$3 status=$4
  shift 4
  local got rc
  printf "$input" >"$work/in"
  "${emulator[@]}" "$exe" "$@" <"$work/in" >"$work/out" 2>"$work/err"
  rc=$?
  got=$(hex <"$work/out")
  if [ "$got" != "$want" ] || [ "$rc" != "$status" ]; then
    echo "FAIL: $name (nalvi-convert $*): got '$got' status $rc, want '$want' status $status"
    sed 's/^/  stderr: /' "$work/err"
    failures=$((failures + 1))
  fi
}

# check_err NAME EXPECTED-STDERR: the reports of the last check.
check_err() {
  local got
  got=$(tr -d '\r' <"$work/err")
  if [ "$got" != "$2" ]; then
    echo "FAIL: $1: stderr was:"; echo "$got"; echo "want:"; echo "$2"
    failures=$((failures + 1))
  fi
}

tamil='\xe0\xae\xa4\xe0\xae\xae\xe0\xae\xbf\xe0\xae\xb4\xe0\xaf\x8d' # தமிழ்
check "to TSC" "$tamil\r\n" "be c1 a2 fa 0d 0a" 0 --from unicode --to tsc
check "to TAB, = form" "$tamil\n" "ee f1 a4 f6 a2 0a" 0 --from=unicode --to=tab
check "from TSC" '\xbe\xc1\xa2\xfa 1.\n' "e0 ae a4 e0 ae ae e0 ae bf e0 ae b4 e0 af 8d 20 31 2e 0a" 0 \
  --from tsc --to unicode
check "byte-order mark" "\xef\xbb\xbf$tamil" "be c1 a2 fa" 0 --from unicode --to tsc
check "LIPI to TSC" '\x75\xaa\xcc' "be c1 a2 fa" 0 --from lipi --to tsc
check "undefined byte" 'ab\n\xb8\x80\xb8\n' "61 62 0a e0 ae 95 ef bf bd e0 ae 95 0a" 1 --from tsc --to unicode
check_err "undefined byte report" "<stdin>:2:2: byte not defined in this encoding (byte 0x80)"
check "--check writes nothing" 'ab\n\xb8\x80\xb8\n' "" 1 --check --from tsc --to unicode
check "not in the encoding" 'x\n\xc3\xa9 \xe0\xae\x95\xe0\xaf\x81\n' "78 0a 3f 20 cc 0a" 1 --from unicode --to tsc
check_err "not in the encoding report" "<stdin>:2:1: character not in this encoding (U+00E9, tsc)"
check "invalid UTF-8" 'a\xff' "61 3f" 1 --from unicode --to tab
check_err "invalid UTF-8 report" "<stdin>:1:2: invalid Unicode text (byte 0xFF)"
check "lone sign" '\xa1' "e0 ae be" 1 --from tsc --to unicode
check_err "lone sign report" "<stdin>:1:1: vowel sign or pulli without a consonant (U+0BBE)"
check "clean check" "$tamil" "" 0 --check --from unicode --to t_old
check "same encoding" "" "" 2 --from tsc --to tsc
check "unknown encoding" "" "" 2 --from utf8 --to tsc
check "missing --to" "" "" 2 --from tsc
check "unknown option" "" "" 2 --from tsc --to unicode --bogus

# Files: each converted in turn; an unreadable one is reported and the others still converted.
printf '\xbe' >"$work/a.tsc"
printf '\xc1' >"$work/b.tsc"
check "two files" "" "e0 ae a4 e0 ae ae" 0 --from tsc --to unicode "$work/a.tsc" "$work/b.tsc"
check "missing file" "" "e0 ae a4" 2 --from tsc --to unicode "$work/missing.tsc" "$work/a.tsc"

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "nalvi-convert: all checks passed"
