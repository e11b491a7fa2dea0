#!/usr/bin/env bash
# Installs the build into a folder of its own (as the package does, prefix /usr) and checks what
# a desktop user gets: both programs, a valid desktop entry, the icon in every size, man pages
# that render without warnings, and a bash completion that completes commands, options, values
# and data files. Each check that needs a tool skips with a message when the tool is missing.
set -euo pipefail
build="$1"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
share="$root/usr/share"
fail() { echo "FAIL: $*" >&2; exit 1; }

for f in usr/bin/norvel usr/bin/norvel-cli; do
    [ -x "$root/$f" ] || fail "$f is not installed"
done
entry="$share/applications/org.example.Norvel.desktop"
[ -f "$entry" ] || fail "no desktop entry"
grep -qx 'Exec=norvel %f' "$entry" || fail "the entry does not start the installed program by name"
grep -qx 'MimeType=application/x-gedcom;' "$entry" || fail "the entry does not name the GEDCOM type"
for lang in tr en de ru uk; do
    for key in Name GenericName Comment Keywords; do
        grep -q "^$key\[$lang\]=" "$entry" || fail "no $key[$lang]"
    done
done
if command -v desktop-file-validate >/dev/null; then
    out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
    [ -z "$out" ] || fail "desktop-file-validate: $out"
else
    echo "SKIP: desktop-file-validate (desktop-file-utils) is not installed"
fi
[ -f "$share/icons/hicolor/scalable/apps/org.example.Norvel.svg" ] || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256; do
    png="$share/icons/hicolor/${size}x${size}/apps/org.example.Norvel.png"
    [ -f "$png" ] || fail "no ${size}x${size} icon"
    # The PNG header's width field.
    width=$(od -An -tu1 -j16 -N4 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4}')
    [ "$width" = "$size" ] || fail "the ${size}x${size} icon is $width wide"
done

for page in norvel norvel-cli; do
    man="$share/man/man1/$page.1.gz"
    [ -f "$man" ] || fail "no man page $page"
    if command -v man >/dev/null; then
        warnings=$(MANWIDTH=80 man --warnings -l "$man" 2>&1 >/dev/null) || fail "man $page failed"
        [ -z "$warnings" ] || fail "man $page: $warnings"
    else
        echo "SKIP: man (man-db) is not installed"
    fi
done
# Every command and every option of norvel-cli's usage is in its man page.
text=$(zcat "$share/man/man1/norvel-cli.1.gz" | sed 's/\\-/-/g')
usage=$("$root/usr/bin/norvel-cli" --help)
for word in $(printf '%s\n' "$usage" | grep -E '^ +(norvel-cli| {10})' | grep -oE '(^|[ [])(-o|--[a-z0-9-]+)' | tr -d ' [' | sort -u) \
            info convert check repair export print-list print-pedigree; do
    grep -qF -- "$word" <<<"$text" || fail "the man page of norvel-cli does not name $word"
done

completion="$share/bash-completion/completions/norvel-cli"
[ -f "$completion" ] || fail "no bash completion"
bash -n "$completion" || fail "the completion is not valid bash"
if [ -f /usr/share/bash-completion/bash_completion ]; then
    work=$(mktemp -d -p "$root")
    touch "$work/aile.ged" "$work/AILE.GED" "$work/notes.txt"
    complete_words() {
        (cd "$work" && bash -c '
            source /usr/share/bash-completion/bash_completion
            source "$0"
            COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
            COMP_LINE="$*"; COMP_LINE=${COMP_LINE// = /=}; COMP_POINT=${#COMP_LINE}
            _norvel_cli
            printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' "$completion" "$@")
    }
    check() {
        local want="$1"; shift
        local got; got=$(complete_words "$@")
        [ "$got" = "$want" ] || fail "completing '$*': '$got', expected '$want'"
    }
    check "print-list print-pedigree " norvel-cli pr
    check "--lang " norvel-cli info aile.ged --la
    check "Russian " norvel-cli info aile.ged --lang R
    check "BigEndianUnicode " norvel-cli convert aile.ged --encoding B
    check "AILE.GED aile.ged " norvel-cli info ""
    check "--format " norvel-cli export aile.ged --form
    check "Russian " norvel-cli info aile.ged --lang = R
else
    echo "SKIP: completion run (bash-completion) is not installed"
fi
# The Debian package: the same files, and the packages the program loads at run time.
if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null; then
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$root/deb" >/dev/null
    deb=$(ls "$root"/deb/norvel_*.deb)
    depends=$(dpkg-deb -f "$deb" Depends)
    for p in libqt6widgets6 libqt6printsupport6 libqt6svg6 libzip4 qt6-image-formats-plugins qt6-translations-l10n \
             xdg-utils shared-mime-info; do
        grep -qE "(^|, )$p( |,|$)" <<<"$depends" || fail "the package does not depend on $p: $depends"
    done
    listed=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./||' | sort)
    installed=$(cd "$root" && find usr -type f | sort)
    [ "$listed" = "$installed" ] || fail "the package holds other files than the installation"
else
    echo "SKIP: cpack or dpkg-deb is not installed"
fi
echo "install: all checks passed"
