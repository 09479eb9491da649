#!/usr/bin/env bash
# tests/platform/msdos/zip.sh ZIP GPA_EXE: the MS-DOS zip as a DOS user gets it.
#
# The zip's own name and each name in it are DOS names (8.3, upper case),
# with every file at the top; it holds GPA.EXE, the same bytes as GPA_EXE,
# README.TXT, GPA.TXT and, where the source tree has a licence,
# LICENSE.TXT. Each text is plain ASCII with CR LF line ends and no line
# wider than 79 columns (an 80th character would take the cursor of an
# 80-column screen to the next line, and the line end another). GPA.TXT is
# the manual as it reads on DOS: its examples typed at a DOS prompt, and
# nothing of another system's (its commands, its signals, its locks, its
# pipes); README.TXT says what the program needs there.
#
# Needs unzip or cmake (to unpack).
source "$(dirname "$0")/preamble.sh"
if [ $# -ne 2 ]; then
  echo "usage: $0 ZIP GPA_EXE" >&2
  exit 2
fi
zip=$(realpath "$1")
exe=$(realpath "$2")
failed=0
fail() {
  echo "$*" >&2
  failed=1
}

# A DOS name: 1 to 8 characters, and an extension of 1 to 3 after a point,
# of upper-case letters, digits and _ - ! # $ % & ( ) @ ^ { } ~.
dos_name='^[A-Z0-9_!#$%&()@^{}~-]{1,8}(\.[A-Z0-9_!#$%&()@^{}~-]{1,3})?$'
grep -qE "$dos_name" <<<"$(basename "$zip")" || fail "the zip's name $(basename "$zip") is no DOS name"

mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && cmake -E tar xf "$zip")
packed=$(cd "$scratch/unpacked" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
expected=$'GPA.EXE\nGPA.TXT\nREADME.TXT'
[ ! -f "$repository/LICENSE" ] || expected=$'GPA.EXE\nGPA.TXT\nLICENSE.TXT\nREADME.TXT'
[ "$packed" = "$expected" ] || fail "the zip holds:"$'\n'"$packed"
while read -r name; do
  grep -qE "$dos_name" <<<"$name" || fail "$name in the zip is no DOS name"
done <<<"$packed"
cmp -s "$exe" "$scratch/unpacked/GPA.EXE" || fail "GPA.EXE in the zip is not $exe"

for text in "$scratch"/unpacked/*.TXT; do
  name=$(basename "$text")
  # Every byte printable ASCII, a CR before each LF, or that LF.
  if LC_ALL=C grep -naP '[^\x20-\x7E\r]|\r(?!$)' "$text" >&2; then
    fail "$name has a byte that is not plain ASCII, or a CR not before a line feed (above)"
  fi
  lines=$(wc -l <"$text")
  [ "$lines" -gt 0 ] && [ "$(grep -c $'\r$' "$text")" -eq "$lines" ] &&
    [ "$(tail -c 2 "$text" | od -An -tx1 | tr -d ' ')" = 0d0a ] ||
    fail "$name has a line that does not end in CR LF"
  if ! tr -d '\r' <"$text" | awk -v name="$name" '
      length > 79 { print name ": line " FNR ": " length " columns"; wide = 1 }
      END { exit wide }' >&2; then
    fail "$name has lines wider than 79 columns (above)"
  fi
done

manual=$scratch/unpacked/GPA.TXT
for example in 'type HOURS' 'if errorlevel' '< ANSWERS.TXT' 'echo 85>>ANSWERS.TXT'; do
  grep -qF -- "$example" "$manual" || fail "GPA.TXT lacks the DOS example: $example"
done
# Another system's commands and words, and locks other than the one DOS
# lacks.
other='printf|\$\?|/dev/|%ERRORLEVEL%|echo [^ ]*&|Ctrl-D|Ctrl-\\|SIGKILL|kill|POSIX|Windows|'
other+='named pipe|symbolic link|sticky|terminal|man gpa|file-size limit|lock'
if tr -d '\r' <"$manual" | grep -nE "$other" | grep -vE 'no +locks? ' >&2; then
  fail "GPA.TXT speaks of another system (above)"
fi
readme=$scratch/unpacked/README.TXT
for need in 'MS-DOS 3.0' '386' 'KB of free conventional memory' 'HOURS' 'GPTS' 'No lock'; do
  grep -qF -- "$need" "$readme" || fail "README.TXT does not say: $need"
done
if grep -nE '```|\]\(|^#' "$readme" >&2; then fail "README.TXT holds Markdown (above)"; fi

[ "$failed" -eq 0 ] || exit 1
echo "$(basename "$zip"): $(echo $packed), DOS names, plain ASCII texts of at most 79 columns with CR LF"
